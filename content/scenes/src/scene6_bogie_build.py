"""Scene 6, the bogie build level: an empty track across the middle, and a card that slides
in from the right carrying one part of the wagon at a time; each part goes onto its place
until the whole wagon stands on the track."""
from common import *
from tray_level import model_on_track, tray_and_parts

L = layout("wagon")
WAGON_AT = (0.0, -0.95)
# The parts in the order the tray brings them; the level reads this order from its "parts".
PARTS = ["part%d" % i for i in range(1, 18)]

objects = camera_and_background()
objects.append({"name": "scene3_bogie", "behaviours": [{"type": "scene3_bogie", "parts": PARTS}]})
objects += model_on_track("wagon", WAGON_AT, "wagon", L, PARTS)
# The card behind the part on offer, as in the train fix level; the level widens it for the
# long parts (the underframe, the body, the roof) as each is put on the tray.
card = {"name": "pick_card", "sprite": {"atlas": "common", "frame": "panel", "size": [1.62, 1.72], "order": 32}}
objects += tray_and_parts(card, "wagon", L, PARTS, "parts")
objects.append({"name": "new"})
objects += celebration(stars_at=(WAGON_AT[0], WAGON_AT[1] + 0.4), end_stars_at=(WAGON_AT[0], WAGON_AT[1] + 0.8))
objects.append(next_button((3.87, -5.0), "scene3_bogie"))
# The wagon's colour dressing (scene3_bogie): body, roof and doors.
write(6, objects, ["wagon/%s%s" % (c, part) for c in COLOURS for part in ("", "_top", "_door")])
