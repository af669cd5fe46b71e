// Which language the grown-ups' texts speak: --lang, else the device's (the POSIX locale that
// decides messages on the desktop, the browser's list on the web), else English.
#include <gtest/gtest.h>

#include <optional>

#include "game/app.h"
#include "game/command_line.h"
#include "platform/base/log.h"
#include "support/fresh_run.h"
#include "texts/language.h"
#include "texts/texts.h"

namespace {

using texts::Language;

TEST(Language, the_posix_locale_is_lc_all_then_lc_messages_then_lang_and_unknown_is_english) {
    struct Case {
        const char *lc_all, *lc_messages, *lang;
        Language want;
    };
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", Language::de},
        {"", "", "fr_FR.UTF-8", Language::fr},  // set but empty counts as not set
        {nullptr, "es_ES.UTF-8", "de_DE.UTF-8", Language::es},
        {"it_IT.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", Language::it},
        {"C", "es_ES.UTF-8", "de_DE.UTF-8", Language::en},    // LC_ALL decides, even as C
        {nullptr, "POSIX", "pt_PT.UTF-8", Language::en},
        {nullptr, nullptr, "ja_JP.UTF-8", Language::en},      // a language the game lacks
        {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", Language::en},  // ... does not fall through
        {nullptr, nullptr, "C.UTF-8", Language::en},
        {nullptr, nullptr, nullptr, Language::en},
        {nullptr, nullptr, "pt_BR.ISO-8859-1@x", Language::pt},
        {nullptr, nullptr, "fr", Language::fr},
        {nullptr, nullptr, "FR_fr", Language::fr},
        {nullptr, nullptr, "deu", Language::en},
        {nullptr, nullptr, "d", Language::en},
        {nullptr, nullptr, "de1_DE", Language::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_messages ? c.lc_messages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        const std::string locale = texts::messages_locale(c.lc_all, c.lc_messages, c.lang);
        EXPECT_EQ(texts::choose_language({locale}), c.want);
    }
    EXPECT_EQ(texts::messages_locale(nullptr, "", "it_IT.UTF-8"), "it_IT.UTF-8");
    EXPECT_EQ(texts::messages_locale("", nullptr, ""), "");
}

TEST(Language, a_browser_list_gives_the_first_language_the_game_speaks) {
    struct Case {
        std::vector<std::string> tags;
        Language want;
    };
    const Case cases[] = {
        {{"fr-CA", "en-US"}, Language::fr},
        {{"ja", "zh-Hans", "it-IT", "de"}, Language::it},
        {{"PT-br"}, Language::pt},
        {{"es-419"}, Language::es},
        {{"zh-Hans", "ko"}, Language::en},
        {{"", "-de"}, Language::en},
        {{}, Language::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tags.empty() ? "none" : c.tags.front());
        EXPECT_EQ(texts::choose_language(c.tags), c.want);
    }
}

TEST(Language, lang_takes_the_six_codes_and_refuses_anything_else) {
    const struct {
        const char* code;
        Language want;
    } good[] = {{"en", Language::en}, {"de", Language::de}, {"es", Language::es},
                {"fr", Language::fr}, {"it", Language::it}, {"pt", Language::pt}};
    std::string error;
    for (const auto& c : good) {
        const auto cl = game::parse_command_line({"--lang", c.code}, error);
        ASSERT_TRUE(cl) << error;
        EXPECT_EQ(cl->app.language, c.want) << c.code;
    }
    EXPECT_EQ(game::parse_command_line({}, error)->app.language, std::nullopt);
    for (const char* bad : {"DE", "de_DE", "de-DE", "deu", "xx", "", " de", "english"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(game::parse_command_line({"--lang", bad}, error));
        EXPECT_EQ(error, "--lang takes en, de, es, fr, it or pt");
    }
    EXPECT_FALSE(game::parse_command_line({"--lang"}, error));
    EXPECT_EQ(error, "--lang needs a value");
}

// The run's language as the app sets it from its options and the device, and the log's word.
struct Started {
    Language language;
    std::string line;
};
Started start(std::optional<Language> forced, std::vector<std::string> device) {
    fixtures::reset_run_statics();
    eng::ClipLibrary clips;
    eng::MemorySettings settings;
    eng::SilentAudio audio{clips};
    eng::PlatformServices platform;
    platform.languages = std::move(device);
    game::AppOptions o;
    o.language = forced;
    eng::log().start_capture();
    game::App app(o, {&settings, &audio, &platform}, clips);
    eng::log().stop_capture();
    Started s{texts::language(), ""};
    for (const std::string& line : eng::log().captured_texts(eng::LogLevel::info))
        if (line.rfind("language: ", 0) == 0) s.line = line;
    texts::set_language(Language::en);
    return s;
}

TEST(Language, the_app_speaks_lang_over_the_device_and_says_why) {
    const Started device = start(std::nullopt, {"de_DE.UTF-8"});
    EXPECT_EQ(device.language, Language::de);
    EXPECT_EQ(device.line, "language: de (the device's de_DE.UTF-8)");
    const Started forced = start(Language::fr, {"de_DE.UTF-8"});
    EXPECT_EQ(forced.language, Language::fr);
    EXPECT_EQ(forced.line, "language: fr (--lang)");
    const Started unknown = start(std::nullopt, {"ja-JP", "ko"});
    EXPECT_EQ(unknown.language, Language::en);
    EXPECT_EQ(unknown.line, "language: en (the device's ja-JP, ko)");
    EXPECT_EQ(start(std::nullopt, {}).line, "language: en (the device names none)");
}

}  // namespace
