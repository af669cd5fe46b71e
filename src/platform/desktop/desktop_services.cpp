// Platform services of the desktop build: links, network reachability, the data folder.
#include "platform/desktop/desktop.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "texts/language.h"

extern char** environ;

namespace eng {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The whole of a small kernel table; "" when it cannot be read.
std::string read_text(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The next whitespace-separated field of `line`, taken off its front ("" at the end).
std::string_view next_field(std::string_view& line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !blank(line[j])) ++j;
    const std::string_view field = line.substr(i, j - i);
    line.remove_prefix(j);
    return field;
}

// The first `count` fields of a line, false when it has fewer.
template <std::size_t N>
bool fields(std::string_view line, std::string_view (&out)[N]) {
    for (std::string_view& f : out)
        if ((f = next_field(line)).empty()) return false;
    return true;
}

unsigned long hex(std::string_view field) {
    unsigned long v = 0;
    for (char c : field) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return 0;
        v = v * 16 + static_cast<unsigned long>(d);
    }
    return v;
}

// Calls `each` with every line of `text`.
template <class Fn>
void for_each_line(std::string_view text, Fn each) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        each(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

constexpr unsigned long kRouteUp = 0x0001, kRouteReject = 0x0200;  // RTF_UP, RTF_REJECT

}  // namespace

bool open_link_desktop(const std::string& url) {
    // Whatever the text says, it reaches xdg-open as one argument; the scheme check keeps
    // local files and programs out, and no URL can look like an option.
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (!(starts_with(lower, "https://") || starts_with(lower, "http://") || starts_with(lower, "mailto:")))
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;

    // Reap earlier xdg-opens that have finished, so they do not linger as zombies.
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });

    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    started.push_back(pid);
    return true;
}

NetworkWatch::NetworkWatch(std::function<bool()> check, std::chrono::milliseconds every) : reachable_(check()) {
    watcher_ = std::thread([this, check = std::move(check), every] {
        std::unique_lock lock(mutex_);
        while (!stop_.wait_for(lock, every, [this] { return stopping_; }))
            reachable_.store(check(), std::memory_order_relaxed);
    });
}

NetworkWatch::~NetworkWatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_one();
    watcher_.join();
}

void use_desktop_services(PlatformServices& services, bool headless) {
    // The loading picture asks every frame; the tables are read once a second on a thread.
    services.reachability_probe = [watch = std::make_shared<NetworkWatch>()] {
        return watch->reachable() ? Reachability::local_network : Reachability::not_reachable;
    };
    services.open_link_hook = [headless](const std::string& url) { return !headless && open_link_desktop(url); };
    services.store_links = PlatformServices::StoreLinks::web_page;
    const std::string locale =
        texts::messages_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (!locale.empty()) services.languages = {locale};
}

namespace detail {

std::vector<std::string> default_route_interfaces(std::string_view ipv4_table, std::string_view ipv6_table) {
    std::vector<std::string> found;
    const auto add = [&](const std::string& iface) {
        if (iface == "lo") return;
        for (const std::string& f : found)
            if (f == iface) return;
        found.push_back(iface);
    };

    // Iface Destination Gateway Flags RefCnt Use Metric Mask ... (hex fields); first line is a header.
    bool header = true;
    for_each_line(ipv4_table, [&](std::string_view line) {
        if (std::exchange(header, false)) return;
        std::string_view f[8];  // iface dest gateway flags refcnt use metric mask
        if (!fields(line, f)) return;
        const unsigned long fl = hex(f[3]);
        if (f[1] == "00000000" && f[7] == "00000000" && (fl & kRouteUp) && !(fl & kRouteReject)) add(std::string(f[0]));
    });

    // dest prefix_len src src_len next_hop metric refcnt use flags iface, no header.
    for_each_line(ipv6_table, [&](std::string_view line) {
        std::string_view f[10];
        if (!fields(line, f)) return;
        const unsigned long fl = hex(f[8]);
        if (f[0] == std::string_view("00000000000000000000000000000000") && f[1] == "00" && (fl & kRouteUp) &&
            !(fl & kRouteReject))
            add(std::string(f[9]));
    });
    return found;
}

}  // namespace detail

bool network_reachable_desktop() {
    const std::vector<std::string> routed =
        detail::default_route_interfaces(read_text("/proc/net/route"), read_text("/proc/net/ipv6_route"));
    if (routed.empty()) return false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING))
            for (const std::string& r : routed) up = up || r == a->ifa_name;
    }
    freeifaddrs(list);
    return up;
}

std::string xdg_data_dir(const std::string& app, std::string* why) {
    const auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return std::string();
    };
    if (app.empty() || app == "." || app == ".." || app.find('/') != std::string::npos)
        return fail("\"" + app + "\" is not a folder name");
    std::string base;
    // Relative values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return fail("no home folder to keep the data folder in");
        base = std::string(home) + "/.local/share";
    }
    const std::string dir = base + "/" + app;
    // Create each missing level as 0700, as the XDG rules ask for the data folder.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return fail(part + ": cannot create: " + std::strerror(errno));
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(dir + ": not a folder");
    if (access(dir.c_str(), W_OK | X_OK) != 0) return fail(dir + ": cannot write in it: " + std::strerror(errno));
    return dir;
}

}  // namespace eng
