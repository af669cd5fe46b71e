// The two keys the game stores, and the values each may hold when read back: "ConsentSet" is
// 1 (personalised adverts accepted) or 0 (declined); "PrivacyPanelShownOnce" is only ever 1.
#pragma once

#include <vector>

#include "platform/base/settings.h"

namespace stored {

inline std::vector<eng::SettingsRule> setting_rules() {
    return {{"ConsentSet", 0, 1}, {"PrivacyPanelShownOnce", 1, 1}};
}

}  // namespace stored
