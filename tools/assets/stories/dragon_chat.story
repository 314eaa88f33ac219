title: Dragon in the Group Chat
author: Bea Thornquist
tags: Fantasy, Comedy
order: 5
cast: Pip=1, Ember=5, Gran=2, Tomas=4
picture: dragon.png dragon
picture: castle.png castle

== story.json
@ Pip added Ember to "Millbrook Village Chat"
Tomas: pip who is Ember
Pip: ok so. don't panic
Gran: Pip, when you say don't panic I always panic.
Pip: I found an egg in the well. it hatched. she's a dragon {dragon}
Tomas: a WHAT
Ember: HELLO SMALL HUMANS
Ember: I HAVE LEARNED THE TYPING
Gran: Why is she shouting.
Pip: she doesn't know about caps lock yet
Ember: what is caps lock
Ember: oh. oh this is much quieter. hello.
Tomas: how is a dragon texting
Pip: she has very tiny claws for a very big lizard
Ember: I am not a lizard. I am the Last Flame of the Northern Peaks.
Ember: also I ate your goat, Tomas. sorry.
Tomas: BARNABY???
Ember: he was delicious. and rude.
Gran: Barnaby was rude. She's not wrong.
img Pip: dragon.png | a small dragon curled up, looking pleased with herself
Pip: look how cute she is!!
Tomas: that is a photo of fire
Pip: she sneezed
@ The next morning
Gran: Pip, the baker says his oven won't light.
Ember: I can help!!
Pip: Ember no
Ember: done. the oven is lit. also the bakery. also half the square.
Gran: Good heavens.
Tomas: my cart is on fire. my cart is ON FIRE {fire}
Ember: I am learning. please be patient with me {cry}
Pip: she's trying her best!!
Gran: Her best is very warm.
@ Noon
Tomas: ok there's a knight at the gate
Tomas: he says he's here to slay "the beast of Millbrook"
Ember: who is the beast
Pip: uh
Gran: It's you, dear.
Ember: oh no. I don't want to be slain. I just got the typing
Pip: nobody is slaying anybody. I'm going to talk to him
Tomas: pip he has a very big sword
Pip: and I have a very big dragon
@ 12:30 PM
Pip: ok the knight is named Sir Aldous and he's actually kind of sad
Pip: his castle is freezing. the fireplaces haven't worked in years
Gran: Is anyone thinking what I'm thinking.
Tomas: that we should all move away from dragons
Gran: No, Tomas.
Ember: I could warm the castle! I am VERY good at fire. sometimes too good.
Pip: Sir Aldous says if you heat his castle he'll call it a truce
Ember: a job?? I have never had a job
img Pip: castle.png | a castle on a hill
Pip: look at it. that's where she'd live
@ One month later
Ember: good morning Millbrook!! the castle is toasty {sparkles}
Gran: My tea stays warm all day now. I'm grateful.
Tomas: she paid for my cart. in gold. a LOT of gold
Ember: I found it in a cave. I think it was mine? it smelled like me
Pip: I'm so proud of you Ember
Ember: thank you for fishing me out of the well, Pip {heart}
Tomas: just one thing
Tomas: please stop eating the goats
Ember: ...most of the goats
@ Every village needs someone to keep the fires lit.
@ That night
Ember: Pip. are you awake
Pip: I am now
Ember: a letter came from the Northern Peaks. the other dragons have heard about me
Ember: they want me to come home and be the Last Flame properly
Gran: Home is a big word, dear.
Tomas: please don't burn anything while you decide
Ember: Pip, what do I do?
? Fly north -> north.json | Stay in Millbrook -> millbrook.json

== north.json
Pip: you should see where you come from. we'll still be here
Ember: you promise the goats will be safe?
Tomas: I'M the one promising that
@ Three weeks later
Ember: the Peaks are very cold and very loud. everyone shouts in caps
Ember: I taught them the typing. now it is a group chat of forty dragons
Pip: EMBER
Ember: sorry. HELLO PIP
Gran: Come back for the harvest festival. Bring a scarf.
Ember: I will bring forty dragons {fire}
Tomas: please bring zero dragons
@ Some flames light the way home.

== millbrook.json
Pip: stay. the castle needs you. the bakery needs you. I need you
Ember: I will write to the Peaks. I will say I already have a home
Gran: Then it's settled. Tomas, fetch the good teapot.
Tomas: the good teapot melted
Gran: The second best teapot, then.
@ The next spring
Ember: Millbrook Village Chat has 200 members now
Pip: people move here just to meet you
Ember: and not one goat has been eaten this year {sparkles}
Tomas: I'm counting. I'm always counting.
@ A village can be a dragon's mountain.
