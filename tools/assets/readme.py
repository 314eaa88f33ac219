"""Writes content/README.md from what the generator made, so the frame sizes
and the emoji list the app developers and authors read never drift."""

import emoji
import frames
import pictures
import sounds

INTRO = """# Content

Everything Velmora shows: story scripts, sprite sheets, pictures, fonts, sounds
and emoji. All of it is generated and committed; a fresh machine needs no
generation step.

## Regenerating

    tools/assets/generate            # everything
    tools/assets/generate --only stories,sheets

The generator (Python 3 with Debian's python3-cairo and python3-pil, sox and
lame) lives in `tools/assets/`. It also writes `build-content/contact-sheet.png`:
every frame and picture at both resolutions, plus screen mock-ups that put the
frames where the app's layout puts them.

Stories are written in `tools/assets/stories/ID.story` (a compact chat format,
described at the top of `tools/assets/storysrc.py`) and compiled into
`content/stories/ID/*.json`; edit the `.story` files, not the JSON. Line values
are numbered through each story, so they are unique within it. Check the result
with `velmora-storycheck content` (`scripts/test` runs it).

## Sizes

All sizes are design units: w800 pixels. Every frame and stand-alone picture in
`w1600/` has the same name and twice the pixels. Nine-slices without stated cap
insets are made for the engine's default (the middle third of each side).

"""

NOTES = {
    "nav_bar.png": "nine-slice, 808 x 95 or 180; the bottom 9 units are its shadow",
    "bottom_bar.png": "nine-slice, 808 x 105 or 145; the top 12 units are its shadow",
    "bubble.png": "white, tinted per character; cap insets (40, 39.5, 2, 2)",
    "bubble_arrow.png": "white, tinted; centred at (18.5, 23.5) it squares the bubble's lower corner "
                        "and curls 5 units past its edge",
    "play.png": "round, stands above the bottom bar at y + 40",
    "choice_center.png": "the answer buttons overlap its outer 60 units on each side",
    "choice_button.png": "answer titles fit in 280 units",
    "emojis.png": "picker: buttons at (76 + 80.5 e, 75), badges at (77 + 80.5 e, 25) from its "
                  "bottom-left",
    "emo1.png": "heart (emo2 laugh, emo3 wow, emo4 cry, emo5 angry)",
    "share_left.png": "tab at the left edge; icon in the 90 units that show when closed",
    "share_right.png": "mirror of share_left.png for the right edge",
    "list_item.png": "row: icon well at (70, 79), title from x 136, tag to x 730, bar at (374, 18)",
    "tag_round_rect.png": "white pill, tinted, stretched to w x 40",
    "tag_search.png": "white pill, tinted, stretched to w x 62",
    "progress_dot.png": "marks the end of the filled bar",
    "side_menu.png": "nine-slice panel, 490 x (H + 100); shadow on its left 16 units",
    "side_btn7.png": "More Apps; each item's right edge stands on the panel's right edge",
    "side_btn6.png": "Sound: On", "side_btn6b.png": "Sound: Off", "side_btn5.png": "Rate Us",
    "side_btn4.png": "Help", "side_btn3.png": "Invite Friends", "side_btn2.png": "Share",
    "menu_item_bg.png": "purple row for the code's white \"Data Settings\" label at (206, 42)",
    "data_settings.png": "white icon, at (60, 42) of menu_item_bg.png",
    "my_data.png": "REQUEST MY DATA", "change_consent.png": "CHANGE AD CONSENT",
    "the_end.png": "THE END", "return_to_lobby.png": "RETURN TO LOBBY", "next_story.png": "NEXT STORY",
    "start_over.png": "START OVER",
    "brain.png": "gears at (0.75 w, 0.3 h) and (0.65 w, 0.625 h) sit on its right lobe",
    "big-gear.png": "turns about its centre", "small-gear.png": "turns about its centre",
}

PICTURE_NOTES = {
    "play_tutorial.png": "anchored at its bottom centre 120 units above the play button",
    "grid.png": "catalogue card; cover well centred at (181.5, 368), text rows at 148, 100, 58, bar at 20",
    "dialog.png": "nine-slice panel (default thirds), corner radius 44",
    "dialog_close.png": "close button of both dialogs",
    "help-dialog.png": "centred at (361, 506.88) of the 722 x 1056 panel; its EMAIL SUPPORT and GOT IT "
                       "buttons lie under the tap areas (361, 216.48) 500 x 100 and (361, 100.32) 400 x 84",
}


def write(path, rendered, story_order, pixel_sizes):
    lines = [INTRO, "### Sprite sheets (`w800/NAME.plist` + `NAME.png`, same in `w1600/`)\n"]
    lines.append("| sheet | frame | size | notes |\n|---|---|---|---|")
    for sheet in frames.SHEETS:
        names = list(frames.SHEETS[sheet]) + ([f"emo{i}.png" for i in range(1, 6)] if sheet == "chat" else [])
        for name in names:
            w, h = rendered["w800"][name].size
            lines.append(f"| {sheet} | {name} | {w} x {h} | {NOTES.get(name, '')} |")
    lines.append("\n### Stand-alone pictures (`w800/` and `w1600/`)\n")
    lines.append("| file | size | notes |\n|---|---|---|")
    for name in pictures.PICTURES:
        w, h = rendered["w800"][name].size
        lines.append(f"| {name} | {w} x {h} | {PICTURE_NOTES.get(name, '')} |")
    cover, icon, pic, mask = pixel_sizes
    lines.append(f"""
### Resolution-independent pictures (once, outside the resolution folders)

The code scales these by the content scale factor, so they are made at w1600 pixels:

| file | pixels | shown as |
|---|---|---|
| `mask.png` | {mask} x {mask} | round mask with a soft edge; picture messages show at 0.75 x its pixels |
| `stories/ID/grid.png` | {cover[0]} x {cover[1]} | cover: 0.65 x its pixels on the card, `coverScale` on the end screen |
| `stories/ID/icon.png` | {icon[0]} x {icon[1]} | list icon: 0.5 x its pixels |
| `stories/ID/*.png` (picture messages) | {pic} x {pic} | scaled to the mask's width |
| `emoji_64/NAME.png` | 64 x 64 | inline emoji |

## Fonts

See `fonts/README.md`: the three files the app names, filled with Comfortaa
Regular, Comfortaa Bold and Roboto Bold from Debian's packages.

## Sounds (`sounds/`, MP3, mono, level-matched)

| file | used for |
|---|---|""")
    uses = {
        "VL_GenericClick": "every button", "VL_MainMessage": "main character's message",
        "VL_OtherMessage": "other characters' messages", "VL_BreakMessage": "announcements, THE END",
        "VL_SettingsSwitch": "text size and day/night switches", "VL_SideBar_Open": "side menu and share tab open",
        "VL_SideBar_Close": "side menu and share tab close", "VL_OpenPopup": "the dialogs' pop-up sound",
        "VL_ClosePopup": "dialog closes",
    }
    for name in sounds.SOUNDS:
        lines.append(f"| `{name}.mp3` | {uses[name]} |")
    lines.append("""
## Stories

| id | title | tags |
|---|---|---|""")
    for entry in story_order:
        lines.append(f"| `{entry['namespace']}` | {entry['title']} | {', '.join(entry['tags'])} |")
    lines.append("""
`lantern_path` is the default first story.

## Emoji for authors

Write `{name}` in a message or announcement; the picture is `emoji_64/name.png`.
""")
    names = sorted(emoji.EMOJI)
    row = []
    for name in names:
        row.append(f"`{{{name}}}`")
        if len(row) == 8:
            lines.append(" ".join(row) + "  ")
            row = []
    if row:
        lines.append(" ".join(row))
    lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
