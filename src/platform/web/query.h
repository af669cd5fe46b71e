// The page's query string as command-line flags: ?scene=8&colour=red&autoplay=1 becomes
// --scene 8 --colour red --autoplay, so the browser and the desktop share one parser.
// Header-only and free of emscripten so desktop tests can run it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct QueryParam {
    std::string key, value;
};

namespace detail {
inline int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte; a broken escape stays as typed.
inline std::string url_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace detail

// "?a=1&b=x%20y&flag" -> {a,1} {b,"x y"} {flag,""}. A leading '?' and a '#fragment' are
// dropped; empty pieces ("&&") and pieces without a key ("=1") are skipped.
inline std::vector<QueryParam> parse_query(std::string_view search) {
    if (const auto hash = search.find('#'); hash != std::string_view::npos) search = search.substr(0, hash);
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    std::vector<QueryParam> out;
    while (!search.empty()) {
        const auto amp = search.find('&');
        const std::string_view piece = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        const auto eq = piece.find('=');
        std::string key = detail::url_decode(piece.substr(0, eq));
        if (key.empty()) continue;
        std::string value = eq == std::string_view::npos ? std::string{} : detail::url_decode(piece.substr(eq + 1));
        out.push_back({std::move(key), std::move(value)});
    }
    return out;
}

// Whether a command line parses; on failure `error` says why.
using FlagCheck = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

struct QueryFlags {
    std::vector<std::string> args;      // accepted flags, in the query's order
    std::vector<std::string> rejected;  // "key=value: why", one per parameter left out
};

// Each parameter becomes "--key" (a switch, for an empty, "1" or "true" value) or
// "--key value", whichever `accepts` takes; "0" or "false" leaves a switch off. Parameters in
// `unavailable` (flags that mean nothing on this target) and ones `accepts` refuses are
// rejected with the reason, so one bad parameter never costs the others.
inline QueryFlags query_to_flags(const std::vector<QueryParam>& params, const FlagCheck& accepts,
                                 const std::vector<std::string>& unavailable = {}) {
    QueryFlags out;
    for (const QueryParam& p : params) {
        const std::string flag = "--" + p.key;
        const std::string shown = p.value.empty() ? p.key : p.key + "=" + p.value;
        bool skip = false;
        for (const std::string& u : unavailable) skip = skip || u == p.key;
        if (skip) {
            out.rejected.push_back(shown + ": not available here");
            continue;
        }
        const bool on = p.value.empty() || p.value == "1" || p.value == "true";
        const bool off = p.value == "0" || p.value == "false";
        std::string error, why;
        if ((on || off) && accepts({flag}, error)) {
            if (on) out.args.push_back(flag);
            continue;
        }
        if (!p.value.empty() && accepts({flag, p.value}, why)) {
            out.args.push_back(flag);
            out.args.push_back(p.value);
            continue;
        }
        std::string ignored;
        if (!on && !off && accepts({flag}, ignored)) why = flag + " is a switch: give it 1 or 0";
        out.rejected.push_back(shown + ": " + (why.empty() ? error : why));
    }
    return out;
}

}  // namespace eng
