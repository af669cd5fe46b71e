// libFuzzer target: any bytes as the packer's index (packs/index.json), read by the real
// content's asset store as each scene loads. No renderer: the pages themselves are fuzz_page's.
#include "fuzz_support.h"
#include "platform/render/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::write("index.json", data, size);
    eng::Assets assets(eng::Assets::default_content_dir(), fuzz::folder());
    for (const char* name : {"common", "menu", "bg", "delivery"}) assets.atlas(name);
    for (int scene : {0, 1, 4, 9}) assets.enter_scene(scene);
    (void)assets.unlisted_pages();
    return 0;
}
