// The grown-ups' texts: every id in every language, found by name as scene files give it,
// placeholders filled.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "texts/texts.h"

namespace {

using texts::Id;
using texts::Language;

TEST(Texts, every_id_has_its_own_words_in_every_language) {
    for (int i = 0; i < texts::kIdCount; ++i) {
        const Id id = static_cast<Id>(i);
        SCOPED_TRACE(texts::name_of(id));
        EXPECT_EQ(texts::id_named(texts::name_of(id)), id);
        for (int l = 0; l < texts::kLanguageCount; ++l) {
            const char* words = texts::get(id, static_cast<Language>(l));
            ASSERT_NE(words, nullptr);
            EXPECT_NE(std::string(words), "") << texts::kLanguageCodes[l];
        }
    }
    // Spot checks of the table's columns: a column out of order shows here.
    EXPECT_STREQ(texts::get(Id::gate_digit_5, Language::de), "fünf");
    EXPECT_STREQ(texts::get(Id::gate_digit_3, Language::pt), "três");
    EXPECT_STREQ(texts::get(Id::gate_digit_0, Language::fr), "zéro");
    EXPECT_STREQ(texts::get(Id::gate_digit_9, Language::es), "nueve");
    EXPECT_STREQ(texts::get(Id::gate_digit_6, Language::it), "sei");
    EXPECT_STREQ(texts::get(Id::gate_digit_8, Language::en), "eight");
    EXPECT_STREQ(texts::get(Id::language_name, Language::fr), "Français");
}

TEST(Texts, the_gate_words_of_a_language_are_ten_different_words) {
    for (int l = 0; l < texts::kLanguageCount; ++l) {
        std::set<std::string> words;
        for (int d = 0; d <= 9; ++d)
            words.insert(texts::get(static_cast<Id>(static_cast<int>(Id::gate_digit_0) + d), static_cast<Language>(l)));
        EXPECT_EQ(words.size(), 10u) << texts::kLanguageCodes[l];
    }
}

TEST(Texts, the_run_language_chooses_the_column_and_names_find_their_text) {
    texts::set_language(Language::es);
    EXPECT_STREQ(texts::get(Id::for_grown_ups), "Para los padres");
    EXPECT_STREQ(texts::find("for_grown_ups"), "Para los padres");
    EXPECT_EQ(texts::find("for_grownups"), nullptr);
    EXPECT_EQ(texts::find(""), nullptr);
    EXPECT_EQ(texts::fill(Id::corner_language, "language", "Español"), "Idioma: Español");
    texts::set_language(Language::fr);
    EXPECT_EQ(texts::fill(Id::corner_language, "language", "Français"), "Langue\u00a0: Français");
    EXPECT_EQ(texts::fill(Id::corner_language, "nothing", "x"), "Langue\u00a0: {language}");
    texts::set_language(Language::en);
}

}  // namespace
