#include "platform/base/file_io.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

std::string why(const std::string& path, const std::string& what) { return path + ": " + what; }
std::string why_errno(const std::string& path, const char* doing) {
    return path + ": " + doing + ": " + std::strerror(errno);
}

// Closes on every way out of a function.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Gives the descriptor up and leaves -1 behind, so the destructor cannot close the same number
    // again after it may have been handed out for another file.
    int release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// write() may take fewer bytes than it is offered: if 4096 of 10000 go out, the next turn offers
// the other 5904. A result of 0 sets no errno, so EIO is put there for the caller's message.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string_view folder_of(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a plain open() would have given the file under the process's umask.
mode_t default_file_mode() {
    // umask() tells the old mask only by setting a new one, so the next call puts it back. A mask
    // of 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

namespace {

// Opens a regular file of at most `max_bytes` for reading; `size` is its size.
FileRead open_regular(const std::string& path, std::size_t max_bytes, Fd& f, std::size_t& size) {
    // Non-blocking open, so a FIFO put in the file's place cannot hold the game up.
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (f.fd < 0) {
        if (errno == ENOENT) return {FileRead::Status::missing, why_errno(path, "cannot open")};
        return {FileRead::Status::failed, why_errno(path, "cannot open")};
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {FileRead::Status::failed, why_errno(path, "cannot read")};
    if (!S_ISREG(st.st_mode)) return {FileRead::Status::failed, why(path, "not a regular file")};
    if (static_cast<std::size_t>(st.st_size) > max_bytes)
        return {FileRead::Status::failed, why(path, "larger than " + std::to_string(max_bytes) + " bytes")};
    size = static_cast<std::size_t>(st.st_size);
    return {FileRead::Status::ok, {}};
}

}  // namespace

FileRead read_file_start(const std::string& path, std::size_t max_bytes, std::size_t count, std::string& out) {
    out.clear();
    Fd f;
    std::size_t size = 0;
    if (FileRead r = open_regular(path, max_bytes, f, size); !r.ok()) return r;
    out.resize(std::min(count, size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            return {FileRead::Status::failed, why_errno(path, "cannot read")};
        }
        if (n == 0) break;  // shrank since fstat
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return {FileRead::Status::ok, {}};
}

FileRead read_file_range(const std::string& path, std::uint64_t offset, std::size_t count, char* out) {
    Fd f;
    std::size_t size = 0;
    if (FileRead r = open_regular(path, static_cast<std::size_t>(-1), f, size); !r.ok()) return r;
    if (offset > size || count > size - offset) return {FileRead::Status::failed, why(path, "shorter than the part asked for")};
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(f.fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {FileRead::Status::failed, why_errno(path, "cannot read")};
        if (n == 0) return {FileRead::Status::failed, why(path, "shorter than the part asked for")};  // shrank since fstat
        got += static_cast<std::size_t>(n);
    }
    return {FileRead::Status::ok, {}};
}

bool file_there(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

FileRead read_file(const std::string& path, std::size_t max_bytes, std::string& out) {
    out.clear();
    Fd f;
    std::size_t size = 0;
    if (FileRead r = open_regular(path, max_bytes, f, size); !r.ok()) return r;
    out.resize(size);
    std::size_t got = 0;
    // One byte more than allowed is asked for, so a file that grew since fstat is caught.
    for (;;) {
        // got is at most max_bytes here, so the buffer grows by at least one byte and a read of 0
        // can only mean end of file. With 100 bytes on disk and a limit of 1000, it grows from 100
        // to 1001.
        if (got == out.size()) out.resize(std::min(max_bytes + 1, got + 4096));
        const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            return {FileRead::Status::failed, why_errno(path, "cannot read")};
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > max_bytes) {
            out.clear();
            return {FileRead::Status::failed, why(path, "larger than " + std::to_string(max_bytes) + " bytes")};
        }
    }
    out.resize(got);
    return {FileRead::Status::ok, {}};
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = why(path, "not a regular file; left as it is");
            return false;
        }
    } else if (errno != ENOENT) {
        error = why_errno(path, "cannot look at");
        return false;
    }
    // The names are made on the stack: a save (a settings change in play) allocates nothing.
    const std::string_view folder_name = folder_of(path);
    const std::string_view base = std::string_view(path).substr(path.find_last_of('/') + 1);
    char folder[PATH_MAX], temp[PATH_MAX];
    const int folder_length = std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(folder_name.size()), folder_name.data());
    const int temp_length = std::snprintf(temp, sizeof temp, "%s/.%.*s.XXXXXX", folder, static_cast<int>(base.size()), base.data());
    if (folder_length < 0 || static_cast<std::size_t>(folder_length) >= sizeof folder || temp_length < 0 ||
        static_cast<std::size_t>(temp_length) >= sizeof temp) {
        error = why(path, "the name is too long for a temporary file beside it");
        return false;
    }
    Fd f{::mkostemp(temp, O_CLOEXEC)};  // O_CREAT | O_EXCL: never an existing file or link
    if (f.fd < 0) {
        error = why_errno(path, "cannot create a temporary file");
        return false;
    }
    const auto fail = [&](const char* doing) {
        error = why_errno(path, doing);
        ::unlink(temp);
        return false;
    };
    if (::fchmod(f.fd, st.st_mode ? (st.st_mode & 07777) : default_file_mode()) != 0) return fail("cannot set mode");
    if (!write_all(f.fd, bytes)) return fail("cannot write");
    if (::fsync(f.fd) != 0) return fail("cannot flush to disk");
    if (::close(f.release()) != 0) return fail("cannot write");
    if (::rename(temp, path.c_str()) != 0) return fail("cannot replace");
    // The rename itself reaches the disk with the folder.
    Fd dir{::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

namespace {

// mkostemp's six letters and digits after ".NAME.".
bool is_temporary_of(std::string_view entry, std::string_view base) {
    if (entry.size() != base.size() + 8 || entry[0] != '.' || entry.substr(1, base.size()) != base ||
        entry[base.size() + 1] != '.')
        return false;
    return std::all_of(entry.end() - 6, entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

int remove_stale_temporaries(const std::string& path, int min_age_seconds) {
    const std::string folder(folder_of(path));
    const std::string_view base = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (base.empty()) return 0;
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return 0;
    DIR* list = ::fdopendir(::dup(dir.fd));
    if (!list) return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(list)) {
        if (!is_temporary_of(e->d_name, base)) continue;
        struct stat st {};
        // Looked at and removed by name within the folder opened: never through a link.
        if (::fstatat(dir.fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || st.st_nlink != 1 || now - st.st_mtime < min_age_seconds)
            continue;
        if (::unlinkat(dir.fd, e->d_name, 0) == 0) ++removed;
    }
    ::closedir(list);
    return removed;
}

}  // namespace eng
