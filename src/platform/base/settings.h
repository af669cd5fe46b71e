// The persistent integer key/value store. An absent key reads as 0.
#pragma once

#include <map>
#include <string>

namespace eng {

class Settings {
public:
    virtual ~Settings() = default;
    int get(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, int value);
    void remove(const std::string& key);
    const std::map<std::string, int>& all() const { return values_; }

protected:
    virtual void changed() {}
    std::map<std::string, int> values_;
};

using MemorySettings = Settings;

// Kept in a file that is written whole to a temporary file and renamed over the old one on
// every change, so a crash mid-write never loses or corrupts what was stored.
class FileSettings : public Settings {
public:
    // A missing file is an empty store; a corrupt one reads as empty with one error line.
    explicit FileSettings(std::string path);
    const std::string& path() const { return path_; }

private:
    void changed() override;
    std::string path_;
};

// Browser: the same text format, kept in localStorage under one key.
class WebSettings : public Settings {
public:
    explicit WebSettings(std::string storage_key);

private:
    void changed() override;
    std::string key_;
};

// The text format: one "key=value" line per entry, keys without '=' or newlines.
std::string settings_to_text(const std::map<std::string, int>& values);
bool settings_from_text(const std::string& text, std::map<std::string, int>& out, std::string& error);

}  // namespace eng
