"""The conveyor of the two delivery levels (scene 4, the cargo; scene 5, the wagon parts): three
belt sections that run the whole width of the landscape over their housings, twelve cogs,
and the drop zone "touch_track" along their whole length. Delivered pieces ride off it to
DELIVERY, past the right end of every view."""
import json
import os

from common import CONTENT, r

BELT_TOP = -2.2             # the conveyor's running surface
SECTIONS_X = (-2.9, 6.35, 15.6)
DELIVERY = (18.78, -1.67)

with open(os.path.join(CONTENT, "art", "delivery_layout.json")) as fh:
    BELT = json.load(fh)


def conveyor():
    objs = []
    centre_y = BELT_TOP - BELT["belt_top"]
    for n, x in enumerate(SECTIONS_X, start=1):
        hx, hy = BELT["housing_offset"]
        objs.append({"name": "conveyor%d" % n, "position": [r(x + hx), r(centre_y + hy)],
                     "sprite": {"atlas": "delivery", "frame": "conveyor", "order": 14}})
        objs.append({"name": "track%d" % n, "position": [r(x), r(centre_y)],
                     "sprite": {"atlas": "delivery", "frame": BELT["frames"][0], "order": 15},
                     "animator": {"clips": [{"name": "run", "frames": BELT["frames"], "fps": 20, "loop": True}],
                                  "default": "run", "play_on_start": False}})
    gear = 1
    for x in SECTIONS_X:
        for gx, gy in BELT["gears"]:
            objs.append({"name": "gear%d" % gear, "position": [r(x + gx), r(centre_y + gy)],
                         "sprite": {"atlas": "delivery", "frame": "gear", "order": 17}})
            gear += 1
    # The conveyor's whole length takes deliveries; its top edge lies a little above the belt
    # so a piece counts as soon as it reaches the belt.
    x0 = SECTIONS_X[0] - BELT["section_width"] / 2
    x1 = SECTIONS_X[-1] + BELT["section_width"] / 2
    top, bottom = BELT_TOP + 0.1, BELT_TOP - 0.8
    objs.append({"name": "touch_track", "position": [r((x0 + x1) / 2), r((top + bottom) / 2)],
                 "collider": {"size": [r(x1 - x0), r(top - bottom)]}})
    return objs


def on_camera(obj, z=10):
    """The object rides on the camera (its position becomes relative to the view's centre), so
    it stays on screen wherever the camera pans."""
    return dict(obj, parent="Main Camera", position=obj["position"][:2] + [z])
