// Scene files: one JSON file per scene naming every object with its parent, tag, transform,
// components and behaviours. Loading checks everything it can before the scene runs; a bad
// file is one error naming the file, the object and the field, and leaves nothing behind.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/registry.h"

namespace eng {

class ClipLibrary;
class World;

// No scene file is larger: anything that is is refused unread.
inline constexpr std::size_t max_scene_file_bytes = 4 << 20;
// A scene is a few hundred objects a few levels deep, and its longest text (a name, a frame
// list) a few hundred bytes: the parse stops at the first value beyond these, so no hostile
// file costs more than a linear read of its bytes.
inline constexpr std::size_t max_scene_objects = 10000;
inline constexpr int max_scene_nesting = 32;
inline constexpr std::size_t max_scene_string_bytes = 4096;

struct SceneLoadResult {
    bool ok = false;
    std::string error;  // "<file>: object \"<name>\": <field>: <what is wrong>"
};

struct SceneLoadOptions {
    const Registry* registry = nullptr;
    const ClipLibrary* clips = nullptr;  // when set, audio clips must exist in it
};

// Builds the objects of `path` into `world`.
SceneLoadResult load_scene_file(World& world, const std::string& path, const SceneLoadOptions& options);
// The same from text (tests, fixtures); `label` names the source in errors.
SceneLoadResult load_scene_text(World& world, const std::string& text, const std::string& label,
                                const SceneLoadOptions& options);

}  // namespace eng
