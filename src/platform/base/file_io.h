// Files the game is given and files it keeps. Every read is bounded and says what it could
// not read, naming the file; every write replaces the file whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

struct FileRead {
    enum class Status { ok, missing, failed };
    Status status = Status::failed;
    std::string error;  // "<path>: <what is wrong>" unless ok
    bool ok() const { return status == Status::ok; }
};

// Reads the regular file `path` whole into `out`, refusing anything larger than `max_bytes`,
// anything that is not a regular file (a FIFO would block, a device never ends) and anything
// it cannot read. A missing file is told apart from an unreadable one.
FileRead read_file(const std::string& path, std::size_t max_bytes, std::string& out);
// The first `count` bytes of such a file (fewer when it is shorter), with the same checks: a
// header without reading the whole file.
FileRead read_file_start(const std::string& path, std::size_t max_bytes, std::size_t count, std::string& out);
// Exactly `count` bytes of the regular file `path` from `offset` on, into `out` (one part of a
// pack); a file that ends before them is a failure.
FileRead read_file_range(const std::string& path, std::uint64_t offset, std::size_t count, char* out);

// Whether anything is at `path` yet (the browser writes the files it fetches while the game
// runs). Asks without allocating, so a frame in play may ask.
bool file_there(const std::string& path);

// Replaces `path` with `bytes` so that a crash or a full disk never leaves it half written: a
// fresh, uniquely named temporary file in the same folder (created exclusively, so a link
// planted there is never followed), written, flushed to disk and renamed over the target. A
// target that exists but is not a regular file (a link, a FIFO, a device, a folder) is
// refused and left as it is. False with `error` naming the file and the reason.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error);

// A write killed before its rename leaves its temporary file behind (".NAME.XXXXXX" beside
// `path`). Removes those of `path` that are regular files (never a link), of this user, with
// one name only, and untouched for `min_age_seconds` (so another process's save in progress
// is left alone); anything else is left as it is. Returns how many it removed.
inline constexpr int kStaleTemporarySeconds = 60;
int remove_stale_temporaries(const std::string& path, int min_age_seconds = kStaleTemporarySeconds);

}  // namespace eng
