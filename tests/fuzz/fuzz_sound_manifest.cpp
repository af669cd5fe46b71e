// libFuzzer target: any bytes as the sound manifest (sounds/sounds.json) beside the real
// clips' files, then every clip it names read as a player would, and one of them decoded.
#include <utility>

#include "fuzz_support.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_vorbis.h"
#include "platform/render/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool linked = fuzz::link_beside(eng::Assets::default_content_dir() + "/sounds", ".ogg");
    (void)linked;
    fuzz::write("sounds.json", data, size);
    eng::ClipLibrary clips;
    std::string error, ogg;
    for (auto files : {eng::ClipLibrary::Files::present, eng::ClipLibrary::Files::may_follow}) {
        if (!clips.load_manifest(fuzz::folder(), error, files)) continue;
        bool decoded = false;
        for (const std::string& name : clips.names()) {
            if (clips.read(name, ogg, error) != eng::ClipLibrary::Read::ok || std::exchange(decoded, true)) continue;
            eng::Pcm pcm;
            eng::decode_ogg_memory(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size(), name, pcm, error);
        }
    }
    return 0;
}
