// The keys the game stores, and the values each may hold when read back: "ConsentSet" is
// 1 (the privacy panel's OK) or 0 (declined); "PrivacyPanelShownOnce" is only ever 1; the three
// sound switches are 1 (off) or 0 (on); the child's age group is 0 to 2 (state/age_group.h).
#pragma once

#include <vector>

#include "platform/base/settings.h"
#include "state/age_group.h"
#include "state/sound_switches.h"

namespace stored {

inline std::vector<eng::SettingsRule> setting_rules() {
    return {{"ConsentSet", 0, 1},
            {"PrivacyPanelShownOnce", 1, 1},
            {sound_switches::kMusicOffKey, 0, 1},
            {sound_switches::kSoundsOffKey, 0, 1},
            {sound_switches::kVoiceOffKey, 0, 1},
            {kAgeGroupKey, 0, kAgeGroups - 1}};
}

}  // namespace stored
