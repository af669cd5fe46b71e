// How the desktop game's process ends: its own objects in order, the libraries' clean-up left
// to the system.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace eng {

void keep_loaded_libraries() {
    // Names first: dlopen inside the iteration would take the loader's lock it holds.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

#if defined(__SANITIZE_ADDRESS__)
#define TOYTRAIN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TOYTRAIN_LEAK_CHECKED 1
#endif
#endif

int end_process(int status) {
#ifdef TOYTRAIN_LEAK_CHECKED
    return status;  // main returns it, and the leak check runs at exit
#else
    std::fflush(nullptr);
    _exit(status);
#endif
}

}  // namespace eng
