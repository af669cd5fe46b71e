#include "platform/base/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

int Settings::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Settings::set(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    it->second = value;
    changed();
}

void Settings::remove(const std::string& key) {
    if (values_.erase(key)) changed();
}

std::string settings_to_text(const std::map<std::string, int>& values) {
    std::string out = "# toytrain settings v1\n";
    for (auto& [k, v] : values) out += k + "=" + std::to_string(v) + "\n";
    return out;
}

bool settings_from_text(const std::string& text, std::map<std::string, int>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::map<std::string, int> values;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == 0 || eq == std::string::npos) {
            error = "line " + std::to_string(number) + " is not key=value";
            return false;
        }
        const std::string value = line.substr(eq + 1);
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
            error = "line " + std::to_string(number) + " has no integer value";
            return false;
        }
        values[line.substr(0, eq)] = static_cast<int>(v);
    }
    out = std::move(values);
    return true;
}

FileSettings::FileSettings(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // first start: nothing stored yet
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!settings_from_text(text.str(), values_, error)) {
        values_.clear();
        log().error("settings: " + path_ + " is corrupt (" + error + "); starting empty");
    }
}

void FileSettings::changed() {
    const std::string temp = path_ + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << settings_to_text(values_);
        out.flush();
        if (!out) {
            log().error("settings: cannot write " + temp);
            return;
        }
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) log().error("settings: cannot replace " + path_);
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

WebSettings::WebSettings(std::string storage_key) : key_(std::move(storage_key)) {
#ifdef __EMSCRIPTEN__
    if (char* text = web_storage_get(key_.c_str())) {
        std::string error;
        if (!settings_from_text(text, values_, error)) {
            values_.clear();
            log().error("settings: stored settings are corrupt (" + error + "); starting empty");
        }
        std::free(text);
    }
#endif
}

void WebSettings::changed() {
#ifdef __EMSCRIPTEN__
    web_storage_set(key_.c_str(), settings_to_text(values_).c_str());
#endif
}

}  // namespace eng
