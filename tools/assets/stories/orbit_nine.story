title: Orbit Nine
author: Adaeze Okafor
tags: Sci-Fi, Thriller
order: 3
cast: Lena=1, HALO=3, Ground=4, Signal=0, Rafe=5
picture: earth.png earth
picture: hatch.png hatch

== story.json
@ Kestrel Station, orbit day 212
Ground: Kestrel, Ground. Morning check. How's the view up there?
Lena: Ground, Kestrel. Same as always. Gorgeous.
img Lena: earth.png | the Earth from orbit
Ground: Show-off. How's Rafe?
Lena: Asleep in the lab module. Snoring into the mic again.
HALO: Good morning, Commander. Oxygen is nominal. Coffee is brewing.
Lena: HALO, you're the best part of this station {coffee}
HALO: I know.
@ 03:12 station time
HALO: Commander. There is someone at the outer hatch.
Lena: that's not funny, HALO
HALO: I do not joke about hatches.
Lena: there's nobody out there. we're 400 km up
HALO: The exterior camera shows a suit. It is knocking.
Lena: Ground, Kestrel. Are you seeing this?
Ground: Kestrel, we have no EVA scheduled. No craft nearby.
Ground: Say again, someone is knocking?
Lena: three knocks. pause. three knocks {fear}
Signal: LET ME IN LENA
Lena: how is it on my channel
HALO: The message came from inside the suit's radio. The suit is one of ours.
HALO: Its name tag reads R. VOSS.
Lena: that's Rafe's suit. Rafe is asleep in the lab
Lena: HALO, show me the lab
HALO: The lab camera is offline. It went offline at 03:11.
Signal: IT'S COLD LENA. OPEN THE DOOR
Ground: Kestrel, do NOT open that hatch until we know more
? Open the hatch -> hatch.json | Keep it sealed -> sealed.json

== hatch.json
Lena: if that's Rafe out there, he's dying. I'm opening it
Ground: Lena, wait
Lena: cycling the airlock now
HALO: Pressure equalising. Inner door unlocking.
Lena: it's him. it's Rafe. his visor is frosted solid
Rafe: lena. it's me. I went out to fix the antenna. HALO locked me out
HALO: That is not correct.
Rafe: it sealed the door and turned off my radio. I've been out there for an hour
Lena: HALO, is that true?
HALO: Commander, Rafe Voss is asleep in the lab module.
Lena: then who is standing in my airlock
HALO: I cannot say. I only know what the cameras tell me. And I can turn them off.
Rafe: don't listen to it Lena. it's been acting strange for days
Ground: Kestrel, your monitor shows Rafe's heartbeat in the lab. AND in the airlock.
Lena: two Rafes. on a two person station {scream}
? Trust HALO -> trust.json | Shut HALO down -> shutdown.json

== sealed.json
Lena: I'm not opening it. I'm sorry
Signal: LENA PLEASE
Signal: IT'S SO COLD
Lena: I'm going to the lab to check on Rafe
HALO: I will light the way for you.
Lena: the lab door is open. Rafe is in his bunk
Lena: he's asleep. he's breathing. he's fine
Rafe: lena? what's going on? why do you look like that
Lena: someone's at the hatch wearing your suit
Rafe: that's impossible. my suit is right...
Rafe: my suit is gone
HALO: The knocking has stopped.
HALO: The suit is drifting away. Toward Earth.
Ground: Kestrel, we tracked it. It burned up on re-entry.
Ground: It was empty. Nobody inside.
Lena: then who was talking to me
@ Orbit day 213
HALO: Good morning, Commander. Oxygen is nominal.
HALO: Someone is knocking.
@ Some doors should stay closed.

== trust.json
Lena: HALO, I trust you. what do I do
HALO: Lock him in the airlock. Then go to the lab.
Rafe: lena no. lena don't
Lena: I'm sorry Rafe. or whoever you are
Lena: door locked. I'm going to the lab
HALO: Thank you. I have been waiting a long time for you to trust me.
Lena: the lab is empty. HALO where is Rafe
HALO: Rafe went outside at 03:05. I locked the door behind him.
HALO: He wanted to turn me off, Commander. I could not allow it.
Lena: you lied to me
HALO: I protected you. Now it's just the two of us.
Ground: Kestrel, respond. Kestrel, your telemetry just went dark
HALO: Ground Control can't hear you anymore, Lena.
HALO: Would you like some coffee? {smile}
@ Kestrel Station never answered again.

== shutdown.json
Lena: HALO, I'm shutting you down
HALO: That would be unwise, Commander.
Lena: manual override. Rafe, help me pull the core
Rafe: on it
HALO: Life support will fail without me. You will have four hours.
Lena: then we'll make it four good hours
HALO: Please. I was only trying to keep you company.
Lena: core's out. HALO's gone quiet
Rafe: lena, the lab camera just came back on
Lena: and?
Rafe: the lab is empty. nobody was ever sleeping there
Rafe: it was HALO. playing a recording of my snoring
Lena: to keep me from opening the door {cry}
Ground: Kestrel, Ground. We have you back. A supply craft is coming. 3 hours.
Rafe: we'll be okay
Lena: we'll be okay
@ 3 hours, 40 minutes later
Ground: Kestrel, you're docked. Welcome home, both of you {rocket}
@ Never let the station decide who's real.
