"""Scene 9, the finale: the child's train with its three wagons drives in along a track that
runs through a long landscape, the camera travels with it (x 0 to 44.5) and on past it to the
station (x 48), and the home, depot, replay and rate buttons fly in there.

The train group "train_move" is drawn at half size: its origin is the engine's centre, which
drives to (2.75, -1.57); the wagons trail to the left, coupled by the finale layout."""
import json
import os

from common import *

FL = layout("finale")
SCALE = 0.5
START_X = -10.0               # train_move waits off the left edge of every shape
DRIVE_Y = -1.57
GAP = 0.08                    # between engine and wagon, and wagon and wagon (unscaled)
BG_W = 16
TRACK_RAIL = 0.1937           # rail top above the centre of an enginefix track frame
BUTTONS_WAIT_Y = 6.0          # above the view of every shape down to 5:4

E, W = FL["engine"], FL["wagon"]
RAIL_Y = DRIVE_Y + SCALE * E["rail_top"]   # world height of the rail top


def train():
    objs = [{"name": "train_move", "position": [START_X, DRIVE_Y], "scale": SCALE},
            {"name": "train", "parent": "train_move", "position": [0, -0.04],
             "sprite": {"atlas": "finale", "frame": "train3", "order": 32}}]
    tire = 1
    for x, y in E["wheels"]:
        objs.append({"name": "tire%d" % tire, "parent": "train_move", "position": [x, y],
                     "sprite": {"atlas": "finale", "frame": "tire_big", "order": 33}})
        tire += 1
    wagon_y = r(E["rail_top"] - W["rail_top"])
    x = -E["size"][0] / 2 - GAP - W["size"][0] / 2
    for n in (1, 2, 3):
        objs.append({"name": "bogie%d" % n, "parent": "train_move", "position": [r(x), wagon_y],
                     "sprite": {"atlas": "finale", "frame": "bogie2", "order": 30}})
        for wx, wy in W["wheels"]:
            objs.append({"name": "tire%d" % tire, "parent": "train_move", "position": [r(x + wx), r(wagon_y + wy)],
                         "sprite": {"atlas": "finale", "frame": "tire", "order": 31}})
            tire += 1
        x -= W["size"][0] + GAP
    assert tire == 9
    return objs


def track():
    y = r(RAIL_Y - TRACK_RAIL)
    return [{"name": "rail%d" % n, "position": [x, y], "sprite": {"atlas": "enginefix", "frame": "track_tile", "order": 18}}
            for n, x in enumerate(range(-12, 66, 6), start=1)]


def prop(name, frame, x, y, scale=1.0, order=6, atlas="finale_land", **extra):
    o = {"name": name, "position": [x, y], "scale": scale, "sprite": {"atlas": atlas, "frame": frame, "order": order}}
    o.update(extra)
    return o


def landscape():
    # The hills again and again, every other one mirrored so they join without a seam.
    objs = [{"name": "hills%d" % k, "position": [k * BG_W, 0, 5], "scale": [-1 if k % 2 else 1, 1],
             "sprite": {"atlas": "bg", "frame": "bg", "order": 0}} for k in range(1, 5)]
    behind = RAIL_Y + 0.25        # props stand on the grass just behind the track
    objs += [
        prop("barn1", "barn", -4.6, r(behind + 0.75), 0.65),
        prop("lake", "lake", -0.2, r(behind + 0.75), 0.6, order=4),
        prop("boat", "boat", 0.4, r(behind + 1.15), 0.55, order=5),
        prop("windmill", "windmill", 5.2, r(behind + 1.2), 0.85, atlas="delivery"),
        prop("sails", "sails", 5.2, r(behind + 1.82), 0.85, order=7, atlas="delivery",
             behaviours=[{"type": "LoopRotate"}]),
        prop("pine1", "pine", 8.6, r(behind + 0.9), 0.7),
        prop("pine2", "pine", 9.5, r(behind + 0.75), 0.55),
        prop("balloon1", "balloon", 11.5, 2.0, 0.7, order=3),
        prop("house1", "house", 14.5, r(behind + 1.2), 0.75, atlas="delivery"),
        prop("tree1", "tree", 17.0, r(behind + 0.9), 0.7),
        prop("bridge", "bridge", 21.5, r(behind + 0.55), 0.7, order=5),
        prop("tree2", "tree", 26.0, r(behind + 0.9), 0.75),
        prop("barn2", "barn", 29.0, r(behind + 0.75), 0.6),
        prop("balloon2", "balloon", 31.5, 2.3, 0.55, order=3),
        prop("windmill2", "windmill", 34.5, r(behind + 1.2), 0.8, atlas="delivery"),
        prop("sails2", "sails", 34.5, r(behind + 1.78), 0.8, order=7, atlas="delivery",
             behaviours=[{"type": "LoopRotate"}]),
        prop("pine3", "pine", 38.0, r(behind + 0.9), 0.7),
        prop("house2", "house", 41.0, r(behind + 1.2), 0.7, atlas="delivery"),
        prop("station", "station", 47.4, r(RAIL_Y + 1.55), 1.0, order=8),
        prop("tree3", "tree", 53.6, r(behind + 0.9), 0.75),
        prop("signal", "signal", 51.9, r(RAIL_Y + 0.9), 0.8, order=9, atlas="delivery"),
    ]
    return objs


def buttons():
    """Home, the depot, replay and rate wait above the station and fly in to it; rate also
    sends a grown-up to the store page behind the parental gate."""
    objs = []
    for name, x, atlas, extra in (("home", 50.74, "common", None), ("depot", 52.3, "depot_ui", None),
                                  ("replay", 51.54, "common", None), ("rate", 50.0, "common", "RateUs")):
        b = {"target": "final_scene", "method": name}
        if extra:
            b["also"] = [{"target": "MobAdsNetwork", "method": extra}]
        objs.append({"name": name, "position": [x, BUTTONS_WAIT_Y], "sprite": {"atlas": atlas, "frame": name, "order": 85},
                     "collider": {"size": [1.1, 1.1]}, "button": b})
    return objs


objects = camera_and_background()
objects.append({"name": "final_scene", "behaviours": [{"type": "final_scene"}]})
objects.append({"name": "train_sound", "audio": {"clip": "train", "loop": True, "volume": 0.8}})
objects += landscape()
objects += track()
objects += train()
objects += buttons()
objects += level_end((50.8, 0.2))
objects += clicks()
# The departing train and wagons in the chosen colours (final_scene).
# The scenery the camera passes, each group on pages of its own uploaded as it comes into view.
PASSING = [["finale_land/lake", "finale_land/boat"], ["finale_land/bridge"], ["finale_land/station"]]
write(9, objects, ["finale/bogie%d" % i for i in range(1, 5)] + ["finale/train%d" % i for i in range(1, 5)],
      frames_in_passing=PASSING)
