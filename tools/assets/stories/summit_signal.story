title: Summit Signal
author: Kit Anand
tags: Adventure, Thriller
order: 7
cast: Zoe=1, Marco=4, Ash=3
picture: summit.png summit
picture: tent.png tent

== story.json
@ Mount Tarsen, Camp 3, 5:40 AM
Marco: Base Camp to Zoe. Weather window opens in 20 minutes. You ready?
Zoe: boots on. crampons on. heart pounding {mountain}
Ash: I'm ready too. I've been ready for ten years
Marco: Remember the rule. Turnaround time is 1 PM. Summit or not.
Zoe: 1 PM. got it
@ 9:15 AM
Zoe: we're above the clouds. Marco it's unreal
img Zoe: summit.png | a summit above the clouds
Marco: Beautiful. How's your oxygen?
Zoe: 60%. Ash is at 55
Ash: I'm fine. stop mothering me
Marco: I see a storm system building in the west. Keep an eye on it.
@ 11:48 AM
Zoe: the summit ridge. I can see the top. maybe 90 minutes
Ash: we're SO close
Marco: Storm's moving faster than forecast. It'll hit you by 2.
Zoe: if we push, we summit at 1:20
Marco: That's past turnaround. And it puts you in the storm coming down.
Ash: Zoe, we came halfway around the world for this
Ash: my dad died on this mountain trying. I'm not turning around 90 minutes short
Zoe: Ash...
Marco: Zoe, you're the lead. Your call.
? Push for the summit -> summit.json | Turn around now -> descend.json

== summit.json
Zoe: we're going up. Marco, stay with us
Marco: Always. Move fast. No breaks.
@ 1:22 PM
Ash: WE'RE HERE. WE'RE ON TOP {sob}
Zoe: we made it. Marco we made it!!
Marco: I'm crying in a tent. Now get DOWN.
Ash: I left Dad's photo on the summit. he made it too now
@ 2:05 PM
Zoe: storm's here. can't see my own hands
Marco: Follow the fixed rope. Don't let go of it.
Zoe: Ash is slowing down. his oxygen is empty
Zoe: I'm giving him my spare
Marco: Zoe, that leaves you with 20%.
Zoe: it's enough. it has to be
@ 4:40 PM
Marco: Zoe? Zoe, respond.
Marco: Zoe, please.
Zoe: here. we're at Camp 3. in the tent
img Zoe: tent.png | a tent pitched in the snow
Ash: she carried me the last hour. she actually carried me
Marco: You two are the bravest idiots I've ever known {heart}
@ Some summits cost more than they give. This one didn't. Barely.

== descend.json
Zoe: Ash. we're turning around
Ash: no
Zoe: your dad would want you to come home. I want you to come home
Ash: ...
Ash: okay. okay. but I'm coming back next year
Marco: Good call, Zoe. The hardest one there is.
@ 2:10 PM
Zoe: the storm's hitting the summit ridge. right where we would have been
Ash: I can't even see the top anymore
Marco: You'd be in the middle of that. I'm so glad you're not.
@ 3:30 PM
Zoe: at Camp 3. warm-ish. alive
Ash: Zoe, I'm sorry I yelled
Zoe: you didn't yell. you wheezed angrily
Ash: lol {laugh}
@ One year later
Ash: Zoe. guess where I am
img Ash: summit.png | a summit above the clouds
Zoe: ASH!!! you did it!!
Ash: I left Dad's photo here. and one of you too
Ash: couldn't have made it without the day you turned us around
@ The mountain will still be there tomorrow.
