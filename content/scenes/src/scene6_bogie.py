"""Scene 6, the bogie build level: an empty track across the middle, and a soft glow that
slides in from the right carrying one part of the wagon at a time; each part goes onto its
place until the whole wagon stands on the track."""
from common import *

L = layout("wagon")
WAGON_AT = (0.0, -0.95)
TRAY_OUT = (8.26, -1.02)     # where "pick" waits off screen; it slides in to x 0
ON_TRAY = (8.26, 1.05)       # where a part is put before it joins the tray: 2.07 above it
WAITING_X = 20.0             # parts not yet brought in wait far off screen
FINGER = 0.95
TRACK_RAIL = 0.1937          # rail top above the centre of an enginefix track frame
PARTS = ["part%d" % i for i in range(1, 18)]


def collider(frame):
    w, h = frame_size("wagon", frame)
    return {"size": [r(max(w, FINGER)), r(max(h, FINGER))]}


objects = camera_and_background()
objects.append({"name": "scene3_bogie", "behaviours": [{"type": "scene3_bogie"}]})

# The track under the wagon, laid from three pieces so it runs off both sides at 21:9.
track_y = WAGON_AT[1] + L["rail_top"] - TRACK_RAIL
for n, x in enumerate((-6, 0, 6), start=1):
    objects.append({"name": "rail%d" % n, "position": [x, r(track_y)],
                    "sprite": {"atlas": "enginefix", "frame": "track1_0", "order": 18}})

objects.append({"name": "wagon", "position": [WAGON_AT[0], WAGON_AT[1]]})
for name in PARTS:
    slot = L["slots"][name]
    objects.append({"name": name + "a", "parent": "wagon", "position": slot["offset"],
                    "sprite": {"atlas": "wagon", "frame": slot["frame"], "order": 20 + slot["order"],
                               "tint": [1, 1, 1, 0]}})

objects.append({"name": "pick", "position": [TRAY_OUT[0], TRAY_OUT[1]]})
# A soft glow behind the part on offer; narrow enough that it waits out of sight at x 8.26
# on 21:9 screens, and round, so parts of every size sit well on it.
objects.append({"name": "pick_glow", "parent": "pick", "position": [0, r(ON_TRAY[1] - TRAY_OUT[1])],
                "sprite": {"atlas": "wagon", "frame": "glow", "size": [1.5, 1.5], "order": 32}})
for name in PARTS:
    frame = L["slots"][name]["frame"]
    objects.append({"name": name, "tag": "parts", "position": [WAITING_X, ON_TRAY[1]],
                    "sprite": {"atlas": "wagon", "frame": frame, "order": 45}, "collider": collider(frame)})
objects.append({"name": "new"})
objects += celebration(stars_at=(WAGON_AT[0], WAGON_AT[1] + 0.4), end_stars_at=(WAGON_AT[0], WAGON_AT[1] + 0.8))
objects.append(next_button((3.87, -5.0), "scene3_bogie"))
write(6, objects)
