"""Scene 7, the train fix level: an empty track across the middle, and a card that slides in
from the right carrying one part of the train at a time; each part goes onto its place until
the whole train (coach, tender and engine) stands on the track."""
from common import *
from loading import loading_overlay, overlay_fields
from tray_level import model_on_track, tray_and_parts

L = layout("trainfix")
TRAIN_AT = (0.0, -1.35)
# The parts in the order the tray brings them; the level reads this order from its "parts".
PARTS = ["part%d" % i for i in range(1, 14)] + ["common%d" % i for i in range(1, 6)]

objects = camera_and_background()
fields = {"type": "scene4_trainfix", "parts": PARTS}
fields.update(overlay_fields())
objects.append({"name": "scene4_trainfix", "behaviours": [fields]})
objects += model_on_track("train", TRAIN_AT, "trainfix", L, PARTS)
# The card behind the part on offer: wide enough for the biggest part (1.4), narrow enough
# that it waits out of sight at x 8.26 on 21:9 screens too.
card = {"name": "pick_card", "sprite": {"atlas": "common", "frame": "panel", "size": [1.62, 1.72], "order": 32}}
objects += tray_and_parts(card, "trainfix", L, PARTS, "items")
objects.append({"name": "new"})
objects += celebration(stars_at=(TRAIN_AT[0], TRAIN_AT[1] + 0.4), end_stars_at=(TRAIN_AT[0], TRAIN_AT[1] + 0.8))
objects.append(next_button((4.16, NEXT_WAITING_Y), "scene4_trainfix"))
objects += loading_overlay()
# The train's colour dressing (scene4_trainfix): eight coloured parts, and the other colours'
# common parts.
write(7, objects, ["trainfix/%s_%d" % (c, i) for c in COLOURS for i in range(1, 9)] +
      ["trainfix/" + f for f in ("common2", "common3", "common4", "red7")])
