// The grown-ups' texts (privacy note, parental gate, parents' corner, dialogs) by id, in the
// language the run speaks. The words are in texts.json; text_table.h is written from it.
//
//     texts::get(texts::Id::for_grown_ups)            in the run's language
//     texts::get(texts::Id::for_grown_ups, Language::de)
//     texts::find("privacy_body")                     by name, as a scene file gives it
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "texts/text_table.h"

namespace texts {

// The language every text is given in from now on (English until a run sets it).
void set_language(Language language);
Language language();

const char* get(Id id);
const char* get(Id id, Language language);
// A text by its id's name in the run's language; null for a name the table lacks.
const char* find(std::string_view name);
std::optional<Id> id_named(std::string_view name);
const char* name_of(Id id);

// The text with each "{key}" replaced by `value` ("Language: {language}").
std::string fill(Id id, std::string_view key, std::string_view value);

}  // namespace texts
