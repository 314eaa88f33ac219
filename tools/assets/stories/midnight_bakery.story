title: The Midnight Bakery
author: Luca Ferrante
tags: Friendship, Drama
order: 6
cast: June=1, Oscar=3, Alba=2
picture: bakery.png bakery
picture: bread.png bread

== story.json
@ Rue Corbel, 11:55 PM
June: Oscar, are you still up?
Oscar: always. what's wrong
June: Mrs. Alba is closing the bakery. for good
Oscar: WHAT. the midnight one? where we got croissants after every exam?
June: she told me tonight. rent's doubled. she's 78. she's tired
Oscar: no no no. that place is our whole childhood {cry}
img June: bakery.png | the bakery front, closed
June: last Friday. I took this on my way home
Oscar: we need to do something
June: like what? we're broke students
Oscar: we're broke students with a lot of free time
@ The next night
Alba: June, dear, Oscar gave me your number. He says you have a plan?
June: hi Mrs. Alba! sort of. more like half a plan
Alba: Half a plan is more than I have. I'm listening.
June: what if we help you run the night shift? for free
June: you teach us the recipes. we do the lifting
Alba: Child, you burn toast.
June: I'm a fast learner!
Oscar: she really does burn toast though
June: OSCAR
@ Week one
June: 3 AM. flour in my hair. flour in my soul
Oscar: my croissants look like sad crabs
Alba: Sad crabs still sell. Keep folding.
img Oscar: bread.png | a fresh croissant
Oscar: LOOK. a real one!! it has layers!!
Alba: That one I would sell. Well done, Oscar {clap}
@ Week three
June: we sold out by 1 AM tonight. the queue went round the block
Oscar: the nurses from St. Mary's come after their shifts now
Alba: And the taxi drivers. And that poet who never pays.
June: but it's still not enough for the rent. I did the math
Oscar: how far are we
June: far. like, really far
Oscar: oh
Alba: Don't look so grim, you two. It was a lovely month.
June: it's not over yet. I promise
Alba: Don't promise the oven things, dear. It listens.
@ Week four
Oscar: June. check the bakery's page. NOW
June: why
Oscar: one of the nurses posted about us. it's everywhere
Oscar: people are offering to help. a crowdfund started itself
June: Oscar it's at 40,000 {shocked}
Alba: What is a crowdfund? Is it legal?
June: it means a lot of people love your bakery, Mrs. Alba
Alba: Oh. Oh my.
Alba: I don't know what to say.
Oscar: say you'll stay open
@ Friday, 11:59 PM
Alba: The lease is signed. Five more years.
June: FIVE YEARS {party}
Alba: On one condition.
Oscar: anything
Alba: You two keep coming. Not for the work. For the company.
June: deal. forever deal
Oscar: also I'm naming a croissant after myself
Alba: The sad crab?
Oscar: ...the sad crab.
@ The lights on Rue Corbel stay on past midnight.
@ Saturday, 6:10 AM
Alba: One more thing. I'm too old to bake every night.
Alba: One of you could learn the night shift. The ovens, the starter, all of it.
June: I'd love that. but I start university in September
Oscar: I can barely make toast
Alba: Think it over. Tell me by the first batch.
? June stays to learn -> june.json | Oscar takes the night shift -> oscar.json

== june.json
June: I'll defer a year. I want to learn it from you, Mrs. Alba
Alba: Then be here at midnight. Bring an apron.
@ Six months later
Oscar: the line goes around the corner. at 2 AM
June: my sourdough sold out before Alba's did {party}
Alba: Don't tell anyone. She's better than me.
June: she's lying. nobody is better than her
@ The starter lives on, and so does the bakery.

== oscar.json
Oscar: I'll do it. I'm awake at 3 AM anyway
June: you burned water last week
Oscar: that was ONE time
Alba: Everyone burns water once. Midnight. Apron.
@ Six months later
June: Oscar's croissants are famous on the whole street
Oscar: the sad crab is our best seller {croissant}
Alba: He still burns the first tray. Every night.
Oscar: it's for the birds. it's a tradition
@ Some recipes are passed on by hand.
