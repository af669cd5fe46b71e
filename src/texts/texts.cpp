#include "texts/texts.h"

#include <string>

namespace texts {

namespace {
Language current = Language::en;
}

void set_language(Language language) { current = language; }
Language language() { return current; }

const char* get(Id id, Language language) {
    return detail::kWords[static_cast<int>(id)][static_cast<int>(language)];
}
const char* get(Id id) { return get(id, current); }

std::optional<Id> id_named(std::string_view name) {
    for (int i = 0; i < kIdCount; ++i)
        if (name == detail::kIdNames[i]) return static_cast<Id>(i);
    return std::nullopt;
}

const char* find(std::string_view name) {
    const auto id = id_named(name);
    return id ? get(*id) : nullptr;
}

const char* name_of(Id id) { return detail::kIdNames[static_cast<int>(id)]; }

std::string fill(Id id, std::string_view key, std::string_view value) {
    std::string text = get(id);
    const std::string hole = "{" + std::string(key) + "}";
    for (std::size_t at = text.find(hole); at != std::string::npos; at = text.find(hole, at + value.size()))
        text.replace(at, hole.size(), value);
    return text;
}

}  // namespace texts
