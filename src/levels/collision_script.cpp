#include "levels/collision_script.h"

#include <cstdio>
#include <string>

#include "platform/base/log.h"
#include "platform/core/object.h"
#include "state/scene_list.h"

namespace {

// The two levels' differences. The train delivery level cheers greens and blacks from the
// first three voices only.
const DeliveryKind kCargo[] = {{"yellows", nullptr, 7}, {"greens", nullptr, 3}, {"blacks", nullptr, 3},
                               {"reds", nullptr, 7}};
const DeliveryKind kWagonParts[] = {{"yellows", nullptr, 7}, {"greens", nullptr, 7},      {"blacks", nullptr, 7},
                                    {"reds", nullptr, 7},    {nullptr, "common_item1", 7}, {nullptr, "common_item2", 7}};
const DeliveryVariant kTrainDelivery{kCargo, "scene1_train", false, "delivered", scenes::train_delivery};
const DeliveryVariant kPartsLevel{kWagonParts, "scene2_parts", true, nullptr, scenes::parts};

std::string vector_text(eng::Vec3 v) {
    char buf[96];
    // Text too long for the buffer is cut short, not written past its end.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

CollisionScript::CollisionScript() : Delivery(kTrainDelivery) {}
s2_collision::s2_collision() : Delivery(kPartsLevel) {}

void CollisionScript::on_every_frame() {
    if (!Yes) return;
    eng::log().debug("position :" + vector_text(object().position()));
    eng::log().debug("Local Position :" + vector_text(object().local_position()));
}
