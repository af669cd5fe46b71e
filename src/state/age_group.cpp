#include "state/age_group.h"

#include "platform/base/settings.h"

AgeGroup age_group(const eng::Settings& settings) {
    const int v = settings.get(kAgeGroupKey);
    return v >= 0 && v < kAgeGroups ? static_cast<AgeGroup>(v) : AgeGroup::six_plus;
}

void set_age_group(eng::Settings& settings, AgeGroup group) { settings.set(kAgeGroupKey, static_cast<int>(group)); }

const char* age_group_label(AgeGroup group) {
    switch (group) {
        case AgeGroup::two_three: return "2-3";
        case AgeGroup::four_five: return "4-5";
        case AgeGroup::six_plus: break;
    }
    return "6+";
}

AgeGroup next_age_group(AgeGroup group) {
    switch (group) {
        case AgeGroup::two_three: return AgeGroup::four_five;
        case AgeGroup::four_five: return AgeGroup::six_plus;
        case AgeGroup::six_plus: break;
    }
    return AgeGroup::two_three;
}
