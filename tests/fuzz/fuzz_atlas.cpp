// libFuzzer target: any bytes as an atlas description (content/atlases/NAME.json), beside the
// real atlases' PNGs so the frames are checked against a real image's size.
#include "fuzz_support.h"
#include "platform/render/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool linked = fuzz::link_beside(eng::Assets::default_content_dir() + "/atlases", ".png");
    (void)linked;
    eng::Atlas atlas;
    std::string error;
    if (!eng::load_atlas_file(fuzz::write("fuzz.json", data, size), atlas, error)) return 0;
    for (int i = 0; i < static_cast<int>(atlas.frames.size()); ++i) (void)atlas.find(atlas.frame(i).name);
    return 0;
}
