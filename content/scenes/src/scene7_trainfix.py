"""Scene 7, the train fix level: an empty track across the middle, and a card that slides in
from the right carrying one part of the train at a time; each part goes onto its place until
the whole train (coach, tender and engine) stands on the track."""
from common import *
from loading import loading_overlay, overlay_fields

L = layout("trainfix")
TRAIN_AT = (0.0, -1.35)
TRAY_OUT = (8.26, -1.02)     # where "pick" waits off screen; it slides in to x 0
ON_TRAY = (8.26, 1.05)       # where a part is put before it joins the tray: 2.07 above it
WAITING_X = 20.0             # parts not yet brought in wait far off screen
FINGER = 0.95
TRACK_RAIL = 0.1937          # rail top above the centre of an enginefix track frame
PARTS = ["part%d" % i for i in range(1, 14)] + ["common%d" % i for i in range(1, 6)]


def collider(frame):
    w, h = frame_size("trainfix", frame)
    return {"size": [r(max(w, FINGER)), r(max(h, FINGER))]}


objects = camera_and_background()
fields = {"type": "scene4_trainfix"}
fields.update(overlay_fields())
objects.append({"name": "scene4_trainfix", "behaviours": [fields]})

# A toy track under the train, laid from three pieces so it runs off both sides at 21:9.
track_y = TRAIN_AT[1] + L["rail_top"] - TRACK_RAIL
for n, x in enumerate((-6, 0, 6), start=1):
    objects.append({"name": "rail%d" % n, "position": [x, r(track_y)],
                    "sprite": {"atlas": "enginefix", "frame": "track1_0", "order": 18}})

objects.append({"name": "train", "position": [TRAIN_AT[0], TRAIN_AT[1]]})
for name in PARTS:
    slot = L["slots"][name]
    objects.append({"name": name + "a", "parent": "train", "position": slot["offset"],
                    "sprite": {"atlas": "trainfix", "frame": slot["frame"], "order": 20 + slot["order"],
                               "tint": [1, 1, 1, 0]}})

objects.append({"name": "pick", "position": [TRAY_OUT[0], TRAY_OUT[1]]})
# The card behind the part on offer: wide enough for the biggest part (1.4), narrow enough
# that it waits out of sight at x 8.26 on 21:9 screens too.
objects.append({"name": "pick_card", "parent": "pick", "position": [0, r(ON_TRAY[1] - TRAY_OUT[1])],
                "sprite": {"atlas": "common", "frame": "panel", "size": [1.62, 1.72], "order": 32}})
for name in PARTS:
    frame = L["slots"][name]["frame"]
    objects.append({"name": name, "tag": "items", "position": [WAITING_X, ON_TRAY[1]],
                    "sprite": {"atlas": "trainfix", "frame": frame, "order": 45}, "collider": collider(frame)})
objects.append({"name": "new"})
objects += celebration(stars_at=(TRAIN_AT[0], TRAIN_AT[1] + 0.4), end_stars_at=(TRAIN_AT[0], TRAIN_AT[1] + 0.8))
objects.append(next_button((4.16, NEXT_WAITING_Y), "scene4_trainfix"))
objects += loading_overlay()
write(7, objects)
