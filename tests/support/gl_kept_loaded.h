// Mesa keeps a few blocks for the life of the process (EGL's display, the GL entry points'
// names, the software driver's one-time set-up). SDL unloads those libraries on quit, which
// would leave the blocks looking lost to LeakSanitizer under the asan preset; kept loaded,
// they stay reachable and every leak of ours is still reported. Include it in a test file
// that opens a GL context.
#pragma once

#include <dlfcn.h>

namespace {

[[maybe_unused]] const bool gl_driver_kept_loaded = [] {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0", "libLLVM-15.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);  // absent elsewhere: nothing to keep
    return true;
}();

}  // namespace
