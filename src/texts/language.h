// Which language a run speaks: the one a grown-up forces (--lang), else the first of the
// device's languages that the game has, else English.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "texts/text_table.h"

namespace texts {

// "de": one of the game's codes exactly, as --lang takes it.
std::optional<Language> language_from_code(std::string_view code);
// A device's name for a language: a POSIX locale ("de_DE.UTF-8", "pt_BR@euro") or a browser's
// tag ("fr-CA", "IT"). "C", "POSIX" and languages the game lacks give nothing.
std::optional<Language> language_from_locale(std::string_view locale);
const char* code_of(Language language);

// The locale that decides a program's messages under POSIX: LC_ALL, then LC_MESSAGES, then
// LANG, the first that is set and not empty (null for an unset variable). Empty: none is.
std::string messages_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The first of the device's languages (most wanted first) that the game speaks; English when
// it speaks none of them.
Language choose_language(const std::vector<std::string>& device_languages);

}  // namespace texts
