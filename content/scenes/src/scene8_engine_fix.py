"""Scene 8, the engine fix level: the engine stands on the right, parts slide in from the
left to the offer spot on the tray, and each goes into its place on the engine."""
from common import *

L = layout("enginefix")
ENGINE_AT = (1.55, 0.45)
OFFER = (-2.4, -1.48)
PART_START_X = -9.0           # out of sight even at 21:9 (half width 7.47)

# part name -> the layout entry whose place it fills (by its yellow frame), in the order the
# parts go in: the level reads this order from its "parts".
PARTS = {
    "common1": ("common1", "common1"),
    "common2": ("common2", "common2"),
    "common3": ("common3", "common3"),
    "part1": ("4", "yellow4"),
    "part2": ("5", "yellow5"),
    "part3": ("3", "yellow3"),
    "part4": ("2", "yellow2"),
}


def collider(frame):
    w, h = frame_size("enginefix", frame)
    return {"size": [r(max(w, FINGER)), r(max(h, FINGER))]}


objects = camera_and_background()
objects.append({"name": "scene5_enginefix", "behaviours": [{"type": "scene5_enginefix", "parts": list(PARTS)}]})
objects.append({"name": "engine", "position": [ENGINE_AT[0], ENGINE_AT[1]]})
body_w, body_h = frame_size("enginefix", "yellow1")
objects.append(backdrop_board("engine_board", (-body_w / 2, -body_h / 2), (body_w / 2, body_h / 2), 10, parent="engine"))
objects.append({"name": "track1", "parent": "engine", "position": L["track"]["offset"],
                "sprite": {"atlas": "enginefix", "frame": "track1_0", "order": 20},
                "animator": {"clips": [{"name": "run", "frames": L["track"]["frames"], "fps": 14, "loop": True}],
                             "default": "run", "play_on_start": True}})
objects.append({"name": "common", "parent": "engine",
                "sprite": {"atlas": "enginefix", "frame": "yellow1", "order": 22}})
for i, g in enumerate(L["gears"], start=1):
    objects.append({"name": "gear%d" % i, "parent": "engine", "position": g["offset"],
                    "sprite": {"atlas": "enginefix", "frame": g["frame"], "order": 24}})
for name, (key, frame) in PARTS.items():
    objects.append({"name": name + "a", "parent": "engine", "position": L["parts"][key]["offset"],
                    "sprite": {"atlas": "enginefix", "frame": frame, "order": 26, "tint": [1, 1, 1, 0]}})
# The tray stands in front of the part on offer, its top edge where the flattest part (the
# cab roof, 0.41 tall) has its underside: every part sits in it, none floats above it.
roof_h = frame_size("enginefix", "yellow2")[1]
tray_h = frame_size("enginefix", "tray")[1]
objects.append({"name": "tray", "position": [OFFER[0], r(OFFER[1] - roof_h / 2 - tray_h / 2), 1],
                "sprite": {"atlas": "enginefix", "frame": "tray", "order": 46}})
for name, (key, frame) in PARTS.items():
    objects.append({"name": name, "tag": "items", "position": [PART_START_X, OFFER[1]],
                    "sprite": {"atlas": "enginefix", "frame": frame, "order": 45}, "collider": collider(frame)})
# Where the level brings each part for the child to take: in the tray.
objects.append({"name": "offer", "position": [OFFER[0], OFFER[1]]})
objects.append({"name": "new"})
objects += celebration(stars_at=(ENGINE_AT[0], ENGINE_AT[1] + 0.3), end_stars_at=(ENGINE_AT[0], ENGINE_AT[1]))
objects.append(next_button((4.16, NEXT_WAITING_Y), "scene5_enginefix"))
# The engine's colour dressing (scene5_enginefix).
write(8, objects, ["enginefix/%s%d" % (c, i) for c in COLOURS for i in range(1, 6)])
