// libFuzzer target: any bytes as a clip's OGG Vorbis file, decoded as the game plays it.
#include "fuzz_support.h"
#include "platform/audio/audio_vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Pcm pcm;
    std::string error;
    eng::decode_ogg_memory(data, size, "fuzz.ogg", pcm, error);
    return 0;
}
