#include "game/command_line.h"

#include <cerrno>
#include <cstdlib>

#include "texts/language.h"

namespace game {

const char* const kUsage =
    "usage: toytrain [options]\n"
    "  --scene N        start at build index N (0 menu, 4 delivery, 7 train fix, 8 engine fix, ...)\n"
    "  --colour C       yellow, green, black or red: the train's and the bogie's colour\n"
    "  --headless       no window: offscreen rendering, fixed 1/60 s frames, no sound\n"
    "  --seconds T      quit after T seconds of game time\n"
    "  --screenshot F   write the last frame to the PNG file F\n"
    "  --seed S         seed of the random generator (a positive integer)\n"
    "  --size WxH       window or headless frame of W by H pixels (default 1280x720)\n"
    "  --step           fixed 1/60 s frames in a window too\n"
    "  --autoplay       play every scene by itself, as a demo\n"
    "  --monkey N       N seeded random touches all over the game (with --seed S), the autoplayer\n"
    "                   moving it on between bursts; exit status 1 on a broken invariant (its\n"
    "                   events then written to toytrain-monkey-S.replay, or to the --record file)\n"
    "  --record F       write every touch and Back of the run to F as it comes (T x y down|move|up,\n"
    "                   T back: game seconds and window pixels)\n"
    "  --replay F       play the touches and Backs of F instead of a hand's (its seed unless --seed);\n"
    "                   headless without --seconds it ends 5 s after the last one\n"
    "  --ads MODE       simulated adverts: fill (default), nofill, fail, slow or offline\n"
    "  --overlay O      open interstitial, rewarded, gate, rating, corner (the parents' corner,\n"
    "                   as behind the gate) or home (the go-home dialog) over the start scene\n"
    "  --lang CODE      the grown-ups' texts in en, de, es, fr, it or pt, whatever the device says\n"
    "  --log-time       begin each log line with the game time in seconds: [62.500] info: ...\n"
    "  --help           this text\n";

namespace {

bool to_long(const std::string& s, long long& out) {
    // strtoll reports no error for an empty string: it returns 0 with end at the terminator, which
    // would pass the test below as a valid 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at the x and fails. Leading spaces and a sign
    // still pass, so callers check the range themselves.
    return *end == '\0' && errno == 0;
}

bool to_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && errno == 0;
}

// "1024x768": both sides 16 to 8192 pixels, no sign, no spaces.
bool to_size(const std::string& s, int& width, int& height) {
    const std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    const std::string ws = s.substr(0, x), hs = s.substr(x + 1);
    // The digit check comes before to_long because that would let "+800" or " 800" through. A
    // second x, as in "10x20x30", fails here too, since the height part is then "20x30".
    for (const std::string* side : {&ws, &hs})
        if (side->empty() || side->find_first_not_of("0123456789") != std::string::npos) return false;
    if (!to_long(ws, w) || !to_long(hs, h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    // Written only once both sides have passed, so a refused size leaves the caller's numbers as
    // they were. The 8192 limit also makes the narrowing to int lossless.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// An option without a value; false: not one of them.
bool read_switch(const std::string& a, CommandLine& cl) {
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--headless") cl.headless = true;
    else if (a == "--step") cl.fixed_step = true;
    else if (a == "--log-time") cl.log_time = true;
    else if (a == "--autoplay") cl.app.autoplay = true;
    else return false;
    return true;
}

// What the options mean together, once all are read.
bool check_together(CommandLine& cl, std::string& error) {
    if (!cl.app.replay.empty() && (cl.app.autoplay || cl.app.monkey_events > 0))
        return error = "--replay plays its own touches: not with --autoplay or --monkey", false;
    if (!cl.app.replay.empty() && cl.app.replay == cl.app.record)
        return error = "--record and --replay name the same file", false;
    cl.app.replay_ends_run = !cl.app.replay.empty() && cl.headless && cl.seconds == 0;
    if (cl.headless) cl.fixed_step = true;
    return true;
}

}  // namespace

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (read_switch(a, cl)) continue;
        std::string v;
        if (a == "--monkey") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!to_long(v, n) || n <= 0 || n > 1'000'000'000)
                return error = "--monkey takes a number of events, 1 to 1000000000", std::nullopt;
            cl.app.monkey_events = n;
        } else if (a == "--scene") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!to_long(v, n) || n < 0 || n > 99) return error = "--scene takes a build index 0 to 99", std::nullopt;
            cl.app.start_scene = static_cast<int>(n);
        } else if (a == "--colour" || a == "--color") {
            if (!value(v)) return std::nullopt;
            cl.app.colour = colour_from_name(v);
            if (!cl.app.colour) return error = "--colour takes yellow, green, black or red", std::nullopt;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            const auto mode = eng::ads_mode_from_name(v);
            if (!mode) return error = "--ads takes fill, nofill, fail, slow or offline", std::nullopt;
            cl.app.ads = *mode;
        } else if (a == "--overlay") {
            if (!value(v)) return std::nullopt;
            const auto overlay = overlay_from_name(v);
            if (!overlay) return error = "--overlay takes interstitial, rewarded, gate, rating, corner or home", std::nullopt;
            cl.app.overlay = *overlay;
        } else if (a == "--lang") {
            if (!value(v)) return std::nullopt;
            cl.app.language = texts::language_from_code(v);
            if (!cl.app.language) return error = "--lang takes en, de, es, fr, it or pt", std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!to_double(v, cl.seconds) || !(cl.seconds > 0) || cl.seconds > 1e6)
                return error = "--seconds takes a positive number", std::nullopt;
        } else if (a == "--record" || a == "--replay") {
            std::string& path = a == "--record" ? cl.app.record : cl.app.replay;
            if (!value(path)) return std::nullopt;
            if (path.empty()) return error = a + " needs a file name", std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
            if (cl.screenshot.empty()) return error = "--screenshot needs a file name", std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!to_size(v, cl.width, cl.height))
                return error = "--size takes WxH in pixels, each 16 to 8192 (1024x768)", std::nullopt;
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return std::nullopt;
            if (!to_long(v, n) || n <= 0) return error = "--seed takes a positive integer", std::nullopt;
            cl.app.seed = static_cast<std::uint64_t>(n);
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (!check_together(cl, error)) return std::nullopt;
    return cl;
}

}  // namespace game
