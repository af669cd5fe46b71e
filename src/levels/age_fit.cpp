#include "levels/age_fit.h"

#include <algorithm>
#include <string>

#include "levels/drag.h"
#include "platform/base/short_name.h"
#include "platform/core/world.h"
#include "state/age_group.h"
#include "state/scene_list.h"

namespace {

// A build level's "6+" row: the child places every part the scene's order holds.
constexpr int kWholeTray = 1 << 20;

struct LevelFit {
    int level;
    AgeFit by_group[kAgeGroups];  // 6+, 4-5, 2-3
};
const LevelFit kFits[] = {
    {scenes::train_delivery, {{3, 0, 2}, {2, 0.3f, 2.6f}, {1, 0.6f, 3.2f}}},
    {scenes::parts, {{12, 0, 2}, {8, 0.3f, 2.6f}, {5, 0.6f, 3.2f}}},
    {scenes::bogie_build, {{kWholeTray, 0, 1}, {10, 0.2f, 1.3f}, {5, 0.4f, 1.6f}}},
    {scenes::train_fix, {{kWholeTray, 0, 1}, {10, 0.2f, 1.3f}, {5, 0.4f, 1.6f}}},
    {scenes::engine_fix, {{kWholeTray, 0, 1}, {5, 0.2f, 1.3f}, {3, 0.4f, 1.6f}}},
};

}  // namespace

const AgeFit& age_fit(const eng::World& world, int level) {
    const int group = static_cast<int>(age_group(world.settings()));
    for (const LevelFit& f : kFits)
        if (f.level == level) return f.by_group[group];
    return kFits[0].by_group[0];  // not a level: nothing reads it
}

int place_spared_parts(eng::World& world, int level, std::span<const std::string> order) {
    const int parts = static_cast<int>(order.size());
    const int spared = std::clamp(parts - age_fit(world, level).placements, 0, parts - 1);
    for (int i = 0; i < spared; ++i) {
        eng::Object* part = world.find(order[i]);
        eng::Object* slot = world.find(eng::ShortName() << order[i] << "a");
        if (part && slot) Drag::place_in_slot(world, *part, *slot);
    }
    return spared;
}
