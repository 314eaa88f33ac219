title: The Lantern Path
author: Ines Calloway
tags: Horror, Mystery
order: 1
cast: Mara=1, Jonah=3, Unknown=0, Mom=4
picture: woods.png woods
picture: lantern.png lantern
picture: gate.png gate

== story.json
@ Friday, 11:48 PM
Mara: ok I'm taking the shortcut through Harrow Woods
Jonah: at midnight?? {scream}
Mara: the bus broke down. it's 20 minutes this way, an hour by the road
Jonah: fine. but text me the whole time
Mara: deal {thumbsup}
Mara: it's so quiet here. like the trees are holding their breath
Jonah: stop being poetic and walk faster
img Mara: woods.png | a path into dark woods
Mara: see? just trees. nothing scary
Jonah: that photo is literally the opening of every horror film
Mara: lol
Mara: wait
Mara: there's a light on the path ahead
Jonah: a flashlight? another person?
Mara: no. it's a lantern. an old one. hanging from nothing
Jonah: what do you mean hanging from nothing
Mara: I mean there's no branch. no pole. it's just... floating
img Mara: lantern.png | an old lantern glowing over the path, hanging from nothing
Jonah: Mara that's not funny
Mara: I'm not joking {eyes}
Mara: it's moving. slowly. down the path
Mara: like it wants me to follow
Jonah: DON'T
Jonah: turn around and take the road. please
Mara: the road is an hour. the lantern is going my way
? Follow the lantern -> follow.json | Turn back to the road -> back.json

== follow.json
Mara: ok I'm following it. from a distance
Jonah: I hate everything about this
Mara: it stops when I stop
Mara: it waits for me {fear}
Jonah: that is the least comforting sentence I've ever read
Mara: there's a stone by the path. words carved into it
Jonah: what does it say
Mara: "M. ELLERY. SHE FOLLOWED THE LIGHT. 1979"
Jonah: Ellery. isn't that your grandmother's name??
Mara: she disappeared before I was born
Mara: nobody ever told me where
@ New message from an unknown number
Unknown: Don't follow it, little bird.
Mara: who is this
Unknown: Only my mother called me little bird.
Unknown: And I called you that once, in a dream, before you were born.
Jonah: Mara who are you talking to
Mara: I don't know. the lantern is getting brighter
? Answer the stranger -> stranger.json | Run after the light -> light.json

== back.json
Mara: fine. you win. turning back
Jonah: thank you {pray}
Mara: walking back the way I came
Mara: Jonah the path is longer than before
Jonah: you're just scared. keep going
Mara: I passed the same bent tree three times {scream}
Jonah: ok now I'm scared too
Mara: the lantern. it's BEHIND me now
Mara: every time I turn it's closer
Jonah: I'm getting in the car. share your location
Mara: sent
Jonah: your dot is in the middle of the lake??
Mara: there's no lake here Jonah
Mara: there's only the path
Mara: HEADLIGHTS. is that you??
Jonah: I'm at the edge of the woods honking
Mara: I see you!!! running
@ 12:31 AM
Jonah: you're safe. you're in the car. breathe
Mara: thank you for coming {cry}
Jonah: hey. Mara
Jonah: why is there a lantern on my back seat
Mara: don't turn around
@ The lantern is still burning.

== stranger.json
Mara: who are you? tell me the truth
Unknown: I walked this path forty years ago. I followed the light. I'm still walking.
Unknown: The lantern shows you the way home, but it is never your home.
Mara: grandma?
Unknown: Close your eyes. Walk with your back to the light. Count your steps out loud.
Jonah: do what she says. I don't care who she is
Mara: 1... 2... 3...
Mara: it's getting cold behind me
Unknown: Don't look. Forty more.
Mara: I can hear it humming. like someone singing without a mouth
Unknown: Thirty. You're doing well, little bird.
Mara: my feet are on the road. I'm on the ROAD {cry}
Jonah: I can see you from the bus stop!! I'm coming
Mara: grandma, come with me. please
Unknown: I can't. But now someone knows where I am.
Unknown: Tell your mother I kept the lantern lit so nobody else would get lost.
@ The next morning
Mom: Mara, why is there an old lantern hanging on our gate?
img Mara: gate.png | a lantern hanging on the garden gate
Mara: it's grandma's. leave it lit, mom
Mom: How do you know that? {shocked}
Mara: she told me {heart}
@ Some lights are meant to lead you home.

== light.json
Mara: I'm sorry Jonah. I have to know
Jonah: Mara NO
Mara: it's warm. the light feels warm
Mara: I can hear voices inside it. a woman laughing
Jonah: answer your phone. I'm calling you
Mara: it's so bright now. I can't see the trees
Jonah: MARA PICK UP
Unknown: Too late, little bird. It has you now.
Mara: it's beautiful here {sparkles}
Mara: there's a house. the windows are lit
Mara: grandma is waving from the porch
Jonah: there's no house in Harrow Woods
Jonah: I'm at the path. where are you
@ 2 hours later
Jonah: Mara please
Jonah: the police found your phone by a stone with your name on it
Jonah: how are you still texting me
Mara: come follow the light, Jonah {smile}
Mara: it's so warm here
@ Somewhere in Harrow Woods, two lanterns are burning now.
