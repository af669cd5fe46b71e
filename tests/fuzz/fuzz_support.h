// What the fuzz targets share: a folder of their own for the inputs that readers take as files,
// and a quiet log (error lines are the expected answer, not findings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/base/log.h"

namespace fuzz {

// This process's folder, new and made once (mkdtemp: a folder left by an earlier process with
// the same id is never reused), removed at exit; every run of a target writes the same files in it.
inline const std::string& folder() {
    struct Folder {
        std::string path;
        Folder() {
            eng::log().set_console(nullptr);
            std::string pattern = (std::filesystem::temp_directory_path() / "toytrain_fuzz_XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                std::perror("fuzz: mkdtemp");
                std::abort();
            }
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder dir;
    return dir.path;
}

inline std::string write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    return path;
}

// Links every file of `dir` ending in `extension` into the folder, once a process: the real
// files an input names (a PNG, a clip) are there beside it.
inline bool link_beside(const std::string& dir, const std::string& extension) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string link = folder() + "/" + e.path().filename().string();
        if (e.path().extension() == extension && !fs::exists(fs::symlink_status(link))) fs::create_symlink(e.path(), link);
    }
    return true;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
