// One page of an atlas: what the pack index says of it, and where its pixels are now. A page is
// in one stage at a time; the asset store (assets.h) moves it from one to the next, by the
// policy its index lists give it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/image.h"

namespace eng {

enum class PageStage : std::uint8_t {
    absent,   // nowhere: read from its file when wanted
    bytes,    // its file's bytes (a few hundred KB), decoded when wanted
    pixels,   // decoded (megabytes), waiting for its upload
    texture,  // uploaded
    failed,   // its file cannot give it: said once, and not tried again every frame
};

// How a page comes and goes. The index's lists pick one (policy_of): a page its scene shows
// whole, a page the scene's code picks (a colour's), scenery a travelling camera passes by.
struct PagePolicy {
    bool up_at_load;       // uploaded as its scene loads, kept while the next scene shows it too;
                           // else uploaded when first drawn and released at every load
    bool ahead_as_pixels;  // read ahead decoded for the one next scene, and may go up ahead of
                           // it; else read ahead as its file's bytes only
    bool keeps_bytes;      // its bytes stay beside its texture: it is drawn again once released
    bool out_of_view_goes; // released once not drawn for Assets::kPassedSteps
    bool reuses_buffer;    // decoded into the one buffer the last scenery page left
};

// [on_draw][in_passing], as the index lists the page.
inline constexpr PagePolicy kPagePolicies[2][2] = {
    {{true, true, false, false, false},     // shown by its scene
     {true, true, false, true, true}},      // scenery its scene shows from the start
    {{false, false, false, false, false},   // picked by the scene's code
     {false, false, true, true, true}},     // scenery passed by
};

struct AtlasPage {
    std::string path;                // the packed page; empty: the atlas's PNG
    int width = 0, height = 0;       // the texture's pixels: atlas coordinates scale by these
    bool repeat = false;             // sampled wrapping
    bool on_draw = false;            // a scene's code picks it: uploaded when first drawn
    bool in_passing = false;         // scenery passed by: released while out of view, uploaded again in it
    const PagePolicy& policy() const { return kPagePolicies[on_draw][in_passing]; }

    PageStage stage = PageStage::absent;
    TextureId texture = 0;           // while stage is texture, else 0
    std::string bytes;               // while stage is bytes, and beside a texture that keeps_bytes or
                                     // whose next scene was read ahead (a page code picks)
    Image pixels;                    // while stage is pixels
    bool in_scene = false;           // listed for the scene entered last, or drawn in it
    bool waited = false;             // looked for before its file had come (the browser)
    int unseen_steps = 0;            // step()s since it was last drawn
};

}  // namespace eng
