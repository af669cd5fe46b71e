// Content-build helper for build_art.py (not part of the game build): lays the rendered art
// frames out into the atlas sheets under content/atlases. (tools/packatlas, a different tool,
// turns those sheets into the pages the game loads.)
//
//   art_sheets bbox IN.png                 prints "x y w h" of the pixels with any alpha
//   art_sheets pack OUT.png MAXSIDE < LIST packs "name<TAB>file.png" lines into one atlas and
//                                          prints "size W H" then "name x y w h" per frame
//   art_sheets bleed IN.png OUT.png wrap|clamp
//                                          bleeds colour into transparent pixels of a
//                                          whole-image frame; "wrap" for strips that tile
//                                          horizontally
//
// Frames are packed with 2 px of padding on every side, filled by extruding the frame's edge
// pixels, so bilinear sampling at a frame edge never picks up a neighbour. Transparent pixels
// get the colour of the nearest opaque ones (alpha stays 0), so filtering does not darken
// anti-aliased edges.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

static unsigned char* zlib_compress(unsigned char* data, int len, int* out_len, int /*quality*/) {
    uLongf cap = compressBound(static_cast<uLong>(len));
    auto* out = static_cast<unsigned char*>(std::malloc(cap));
    if (!out) return nullptr;
    if (compress2(out, &cap, data, static_cast<uLong>(len), 9) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_len = static_cast<int>(cap);
    return out;
}

#define STBIW_ZLIB_COMPRESS zlib_compress
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>

namespace {

constexpr int kPad = 2;

struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // RGBA, rows top to bottom
    std::uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

[[noreturn]] void die(const std::string& msg) {
    std::fprintf(stderr, "art_sheets: %s\n", msg.c_str());
    std::exit(1);
}

Image load(const std::string& path) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 4);
    if (!data) die("cannot read " + path + ": " + stbi_failure_reason());
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
}

void save(const std::string& path, const Image& img) {
    if (!stbi_write_png(path.c_str(), img.w, img.h, 4, img.px.data(), img.w * 4))
        die("cannot write " + path);
}

// Gives transparent pixels the mean colour of their already coloured neighbours, ring by
// ring; whatever stays uncoloured gets the image's mean opaque colour.
void bleed(Image& img, bool wrap_x) {
    const int w = img.w, h = img.h;
    std::vector<std::uint8_t> done(static_cast<size_t>(w) * h);
    long sum[3] = {0, 0, 0};
    long count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            if (p[3] > 0) {
                done[static_cast<size_t>(y) * w + x] = 1;
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++count;
            }
        }
    std::vector<int> ring;
    for (int pass = 0; pass < 16; ++pass) {
        ring.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (done[static_cast<size_t>(y) * w + x]) continue;
                int acc[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (ny < 0 || ny >= h) continue;
                        if (wrap_x) nx = (nx + w) % w;
                        if (nx < 0 || nx >= w) continue;
                        if (!done[static_cast<size_t>(ny) * w + nx]) continue;
                        const std::uint8_t* q = img.at(nx, ny);
                        for (int c = 0; c < 3; ++c) acc[c] += q[c];
                        ++n;
                    }
                if (n == 0) continue;
                std::uint8_t* p = img.at(x, y);
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(acc[c] / n);
                ring.push_back(y * w + x);
            }
        if (ring.empty()) break;
        for (int i : ring) done[static_cast<size_t>(i)] = 1;
    }
    if (count == 0) return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!done[static_cast<size_t>(y) * w + x]) {
                std::uint8_t* p = img.at(x, y);
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / count);
            }
}

int cmd_bbox(const std::string& path) {
    Image img = load(path);
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        std::printf("0 0 0 0\n");
    else
        std::printf("%d %d %d %d\n", x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return 0;
}

struct Frame {
    std::string name;
    Image img;
    int x = 0, y = 0;
};

bool try_pack(std::vector<Frame>& frames, int aw, int ah) {
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].img.w + 2 * kPad;
        rects[i].h = frames[i].img.h + 2 * kPad;
    }
    std::vector<stbrp_node> nodes(static_cast<size_t>(aw));
    stbrp_context ctx;
    stbrp_init_target(&ctx, aw, ah, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const auto& r : rects) {
        frames[static_cast<size_t>(r.id)].x = r.x + kPad;
        frames[static_cast<size_t>(r.id)].y = r.y + kPad;
    }
    return true;
}

void blit_extruded(Image& atlas, const Frame& f) {
    const Image& src = f.img;
    for (int y = -kPad; y < src.h + kPad; ++y) {
        const int sy = std::clamp(y, 0, src.h - 1);
        for (int x = -kPad; x < src.w + kPad; ++x) {
            const int sx = std::clamp(x, 0, src.w - 1);
            std::memcpy(atlas.at(f.x + x, f.y + y),
                        &src.px[(static_cast<size_t>(sy) * src.w + sx) * 4], 4);
        }
    }
}

int cmd_pack(const std::string& out, int max_side) {
    std::vector<Frame> frames;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) die("bad list line: " + line);
        Frame f;
        f.name = line.substr(0, tab);
        f.img = load(line.substr(tab + 1));
        bleed(f.img, false);
        frames.push_back(std::move(f));
    }
    if (frames.empty()) die("no frames");
    // Candidate sizes, smallest area first; wider before taller at equal area.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 64; w <= max_side; w *= 2)
        for (int h = 64; h <= max_side; h *= 2)
            if (h <= w * 2 && w <= h * 4) sizes.emplace_back(w, h);
    std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        const long aa = static_cast<long>(a.first) * a.second, bb = static_cast<long>(b.first) * b.second;
        return aa != bb ? aa < bb : a.first > b.first;
    });
    for (auto [w, h] : sizes) {
        if (!try_pack(frames, w, h)) continue;
        Image atlas;
        atlas.w = w;
        atlas.h = h;
        atlas.px.assign(static_cast<size_t>(w) * h * 4, 0);
        for (const auto& f : frames) blit_extruded(atlas, f);
        save(out, atlas);
        std::printf("size %d %d\n", w, h);
        for (const auto& f : frames)
            std::printf("%s %d %d %d %d\n", f.name.c_str(), f.x, f.y, f.img.w, f.img.h);
        return 0;
    }
    die("frames do not fit in " + std::to_string(max_side) + "x" + std::to_string(max_side));
}

int cmd_bleed(const std::string& in, const std::string& out, const std::string& mode) {
    if (mode != "wrap" && mode != "clamp") die("bleed mode must be wrap or clamp");
    Image img = load(in);
    bleed(img, mode == "wrap");
    save(out, img);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "bbox" && argc == 3) return cmd_bbox(argv[2]);
    if (cmd == "pack" && argc == 4) return cmd_pack(argv[2], std::atoi(argv[3]));
    if (cmd == "bleed" && argc == 5) return cmd_bleed(argv[2], argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: art_sheets bbox IN.png | pack OUT.png MAXSIDE < list | bleed IN.png OUT.png wrap|clamp\n");
    return 2;
}
