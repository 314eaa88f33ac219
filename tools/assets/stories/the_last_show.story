title: The Last Show
author: Margot Seyd
tags: Drama, Romance
order: 8
cast: Ellie=1, Noah=3, Vee=5, Mom=4
picture: stage.png stage

== story.json
@ The Orpheum Theatre, closing night
Vee: Ellie. Where are you. Curtain in 40 minutes.
Ellie: I'm outside. I can't breathe
Vee: Breathe in the dressing room. Where it's warm and I can see you.
Ellie: Vee, what if I forget the lines. on the LAST night
Vee: You haven't forgotten one line in 86 shows.
Ellie: that's exactly why. the odds are against me now
Noah: hey. Vee told me you're hiding by the bins
Ellie: I'm not hiding. I'm... reflecting. by the bins
Noah: I'm coming out
Ellie: Noah no. you're in costume. you're a duke
Noah: dukes are allowed outside
@ 7:32 PM
Noah: ok. I'm here. I brought you tea
Ellie: why are you always so nice to me
Noah: because you're the best part of this show
Noah: and I've been trying to tell you something for 86 shows
Noah: and it's the last night, so I have to say it
Ellie: Noah
Vee: TWENTY MINUTES. Both of you. I can see you from the window.
Noah: later. after the show. ok?
Ellie: ok {blush}
@ Act One
Mom: We're in row F! Your father brought flowers. Too many flowers.
Ellie: how many is too many
Mom: He bought the shop.
Ellie: oh no {laugh}
Mom: You were wonderful in the first scene, by the way.
Ellie: mom you can't text during the show
Mom: I'm whispering. With my thumbs.
Ellie: put the phone AWAY {eyeroll}
@ Intermission
Vee: Ellie. Noah fell in the duel scene. His ankle.
Ellie: WHAT. is he okay??
Vee: He's insisting he can go on. He can't. The understudy's sick.
Vee: We might have to cancel Act Two.
Ellie: on the last night? no
Noah: I can do it. I'll sit for the last scene. we'll make it work
Vee: The last scene is a waltz, Noah.
Noah: then we'll waltz sitting down
Ellie: Vee, let us try. please
Vee: ...Fine. If this goes wrong, I'm retiring to a farm.
@ Act Two
img Mom: stage.png | a theatre stage under the lights
Mom: What is happening. Why is the duke in a chair.
Mom: Oh. Oh, she's dancing around him. It's beautiful.
Mom: Your father is crying into the flowers.
@ Curtain call
Vee: Standing ovation. Eleven minutes. I'm not crying, you're crying.
Ellie: Noah, the audience is STILL clapping
Noah: I think they liked the sitting waltz
Ellie: you said after the show. it's after the show
Noah: right. ok. I'm nervous. it's fine
Noah: Ellie, I've loved you since the first rehearsal
Noah: when you tripped over the set and said "that was blocking"
Ellie: that WAS blocking {laugh}
Noah: will you have dinner with me? a real one, no costumes
Ellie: yes. yes. a thousand times yes {heart}
Vee: Finally. The whole cast had a bet.
Ellie: who won?
Vee: Your mother.
Mom: I had the flowers ready for a reason!
@ Some endings are only the second act.
@ 11:40 PM
Noah: so. the touring company called during intermission
Noah: they want me for six months. the first city is Lisbon
Ellie: Noah. that's your dream
Noah: it leaves on Monday. I don't know what to do
Mom: Ellie, tell him what you told me at rehearsal.
Vee: Or don't. Either way I'm getting popcorn.
? Go with him -> tour.json | Ask him to stay -> stay.json

== tour.json
Ellie: I told Mom I'd follow you anywhere. I meant it
Noah: you'd leave the theatre?
Ellie: I'd take the theatre with me. they need a stage manager, right?
Vee: She's been running this place for three years. Hire her.
@ Lisbon, two months later
Ellie: opening night. eleven minutes of clapping again
Noah: dinner after? a real one, no costumes
Ellie: yes. a thousand and one times yes {heart}
Mom: Send me a postcard of every city!
@ Some curtains rise somewhere new.

== stay.json
Ellie: I told Mom I didn't want to lose you to a plane
Noah: then I won't go. this town has the best stage I know
Ellie: are you sure?
Noah: I've never been surer. besides, who else would trip over the set with me
@ One year later
Vee: Sold out. The whole season.
Ellie: our theatre, our names on the door {sparkles}
Noah: and every night after the show, dinner. no costumes
Mom: I still have the flowers ready. Just in case.
@ Some stories stay home and grow.
