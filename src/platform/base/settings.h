// The persistent integer key/value store. An absent key reads as 0.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Keys are looked up as they are written (a literal, a view): no key is built to find one.
using SettingsValues = std::map<std::string, int, std::less<>>;

class Settings {
public:
    Settings();
    virtual ~Settings() = default;
    int get(std::string_view key) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    // A key stored for the first time takes one of the entries made with the store (a key of
    // up to kKeyRoom letters in each), so a tap that stores one allocates nothing.
    void set(std::string_view key, int value);
    void remove(std::string_view key);
    const SettingsValues& all() const { return values_; }

    static constexpr std::size_t kSpareKeys = 16, kKeyRoom = 48;

protected:
    virtual void changed() {}
    SettingsValues values_;

private:
    std::vector<SettingsValues::node_type> spare_;
};

using MemorySettings = Settings;

// The values a stored key may hold; a stored value outside them is left out as if never
// stored. Keys without a rule take any integer.
struct SettingsRule {
    std::string key;
    int min, max;
};

// The store holds a handful of small keys: anything much bigger is not our file.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;
constexpr std::size_t kMaxSettingsKeys = 256;

// Kept in a file that is replaced whole on every change (see write_file_atomically), so a
// crash mid-write never loses or corrupts what was stored.
class FileSettings : public Settings {
public:
    // A missing file is an empty store. Lines that are not key=value, or that hold a value
    // its rule forbids, are left out with one error line. A file that is there but cannot be
    // read (permissions, too large, not a regular file) is never overwritten: the store then
    // lives in memory for this run, and says so once.
    explicit FileSettings(std::string path, std::vector<SettingsRule> rules = {});
    static constexpr std::size_t kSaveRoom = 4096;  // the text of a save, made with the store
    const std::string& path() const { return path_; }
    bool saving() const { return !keep_file_; }  // false: memory only, the file is left alone

private:
    void changed() override;
    std::string path_;
    std::string text_;  // the file's text as last written: its room is kept for the next save
    bool keep_file_ = false;
    bool write_failed_ = false;  // said once; said again only after a save worked
};

// Browser: the same text format, kept in localStorage under one key.
class WebSettings : public Settings {
public:
    explicit WebSettings(std::string storage_key, std::vector<SettingsRule> rules = {});

private:
    void changed() override;
    std::string key_;
    std::string text_;  // as FileSettings's: room made with the store, so a save allocates nothing
};

// The text format: one "key=value" line per entry (CRLF taken too), keys without '=' or
// newlines. Returns false when something was left out, with `error` saying the first thing
// and how many more; `out` then holds the entries that were good.
std::string settings_to_text(const SettingsValues& values);
void settings_to_text(const SettingsValues& values, std::string& out);  // into out's room
bool settings_from_text(const std::string& text, SettingsValues& out, std::string& error,
                        const std::vector<SettingsRule>& rules = {});

}  // namespace eng
