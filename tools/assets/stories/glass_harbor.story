title: The Glass Harbor
author: Ronan Vale
tags: Mystery, Thriller
order: 4
cast: Nell=1, Finch=4, Abel=0, Iris=5
picture: lighthouse.png lighthouse
picture: boat.png boat

== story.json
@ Saltmere, 9:20 PM
Iris: Detective Okoro? It's Iris Penhale. You gave me your number.
Nell: Iris. Any word from your sister?
Iris: Nothing. Tamsin's been gone three days now
# The family's history is told here, on the way every branch shares.
[1001] Iris: she was six when Dad drowned. she still talks to the sea like he can hear
[1002] Iris: and since Mum married Col Brannock she won't stay home after dark
[4] Iris: but tonight the lighthouse came on
Nell: the lighthouse has been dark for twenty years
Iris: I know. I'm looking at it right now
img Iris: lighthouse.png | the lighthouse at night, its lamp lit
Nell: I'm on my way. stay inside
Finch: Nell, it's Finch. Heard you're heading to Saltmere. Alone?
Nell: you offering company, Sergeant?
Finch: I'm offering advice. That town closes ranks. Be careful.
@ 10:05 PM
Nell: I'm at the harbor. the water's like glass. not a ripple
Nell: there's a boat leaving the pier. no lights on it
Iris: that's Abel Crane's boat. the old keeper
Iris: he hasn't sailed since his wife drowned
Nell: and the lighthouse is blinking. three long, three short
Finch: That's SOS, Nell.
Nell: someone's up there signalling
Iris: or someone wants you to think so
Nell: the boat is heading out past the rocks. fast
Nell: I can't watch both
? Search the lighthouse -> lighthouse.json | Follow the boat -> boat.json

== lighthouse.json
Nell: I'm going up the lighthouse. Finch, watch for that boat on radar
Finch: Copy. It's moving north.
Nell: the door's unlocked. fresh footprints on the stairs. small ones
Iris: Tamsin wears a size five
Nell: 112 steps. I'm counting
Nell: there's a lamp lit at the top. and a notebook
Nell: it's a diary. "The sea gives back what it takes, if you ask it right."
Iris: that's Abel's handwriting. he wrote notes for Mum's shop
Nell: the last page is dated today. "Tamsin will bring her back."
Finch: Nell, the boat's turned around. It's coming back to the pier.
Nell: I hear someone on the stairs below me
Abel: You shouldn't be up here, Detective.
? Confront the keeper -> confront.json | Call for backup -> backup.json

== boat.json
Nell: I'm following the boat. borrowing a dinghy. don't tell my boss
Finch: I AM your boss's boss. Go.
Nell: it's anchored by the old wreck. a figure on the deck
img Nell: boat.png | a boat anchored on dark water
Nell: it's Abel. he's lowering something into the water. a lantern
Iris: he does that every year. for his wife
Nell: today's not the anniversary
Iris: no. today's Tamsin's birthday
Nell: Abel. police. step away from the rail
Abel: She's not here, Detective. I'd never hurt the girl.
Abel: I only told her the old story. The light brings back the drowned.
Abel: She wanted her father back. The sea took him when she was six.
Nell: so who lit the lighthouse?
Abel: Not me. I haven't got the key since the council took it.
Iris: Detective. the light just went out
Iris: and someone's knocking on my door
Nell: Iris don't open it. Finch, get to the Penhale house
Finch: Two minutes out.
Iris: it's Tamsin. she's soaking wet. she's okay {cry}
Iris: she says she climbed up and lit it herself
Iris: she wanted Dad to find his way home
Nell: I'll be there soon. make her something warm
@ The next evening
Abel: I fixed the lamp for her, Detective. It'll shine every night now.
Nell: for her father?
Abel: For anyone still out there. {candle}
@ The Glass Harbor keeps its light.

== confront.json
Nell: Abel. where's Tamsin?
Abel: Safe. Safer than in that house.
Nell: what does that mean
Abel: Her stepfather. You know why she won't stay home after dark.
Iris: Detective, I didn't tell you everything
Iris: Tamsin ran. she ran to Abel because he was kind to us
Abel: She lit the light so someone would finally come. Someone from outside the town.
Nell: you could have called the police
Abel: The police here are his brother.
Finch: Nell. The harbor constable just left the station. In a hurry.
Nell: Finch, meet me at the pier. bring the county team
Nell: Abel, take me to her
Abel: She's in the boat. Wrapped in my wife's old coat.
Nell: Tamsin? I'm Nell. you're not in trouble
Nell: nobody is going to send you back there {heart}
@ Two weeks later
Iris: the trial starts Monday. Tamsin wants to testify
Nell: she's braver than all of us
@ Some lights are lit to call for help.

== backup.json
Nell: Finch, I need backup at the lighthouse. NOW
Finch: Ten minutes. Keep him talking.
Nell: Abel, I'm armed. stay on the stairs
Abel: I'm an old man, Detective. I only want to sit.
Abel: You found the diary. You think I took her.
Nell: did you?
Abel: I taught her to light the lamp. That's all.
Abel: She wanted to signal someone. She wouldn't say who.
Nell: the boat. whose boat was it, if you're here?
Abel: Mine. But I wasn't sailing it.
Finch: Nell, the boat's tied up at the pier. A man's running from it.
Finch: It's the harbor constable.
Iris: Tamsin's on the boat!! I can see her from the window
Finch: We've got him. And the girl. She's cold, she's scared, she's alive.
Nell: thank God {pray}
Abel: She signalled you, Detective. She knew you'd come.
Nell: she signalled the right person
@ The Glass Harbor keeps its secrets, but not forever.
