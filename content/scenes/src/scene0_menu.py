"""Scene 0: the maker's logo, the main menu with its privacy panel, the exit dialog, and the
objects that survive every scene load (the ads manager and the music).

The menu waits out of sight to the right ("MainMenu" at x 18, beyond a 21:9 screen's edge
with its background) until the logo slides it in; its title and "Play" wait inside it
(title at scale 0, "Play" below the view of screens down to 5:4) for the entrance. The exit dialog rests at
(10, 0, 0): narrow enough to stay hidden there on screens up to 21:9.
"""
from common import SUN_X, SUN_Y, clicks, frame_size, r, write

# The ads network's published test units; a store build sets the app's own units here.
TEST_BANNER = "ca-app-pub-3940256099942544/6300978111"
TEST_REWARDED = "ca-app-pub-3940256099942544/5224354917"
TEST_INTERSTITIALS = ["ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/8691691433"]
PACKAGE_NAME = "org.toytrain.workshop"

MENU_AWAY = 18          # where the menu waits, x
WORDS = [("Tarvo", "logo_tarvo"), ("Wimble", "logo_wimble"), ("Quessa", "logo_quessa")]
WORDS_Y, WORD_GAP = -1.15, 0.3
COVER = [17.6, 9.6]     # covers 21:9 wide and 5:4 tall
INK = [0.17, 0.18, 0.26, 1]



def surviving_objects():
    return [
        {"name": "MobAdsNetwork", "behaviours": [{
            "type": "MobAdsNetwork",
            "BannerID": TEST_BANNER,
            "RewardedVideoId": TEST_REWARDED,
            "PackageName": PACKAGE_NAME,
            "InterstitialIds": TEST_INTERSTITIALS,
            "bannerUsed": True,
            "intersitialUsed": True,
            "rewardedAdUsed": True,
        }]},
        {"name": "bg_sound", "audio": {"clip": "bg_sound", "loop": True, "volume": 0.45},
         "behaviours": [{"type": "BgSoundController"}]},
    ]


def sprite(name, frame, at, order, atlas="menu", parent=None, **extra):
    o = {"name": name, "position": [r(v) for v in at], "sprite": {"atlas": atlas, "frame": frame, "order": order}}
    if parent:
        o["parent"] = parent
    o.update(extra)
    return o


def button(name, frame, at, order, target, method, size, parent=None, enabled=True):
    o = sprite(name, frame, at, order, parent=parent, collider={"size": [size, size]},
               button={"target": target, "method": method})
    if not enabled:
        o["button"]["enabled"] = False
    return o


def logo():
    objs = [
        {"name": "Logo", "behaviours": [{"type": "Logo"}]},
        {"name": "logo_bg", "position": [0, 0, 8],
         "sprite": {"atlas": "common", "frame": "white", "size": COVER, "tint": [1, 0.97, 0.9, 1], "order": 0}},
        sprite("logo_glow", "logo_glow", (0, 0.95), 1, scale=1.15),
        {"name": "HatAnim", "position": [0, 1.0], "sprite": {"atlas": "menu", "frame": "hat_0", "order": 5},
         "animator": {"clips": [{"name": "hat", "frames": ["hat_%d" % i for i in range(12)], "fps": 12, "loop": False}],
                      "default": "hat", "play_on_start": False}},
    ]
    # In reading order, side by side and centred, each popping up from a fifth of its size.
    words = [(name, frame, frame_size("menu", frame)[0]) for name, frame in WORDS]
    x = -(sum(w for _, _, w in words) + WORD_GAP * (len(words) - 1)) / 2
    for name, frame, w in words:
        objs.append(sprite(name, frame, (x + w / 2, WORDS_Y), 6, scale=[0.2, 0.2, 1]))
        x += w + WORD_GAP
    return objs


def menu():
    objs = [
        {"name": "MainMenu", "position": [MENU_AWAY, 0, 0]},
        {"name": "menu_bg", "parent": "MainMenu", "position": [0, 0, 5], "scale": 1.15,
         "sprite": {"atlas": "bg", "frame": "bg", "order": 20}},
        {"name": "menu_sun", "parent": "MainMenu", "position": [r(SUN_X * 1.15), r(SUN_Y * 1.15), 5], "scale": 1.15,
         "sprite": {"atlas": "bg_sun", "frame": "sun", "order": 20}},
        {"name": "MenuObj", "parent": "MainMenu", "behaviours": [{"type": "mainmenu", "privacyBtnCheck": "privacy_panel"}]},
        sprite("title", "title", (0, 0.75), 30, parent="MainMenu", scale=[0, 0, 1]),
        button("Play", "play", (-0.2, -5.8), 32, "MenuObj", "play", 1.8, parent="MainMenu", enabled=False),
        sprite("hand", "hand", (1.0, -0.75), 33, parent="Play", behaviours=[{"type": "ArrowEffect"}]),
        # The depot, where the child's finished trains stand: it waits beside "Play" and comes
        # in just after it.
        sprite("depot", "depot", (2.95, -5.8), 32, atlas="depot_ui", parent="MainMenu",
               collider={"size": [1.3, 1.3]}, button={"target": "MenuObj", "method": "depot", "enabled": False}),
        button("privacybtn", "privacy", (-4.85, -2.45), 32, "MenuObj", "privacyBtn", 1.15, parent="MainMenu",
               enabled=False),
        # The parents' corner, behind the parental gate: a grown-up and a child on a slate
        # button, in the corner across from the privacy shield.
        sprite("parents", "parents", (4.85, -2.45), 32, parent="MainMenu",
               collider={"size": [1.15, 1.15]}, button={"target": "parents", "method": "open"},
               behaviours=[{"type": "ParentsCorner"}]),
    ]
    objs += clicks()
    return objs


def privacy_panel():
    """Shown on a first start, over everything of the menu; its veil takes every tap but OK's."""
    p = "privacy_panel"
    # The veil dims and takes taps on the whole screen of every shape, the upright phone's
    # margins above and below the menu's band (where Play and the depot button rest) too.
    veil = [40, 40]
    return [
        {"name": p, "parent": "MainMenu", "position": [0, 0, -1],
         "sprite": {"atlas": "common", "frame": "white", "size": veil, "tint": [0.1, 0.12, 0.22, 0.6], "order": 150},
         "collider": {"size": veil}},
        {"name": "privacy_card", "parent": p, "position": [0, -0.15],
         "sprite": {"atlas": "common", "frame": "panel", "size": [8.6, 4.9], "order": 151}},
        sprite("privacy_badge", "privacy", (-3.5, 1.72), 152, parent=p, scale=0.75),
        # Their words come from the game's table (src/texts/texts.json), in the device's language.
        {"name": "privacy_title", "parent": p, "position": [0, 1.72],
         "text": {"id": "for_grown_ups", "height": 0.38, "color": INK, "order": 152, "box": [6.0, 0.5]}},
        {"name": "privacy_text", "parent": p, "position": [0, 0.13],
         "text": {"id": "privacy_body", "height": 0.2, "color": INK, "order": 152, "box": [7.9, 2.5]}},
        button("privacy_ok", "ok", (0, -1.85), 153, "MenuObj", "okBtn", 1.3, parent=p),
    ]


def exit_dialog():
    """The moon says "time to stop" to a child; the question above it says it to a grown-up."""
    size = [4.4, 4.1]
    return [
        # Dims the menu while the dialog is open (ExitDialog sets its alpha as it slides); on
        # the camera and wide enough for any screen.
        {"name": "exit_dim", "parent": "Main Camera", "position": [0, 0, 10],
         "sprite": {"atlas": "common", "frame": "white", "size": [60, 30], "tint": [0.1, 0.12, 0.2, 0], "order": 159}},
        {"name": "ExitDialog", "position": [10, 0, 0],
         "sprite": {"atlas": "common", "frame": "panel", "size": size, "order": 160},
         "collider": {"size": size}, "behaviours": [{"type": "ExitDialog"}]},
        {"name": "exit_question", "parent": "ExitDialog", "position": [0, 1.6],
         "text": {"id": "exit_question", "height": 0.34, "color": INK, "order": 161, "box": [4.0, 0.45]}},
        sprite("exit_picture", "moon", (0, 0.55), 161, parent="ExitDialog"),
        button("exit_yes", "exit_yes", (-1.05, -1.05), 162, "ExitDialog", "BtnYes", 1.3, parent="ExitDialog"),
        button("exit_no", "exit_no", (1.05, -1.05), 162, "ExitDialog", "BtnNo", 1.3, parent="ExitDialog"),
    ]


def objects():
    camera = {"name": "Main Camera", "position": [0, 0, -10], "camera": {"half_height": 3.2, "clear": [1, 0.97, 0.9]}}
    return [camera] + surviving_objects() + logo() + menu() + privacy_panel() + exit_dialog()


def logo_frames():
    """The frames the logo shows, in two lists: those its first frame draws (the backdrop, the
    glow, the hat's first frame and the words, popping up from a fifth of their size), and those
    of the hat's trick, which plays once the words are up. The browser starts the game on the
    first list's pages alone and fetches the second's right behind them (the hat waits for them
    if it must), then the menu's while the logo plays (the menu slides in once they are here)."""
    first, later = [], []
    for o in logo():
        if "sprite" in o:
            atlas = o["sprite"]["atlas"]
            clips = o.get("animator", {}).get("clips", [])
            first.append(atlas + "/" + o["sprite"]["frame"])
            later += [atlas + "/" + f for c in clips for f in c["frames"]]
    unique = lambda names: list(dict.fromkeys(names))
    first = unique(first)
    return first, [f for f in unique(later) if f not in first]


if __name__ == "__main__":
    # The adverts, the parental gate and the rating prompt are built by code over any scene, and
    # so is the hint guide's hand (src/game/hint_guide.cpp).
    write(0, objects(), frames_by_survivors=["common/panel", "common/star_big", "common/white", "common/hand"],
          frames_first=logo_frames()[0], frames_next=logo_frames()[1])
