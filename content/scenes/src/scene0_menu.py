"""Scene 0: the objects that survive every scene load, the ads manager and the music.

The logo and the menu join them in this scene; `surviving_objects()` is what they keep.
"""
from common import write

# The ads network's published test units; a store build sets the app's own units here.
TEST_BANNER = "ca-app-pub-3940256099942544/6300978111"
TEST_REWARDED = "ca-app-pub-3940256099942544/5224354917"
TEST_INTERSTITIALS = ["ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/8691691433"]
PACKAGE_NAME = "org.toytrain.workshop"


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


if __name__ == "__main__":
    write(0, surviving_objects())
