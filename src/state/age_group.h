// The child's age group, chosen by a grown-up in the parents' corner and kept in the settings
// store. The levels fit their tasks to it (levels/age_fit.h); absent, it reads as "6+", which
// plays every level as it was first made.
#pragma once

namespace eng {
class Settings;
}

enum class AgeGroup { six_plus = 0, four_five = 1, two_three = 2 };
inline constexpr int kAgeGroups = 3;
inline constexpr const char* kAgeGroupKey = "AgeGroup";  // 0 "6+", 1 "4-5", 2 "2-3"

AgeGroup age_group(const eng::Settings& settings);
void set_age_group(eng::Settings& settings, AgeGroup group);
// "6+", "4-5", "2-3": the same in every language.
const char* age_group_label(AgeGroup group);
// The corner's button goes round them from the youngest: "2-3", "4-5", "6+", "2-3", ...
AgeGroup next_age_group(AgeGroup group);
