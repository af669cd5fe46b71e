#include "texts/language.h"

#include <cctype>

namespace texts {

std::optional<Language> language_from_code(std::string_view code) {
    for (int i = 0; i < kLanguageCount; ++i)
        if (code == kLanguageCodes[i]) return static_cast<Language>(i);
    return std::nullopt;
}

// The language is what comes before the territory, the codeset and the modifier.
std::optional<Language> language_from_locale(std::string_view locale) {
    const std::string_view head = locale.substr(0, locale.find_first_of("_-.@"));
    std::string lower;
    for (char c : head) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return language_from_code(lower);
}

const char* code_of(Language language) { return kLanguageCodes[static_cast<int>(language)]; }

std::string messages_locale(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang})
        if (value && *value) return value;
    return "";
}

Language choose_language(const std::vector<std::string>& device_languages) {
    for (const std::string& locale : device_languages)
        if (const auto language = language_from_locale(locale)) return *language;
    return Language::en;
}

}  // namespace texts
