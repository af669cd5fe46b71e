"""Scene 10, the depot: a bright engine shed where every engine and wagon the child has
finished stands in its colours, newest first, two tracks high, one stall after another along
the shed ("shed" scrolls sideways with a drag). A build is the finale's engine and wagon at
half size, coupled as the finale couples them.

The code fills "build1" (the newest) to "build30" column by column: build 2k-1 on the upper
gallery and 2k below it, in stall k. An empty shed shows a faded pair where the first would
stand and the menu's Play button with its pointing hand, which starts a round. Home (and
Back) goes to the menu.

The controller reads the stalls' plan from its fields and each build's height from where this
script stands it; the frames it dresses the builds in are its own table, read below.
"""
from common import CONTENT, game_strings, layout, r, write

FL = layout("finale")
E, W = FL["engine"], FL["wagon"]
SCALE = 0.5
GAP = 0.08                     # between engine and wagon (unscaled), as in the finale
BAY = 5.0                      # one stall: a bay of the back wall
FIRST_STALL_X = -3.0           # the centre of stall 1
RAILS = (0.45, -2.35)          # rail tops of the upper gallery and of the floor track
STALLS = 15                    # 30 builds, two to a stall
BAYS_LEFT, BAYS_RIGHT = 1, 2   # wall beyond the stalls, for 21:9 screens and the overscroll
WALL_CLEAR = [0.969, 0.902, 0.737]  # the wall's colour carries on above a bay on tall screens
FLOOR = [0.847, 0.796, 0.682, 1]
ORIGIN_ABOVE_RAIL = -SCALE * E["rail_top"]   # the engine's centre above its rail
PAIR_SHIFT = 1.25              # the pair's middle is this far left of the engine's centre
BUILDS = 30
ENGINE_FRAMES = game_strings("depot/depot_scene.cpp", "kEngineFrames")   # yellow, green, black, red
WAGON_FRAMES = game_strings("depot/depot_scene.cpp", "kWagonFrames")


def stall_x(k):
    return FIRST_STALL_X + (k - 1) * BAY


def pair(name, at, order, parent, tint=None, active=True):
    """An engine and its wagon, coupled, with their wheels: the engine's centre at `at`."""
    def sprite(frame, o):
        s = {"atlas": "finale", "frame": frame, "order": order + o}
        if tint:
            s["tint"] = tint
        return s

    objs = [{"name": name, "parent": parent, "position": [r(at[0]), r(at[1])], "scale": SCALE}]
    if not active:
        objs[0]["active"] = False
    objs.append({"name": name + "_engine", "parent": name, "position": [0, -0.04], "sprite": sprite("train3", 2)})
    wheel = 1
    for x, y in E["wheels"]:
        objs.append({"name": "%s_wheel%d" % (name, wheel), "parent": name, "position": [x, y],
                     "sprite": sprite("tire_big", 3)})
        wheel += 1
    wx = -E["size"][0] / 2 - GAP - W["size"][0] / 2
    wagon_y = r(E["rail_top"] - W["rail_top"])
    objs.append({"name": name + "_wagon", "parent": name, "position": [r(wx), wagon_y], "sprite": sprite("bogie2", 0)})
    for x, y in W["wheels"]:
        objs.append({"name": "%s_wheel%d" % (name, wheel), "parent": name, "position": [r(wx + x), r(wagon_y + y)],
                     "sprite": sprite("tire", 1)})
        wheel += 1
    return objs


def shed():
    objs = [{"name": "shed", "position": [0, 0, 0]}]
    for k in range(1 - BAYS_LEFT, STALLS + BAYS_RIGHT + 1):
        n = k + BAYS_LEFT
        objs.append({"name": "bay%d" % n, "parent": "shed", "position": [r(stall_x(k)), 0, 5],
                     "sprite": {"atlas": "depot", "frame": "bay", "order": 0}})
        objs.append({"name": "bay_top%d" % n, "parent": "shed", "position": [r(stall_x(k)), 3.6 + 4.6 - 0.02, 5],
                     "sprite": {"atlas": "depot_top", "frame": "bay_top", "order": 0}})
        for row, rail in enumerate(RAILS):
            objs.append({"name": "beam%d_%d" % (n, row + 1), "parent": "shed", "position": [r(stall_x(k)), r(rail - 0.22), 4],
                         "sprite": {"atlas": "depot", "frame": "beam", "order": 10 + 2 * row}})
    for b in range(1, BUILDS + 1):
        k, row = (b + 1) // 2, (b + 1) % 2
        at = (stall_x(k) + PAIR_SHIFT, RAILS[row] + ORIGIN_ABOVE_RAIL)
        # The lower track is in front of the upper gallery's trains.
        objs += pair("build%d" % b, at, 20 + 10 * row, "shed", active=False)
    return objs


def empty_shed():
    """A faded pair where the first build will stand, and Play with its pointing hand."""
    objs = [{"name": "empty_shed", "parent": "Main Camera", "position": [0, 0, 10], "active": False}]
    at = (stall_x(1) + PAIR_SHIFT, RAILS[0] + ORIGIN_ABOVE_RAIL)
    objs += pair("ghost", at, 20, "empty_shed", tint=[1, 1, 1, 0.35])
    objs.append({"name": "depot_play", "parent": "empty_shed", "position": [1.9, -1.25],
                 "sprite": {"atlas": "menu", "frame": "play", "order": 86},
                 "collider": {"size": [1.8, 1.8]}, "button": {"target": "depot_scene", "method": "play"},
                 "behaviours": [{"type": "ScaleBtnEffect"}]})
    objs.append({"name": "depot_hand", "parent": "depot_play", "position": [1.0, -0.75],
                 "sprite": {"atlas": "common", "frame": "hand", "order": 87}, "behaviours": [{"type": "ArrowEffect"}]})
    return objs


def objects():
    objs = [
        {"name": "Main Camera", "position": [0, 0, -10], "camera": {"half_height": 3.2, "clear": WALL_CLEAR}},
        # Below the bays on tall screens: the floor carries on.
        {"name": "depot_floor", "parent": "Main Camera", "position": [0, -9.55, 14.95],
         "sprite": {"atlas": "common", "frame": "white", "size": [40, 12], "tint": FLOOR, "order": 0}},
        # The controller takes every touch the buttons do not: drags scroll, taps toot.
        {"name": "depot_scene", "parent": "Main Camera", "position": [0, 0, 12], "collider": {"size": [60, 40]},
         "behaviours": [{"type": "depot_scene", "stall": BAY, "first_stall_x": FIRST_STALL_X}]},
        {"name": "depot_home", "parent": "Main Camera", "position": [-4.95, 2.55, 10],
         "sprite": {"atlas": "common", "frame": "home", "order": 88},
         "collider": {"size": [1.15, 1.15]}, "button": {"target": "depot_scene", "method": "home"}},
        {"name": "stars", "position": [0, 0],
         "particles": {"atlas": "common", "frame": "star", "burst": 30, "lifetime": 1.2, "speed": [2.5, 6],
                       "gravity": -6, "size": [0.5, 0.2], "spin": 300, "order": 72}},
    ]
    return objs + shed() + empty_shed()


if __name__ == "__main__":
    # The builds are dressed in their colours by the code.
    write(10, objects(), ["finale/" + f for f in ENGINE_FRAMES + WAGON_FRAMES])
