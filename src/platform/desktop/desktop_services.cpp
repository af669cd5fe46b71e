// Platform services of the desktop build: links, network reachability, the data folder.
#include "platform/desktop/desktop.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace eng {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string read_text(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

void use_desktop_services(PlatformServices& services, bool headless) {
    services.reachability_probe = [] {
        return network_reachable_desktop() ? Reachability::local_network : Reachability::not_reachable;
    };
    services.open_link_hook = [headless](const std::string& url) { return !headless && open_link_desktop(url); };
    services.store_links = PlatformServices::StoreLinks::web_page;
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
    std::istringstream v4{std::string(ipv4_table)};
    std::string line;
    std::getline(v4, line);
    while (std::getline(v4, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (dest == "00000000" && mask == "00000000" && (fl & kRouteUp) && !(fl & kRouteReject)) add(iface);
    }

    // dest prefix_len src src_len next_hop metric refcnt use flags iface, no header.
    std::istringstream v6{std::string(ipv6_table)};
    while (std::getline(v6, line)) {
        std::istringstream f(line);
        std::string dest, dest_len, src, src_len, hop, metric, refcnt, use, flags, iface;
        if (!(f >> dest >> dest_len >> src >> src_len >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
        const unsigned long fl = std::strtoul(flags.c_str(), nullptr, 16);
        if (dest == std::string(32, '0') && dest_len == "00" && (fl & kRouteUp) && !(fl & kRouteReject)) add(iface);
    }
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

std::string xdg_data_dir(const std::string& app) {
    if (app.empty() || app == "." || app == ".." || app.find('/') != std::string::npos) return {};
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
        if (!home || home[0] != '/') return {};
        base = std::string(home) + "/.local/share";
    }
    const std::string dir = base + "/" + app;
    // Create each missing level as 0700, as the XDG rules ask for the data folder.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = dir.find('/', slash + 1);
        const std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return {};
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return dir;
}

}  // namespace eng
