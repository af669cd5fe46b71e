// libFuzzer target: any bytes as an atlas page (TTPAGE1, or TTPAGE2 against a real page of the
// build's packs folder).
#include "fuzz_support.h"
#include "platform/render/page_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::folder();
    static eng::Image image;  // kept, as the game keeps its images: decoding reuses the buffer
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)eng::page_reference_missing(bytes, TOYTRAIN_PACKS_DIR);
    eng::decode_page(bytes, TOYTRAIN_PACKS_DIR, image, error);
    return 0;
}
