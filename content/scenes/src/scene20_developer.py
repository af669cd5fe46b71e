"""Scene 20, outside the play-through: the consent gate and the advert test panel.

Reached with `toytrain --scene 20`; scene 0 runs one frame first, so the ads manager exists.
"""
from common import camera_and_background, r, write

INK = [0.17, 0.18, 0.26, 1]
WHITE = [1, 1, 1, 1]
BLUE = [0.26, 0.52, 0.96, 1]
GREEN = [0.23, 0.70, 0.45, 1]
RED = [0.91, 0.28, 0.33, 1]
GREY = [0.55, 0.58, 0.66, 1]
YELLOW = [0.98, 0.78, 0.05, 1]


def text(name, value, at, height, order, color=INK, parent=None, align=0.5):
    o = {"name": name, "position": [r(at[0]), r(at[1])],
         "text": {"value": value, "height": height, "align": align, "color": color, "order": order}}
    if parent:
        o["parent"] = parent
    return o


def button(name, label, at, size, target, method, order, tint, parent=None):
    b = {"name": name, "position": [r(at[0]), r(at[1])],
         "sprite": {"atlas": "common", "frame": "panel", "size": list(size), "tint": tint, "order": order},
         "collider": {"size": list(size)},
         "button": {"target": target, "method": method}}
    if parent:
        b["parent"] = parent
    label_o = text(name + "_label", label, (0, -size[1] * 0.05), round(size[1] * 0.42, 3), order + 1, WHITE, parent=name)
    return [b, label_o]


def card(name, at, size, order, parent=None, tint=WHITE):
    o = {"name": name, "position": [r(at[0]), r(at[1])],
         "sprite": {"atlas": "common", "frame": "panel", "size": list(size), "tint": tint, "order": order}}
    if parent:
        o["parent"] = parent
    return o


objects = camera_and_background()
objects.append({"name": "AdsMediation", "behaviours": [{"type": "AdsMediation"}]})
objects.append(text("title", "Developer: adverts, consent and rating", (0, 2.05), 0.4, 60))

# The advert test panel: one button per ads manager operation and the two counters.
objects.append({"name": "AdsTestPanel", "behaviours": [{"type": "AdsCallingScript",
                                                        "successCount": "successCount", "failCOunt": "failCount"}]})
objects.append(card("test_card", (-2.75, -0.45), (5.0, 4.5), 50))
objects.append(text("test_heading", "Ads manager", (-2.75, 1.4), 0.34, 60))
TESTS = [("btn_init", "Initialise ads", "InitializeAds"), ("btn_banner", "Show banner", "ShowBanner"),
         ("btn_hide", "Hide banner", "HideBanner"), ("btn_inter", "Show interstitial", "ShowIntersitial"),
         ("btn_rewarded", "Show rewarded", "ShowRewardedAd")]
for i, (name, label, method) in enumerate(TESTS):
    objects += button(name, label, (-2.75, 0.78 - i * 0.68), (3.6, 0.56), "AdsTestPanel", method, 62, BLUE)
objects.append(text("success_label", "Rewards:", (-3.55, -2.42), 0.3, 60))
objects.append(text("successCount", "0", (-2.6, -2.42), 0.34, 60, GREEN))
objects.append(text("fail_label", "Failures:", (-1.75, -2.42), 0.3, 60))
objects.append(text("failCount", "0", (-0.8, -2.42), 0.34, 60, RED))

# Rating, the store link behind its parental gate, and the consent again.
objects.append({"name": "DeveloperTools", "behaviours": [{"type": "DeveloperTools", "status": "status"}]})
objects.append(card("tools_card", (2.75, -0.45), (5.0, 4.5), 50))
objects.append(text("tools_heading", "Rating and consent", (2.75, 1.4), 0.34, 60))
TOOLS = [("btn_rate", "Rate us (grown-ups)", "DeveloperTools", "RateUs"),
         ("btn_prompt", "Rating prompt", "DeveloperTools", "ShowRatingPrompt"),
         ("btn_event", "Count rating event", "DeveloperTools", "CountRatingEvent"),
         ("btn_privacy", "Privacy policy", "ConsentGate", "ShowPrivacy"),
         ("btn_forget", "Forget consent", "DeveloperTools", "ForgetConsent")]
for i, (name, label, target, method) in enumerate(TOOLS):
    objects += button(name, label, (2.75, 0.78 - i * 0.68), (3.6, 0.56), target, method, 62, GREY if i > 2 else GREEN)
objects.append(text("status", "", (0, -2.95), 0.26, 60))

# The consent gate: the panel is shown on the first start only (until answered).
objects.append({"name": "ConsentGate", "behaviours": [{"type": "ConcentAndPolicy",
                                                       "consentPanel": "ConsentPanel", "privacyPanel": "PrivacyPanel"}]})
objects.append({"name": "ConsentPanel", "active": False, "position": [0, 0, -1],
                "sprite": {"atlas": "common", "frame": "white", "size": [16, 8], "tint": [0.1, 0.12, 0.2, 0.72],
                           "order": 100},
                "collider": {"size": [16, 8]}, "behaviours": [{"type": "CoverView"}]})
objects.append(card("consent_card", (0, -0.2), (7.6, 4.2), 101, parent="ConsentPanel"))
objects.append(text("consent_title", "Adverts in this game", (0, 1.35), 0.42, 102, parent="ConsentPanel"))
objects.append(text("consent_text1", "This free game shows adverts. May they be", (0, 0.7), 0.3, 102,
                    parent="ConsentPanel"))
objects.append(text("consent_text2", "chosen for you (personalised)?", (0, 0.3), 0.3, 102, parent="ConsentPanel"))
objects += button("consent_accept", "Accept", (-1.7, -0.75), (2.6, 0.7), "ConsentGate", "Accept", 103, GREEN,
                  parent="ConsentPanel")
objects += button("consent_decline", "Decline", (1.7, -0.75), (2.6, 0.7), "ConsentGate", "Decline", 103, GREY,
                  parent="ConsentPanel")
objects += button("consent_privacy", "Privacy policy", (0, -1.65), (3.0, 0.5), "ConsentGate", "ShowPrivacy", 103,
                  BLUE, parent="ConsentPanel")

objects.append({"name": "PrivacyPanel", "active": False, "position": [0, 0, -2],
                "sprite": {"atlas": "common", "frame": "white", "size": [16, 8], "tint": [0.1, 0.12, 0.2, 0.6],
                           "order": 110},
                "collider": {"size": [16, 8]}, "behaviours": [{"type": "CoverView"}]})
objects.append(card("privacy_card", (0, -0.2), (8.4, 4.4), 111, parent="PrivacyPanel"))
objects.append(text("privacy_title", "Privacy policy", (0, 1.45), 0.42, 112, parent="PrivacyPanel"))
POLICY = ["The game keeps a few settings on this device only:",
          "this answer, and when to ask for a rating.",
          "The advert network may use the device's advertising id;",
          "with Decline it shows non-personalised adverts only."]
for i, line in enumerate(POLICY):
    objects.append(text("privacy_line%d" % (i + 1), line, (0, 0.8 - i * 0.42), 0.26, 112, parent="PrivacyPanel"))
objects += button("privacy_ok", "OK", (0, -1.6), (2.2, 0.66), "ConsentGate", "PrivacyOkay", 113, GREEN,
                  parent="PrivacyPanel")

write(20, objects)
