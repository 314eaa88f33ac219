title: Wrong Number, Right Person
author: Theo Marsh
tags: Romance, Comedy
order: 2
cast: Priya=1, Sam=2, Dev=4
picture: city.png city
picture: cafe.png cafe

== story.json
@ Tuesday, 7:02 AM
Sam: Good morning! Reminder: your dentist appointment is at 9 {smile}
Priya: ...I don't have a dentist appointment
Sam: Is this not Dr. Halvorsen's office line?
Priya: this is my phone. in my bed. where I am sleeping
Sam: Oh no. I'm so sorry. I'm the new receptionist. First day.
Sam: I may have typed in 200 numbers wrong
Priya: 200?? {shocked}
Sam: Please don't tell anyone. Especially Dr. Halvorsen.
Sam: He has eyebrows like thunderclouds.
Priya: lol your secret is safe
Priya: but now I'm awake so you owe me a coffee
Sam: Fair. Virtual coffee {coffee}
Priya: weak. but accepted
@ Thursday, 8:15 PM
Sam: Hi. It's the wrong-number receptionist again.
Sam: I wasn't going to text. But something funny happened.
Sam: And you're the only person who'd get it.
Priya: go on
Sam: A man came in and asked if we do teeth whitening for dogs.
Priya: STOP {laugh}
Sam: He brought the dog. The dog had better teeth than me.
Priya: I'm crying. I'm on the train and people are staring
Dev: why are you laughing at your phone like a villain
Priya: Dev mind your business
Dev: is it a boy {eyes}
Priya: it's a RECEPTIONIST
Dev: so it's a boy
@ Saturday, 11:40 PM
Sam: Can I tell you something weird?
Priya: weirder than dog dentistry?
Sam: I look forward to your texts more than anything all week.
Priya: ...
Priya: me too honestly
Sam: I don't even know your name.
Priya: Priya
Sam: Sam. Hi, Priya.
Priya: hi Sam {blush}
img Priya: city.png | city lights at night from a window
Priya: that's my view right now. can't sleep either
Sam: I'm on the other side of that skyline. Probably.
Sam: There's a little café on Vell Street. The Blue Kettle. I'm there Sundays at ten.
Sam: No pressure. If you'd rather we stay two strangers who text, that's okay too.
Dev: you're going. obviously
Priya: how are you reading over my shoulder from the kitchen
? Meet Sam at the café -> cafe.json | Keep it to texting -> texting.json

== cafe.json
@ Sunday, 9:58 AM
Priya: I'm outside. I can see the door
Priya: what if it's weird
Dev: it will be weird. weird is good. GO
Priya: I'm going in
Sam: I see you. I think. Green scarf?
Priya: yes. where are you
Sam: Corner table. I'm the one who knocked over the sugar.
Priya: oh no. you're cute. this is a problem {heart_eyes}
Sam: I ordered you a coffee. Real, this time.
img Sam: cafe.png | a table in a cafe with two coffees
@ Three hours later
Dev: it's been THREE HOURS. are you alive
Priya: we're still talking. he told me about the dog again
Priya: it's even funnier in person
Dev: told you
@ One year later
Sam: Good morning! Reminder: your dentist appointment is at 9 {smile}
Priya: Sam. we live together. you could just say it
Sam: Where's the fun in that?
Priya: I love you, you ridiculous man {heart}
@ Some wrong numbers dial exactly right.

== texting.json
Priya: I think I like us like this. is that strange?
Sam: Not strange. Safe. I get it.
Sam: Can I still text you about the weird patients?
Priya: you'd better
@ Months pass
Sam: A woman brought her parrot. It said "ouch" the whole time.
Priya: I NEED a photo
Sam: Patient privacy. Even for parrots.
Priya: ugh. professionalism
Sam: Priya, I'm moving. A new job, across the country.
Priya: oh
Priya: that's great. really {cry}
Sam: I'm at the Blue Kettle one last time. Sunday, ten.
Sam: Same table. In case.
Dev: if you don't go I'm going, and I'm telling him you snore
Priya: I don't snore
Dev: you snore like a lawnmower
@ Sunday, 10:04 AM
Priya: I'm here. I'm late. are you still here?
Sam: Turn around.
Priya: oh
Priya: hi
Sam: Hi, Priya. Better late than never? {smile}
@ Some stories start slowly. That's allowed.
