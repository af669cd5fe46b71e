#include "state/scene_list.h"

namespace scenes {

std::string file_name(int build_index) { return "scenes/" + std::to_string(build_index) + ".json"; }

}  // namespace scenes
