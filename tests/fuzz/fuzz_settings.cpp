// libFuzzer target: any bytes as the stored settings, read with the game's rules, as text and
// as the file a desktop run keeps; the store must then save what it kept.
#include "fuzz_support.h"
#include "game/app.h"
#include "platform/base/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<eng::SettingsRule> rules = game::settings_rules();
    eng::SettingsValues values;
    std::string error;
    eng::settings_from_text(fuzz::text(data, size), values, error, rules);
    eng::FileSettings file(fuzz::write("settings.txt", data, size), rules);
    file.set("fuzz_key", 1);  // a save of what was kept
    return 0;
}
