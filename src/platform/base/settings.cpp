#include "platform/base/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "platform/base/file_io.h"
#include "platform/base/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

Settings::Settings() {
    spare_.reserve(kSpareKeys);
    for (std::size_t i = 0; i < kSpareKeys; ++i) {
        SettingsValues one;
        one.emplace(std::string(), 0);
        auto entry = one.extract(one.begin());
        entry.key().reserve(kKeyRoom);
        spare_.push_back(std::move(entry));
    }
}

// A key that was never set reads as 0, the same as a stored 0.
int Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Settings::set(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end() && !spare_.empty()) {
        auto entry = std::move(spare_.back());
        spare_.pop_back();
        entry.key().assign(key);  // allocates only for a key longer than its room
        entry.mapped() = value;
        values_.insert(std::move(entry));
    } else if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        if (it->second == value) return;
        it->second = value;
    }
    changed();
}

void Settings::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    if (spare_.size() < spare_.capacity()) spare_.push_back(values_.extract(it));
    else values_.erase(it);
    changed();
}

std::string settings_to_text(const SettingsValues& values) {
    std::string out;
    settings_to_text(values, out);
    return out;
}

void settings_to_text(const SettingsValues& values, std::string& out) {
    out.assign("# toytrain settings v1\n");
    for (auto& [k, v] : values) {
        char number[16];
        const auto [end, failed] = std::to_chars(number, number + sizeof number, v);
        out.append(k).append("=").append(number, end).append("\n");
    }
}

bool settings_from_text(const std::string& text, SettingsValues& out, std::string& error,
                        const std::vector<SettingsRule>& rules) {
    SettingsValues values;
    std::string first;
    int left_out = 0;
    const auto leave_out = [&](int line, const std::string& why) {
        if (left_out++ == 0) first = "line " + std::to_string(line) + " " + why;
    };
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's size, and at then passes the end and
        // stops the loop.
        const std::size_t nl = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, nl - at);
        at = nl + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == 0 || eq == std::string::npos) {
            leave_out(number, "is not key=value");
            continue;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        const long long v = std::strtoll(value.c_str(), &end, 10);
        // "12x" stops at the x, and 3000000000 fits a long long but not an int. An empty value
        // needs its own test, because there end already points at the closing zero.
        if (value.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            leave_out(number, "has no integer value");
            continue;
        }
        // A key with no rule may hold any int.
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const SettingsRule& r) { return r.key == key; });
        if (rule != rules.end() && (v < rule->min || v > rule->max)) {
            leave_out(number, "sets " + key + " to " + value + ", which it cannot hold (" + std::to_string(rule->min) +
                                  " to " + std::to_string(rule->max) + ")");
            continue;
        }
        // A full map still accepts a new value for a key it has, and the last of several equal
        // keys wins.
        if (!values.count(key) && values.size() >= kMaxSettingsKeys) {
            leave_out(number, "is one key too many");
            continue;
        }
        values[key] = static_cast<int>(v);
    }
    out = std::move(values);
    if (left_out == 0) return true;
    error = first + (left_out > 1 ? " (and " + std::to_string(left_out - 1) + " more lines)" : "");
    return false;
}

FileSettings::FileSettings(std::string path, std::vector<SettingsRule> rules) : path_(std::move(path)) {
    text_.reserve(kSaveRoom);
    if (const int removed = remove_stale_temporaries(path_))
        log().info("settings: removed " + std::to_string(removed) + " temporary file(s) an interrupted save left");
    std::string text;
    const FileRead r = read_file(path_, kMaxSettingsBytes, text);
    if (r.status == FileRead::Status::missing) return;  // first start: nothing stored yet
    if (!r.ok()) {
        keep_file_ = true;
        log().error("settings: " + r.error + "; keeping settings in memory and leaving the file as it is");
        return;
    }
    std::string error;
    if (!settings_from_text(text, values_, error, rules))
        log().error("settings: " + path_ + ": " + error + "; left out");
}

void FileSettings::changed() {
    if (keep_file_) return;
    std::string error;
    settings_to_text(values_, text_);
    if (write_file_atomically(path_, text_, error)) {
        write_failed_ = false;
        return;
    }
    if (!write_failed_) log().error("settings: cannot save: " + error + "; keeping settings in memory");
    write_failed_ = true;
}

#ifdef __EMSCRIPTEN__
EM_JS(char*, web_storage_get, (const char* key), {
    var v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) {}
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
EM_JS(void, web_storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); } catch (e) {}
});
#endif

WebSettings::WebSettings(std::string storage_key, std::vector<SettingsRule> rules) : key_(std::move(storage_key)) {
    text_.reserve(FileSettings::kSaveRoom);
#ifdef __EMSCRIPTEN__
    if (char* text = web_storage_get(key_.c_str())) {
        const std::string stored(text);
        std::free(text);
        std::string error;
        if (stored.size() > kMaxSettingsBytes)
            log().error("settings: stored settings are larger than " + std::to_string(kMaxSettingsBytes) +
                        " bytes; starting empty");
        else if (!settings_from_text(stored, values_, error, rules))
            log().error("settings: stored settings: " + error + "; left out");
    }
#else
    (void)rules;
#endif
}

void WebSettings::changed() {
#ifdef __EMSCRIPTEN__
    settings_to_text(values_, text_);
    web_storage_set(key_.c_str(), text_.c_str());
#endif
}

}  // namespace eng
