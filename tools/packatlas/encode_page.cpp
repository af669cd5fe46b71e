#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/render/page_file.h"

namespace eng {

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A page packed against another costs a decode of that page too (a 1024x512 one ~1 ms): worth
// it only when it is at least a fifth smaller. The colour variants are about half.
constexpr double kWorthAReference = 0.8;

// zstd's usual ceiling on a frame's window (128 MiB), far above any page pair the game has.
constexpr int kMaxWindowLog = 27;

// The smallest window that reaches from the last pixel back to the reference's first.
int window_log(std::size_t bytes) {
    int log = 10;
    while ((std::size_t{1} << log) < bytes) ++log;
    return log;
}

// Encodes every page once more at `level`, against the reference chosen for it, the pages
// side by side: at the highest levels one large page takes seconds.
bool encode_again(const std::vector<PageToEncode>& pages, const std::vector<int>& reference, int level,
                  std::vector<std::string>& bytes, std::string& error) {
    std::vector<std::string> errors(pages.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < pages.size();) {
            const PageToEncode* r = reference[i] < 0 ? nullptr : &pages[static_cast<std::size_t>(reference[i])];
            encode_page(*pages[i].image, level, bytes[i], errors[i], r ? r->image : nullptr, r ? r->file : std::string_view{});
        }
    };
    std::vector<std::thread> workers(std::min<std::size_t>(pages.size(), std::max(1u, std::thread::hardware_concurrency())));
    for (auto& w : workers) w = std::thread(work);
    for (auto& w : workers) w.join();
    for (const std::string& e : errors)
        if (!e.empty()) return error = e, false;
    return true;
}

}  // namespace

bool encode_page(const Image& image, int level, std::string& out, std::string& error, const Image* reference,
                 std::string_view reference_name) {
    if (!image.valid() || image.width > kMaxPageSide || image.height > kMaxPageSide) {
        error = "page image has no pixels, a wrong buffer size or a side over " + std::to_string(kMaxPageSide);
        return false;
    }
    if (reference && (reference->width != image.width || reference->height != image.height ||
                      reference_name.empty() || reference_name.size() > kMaxPageReferenceName)) {
        error = "a page is packed only against a page of its own size with a name of 1 to " +
                std::to_string(kMaxPageReferenceName) + " characters";
        return false;
    }
    std::string bytes(reference ? kPageAgainstMagic : kPageMagic, sizeof kPageMagic);
    put32(bytes, static_cast<std::uint32_t>(image.width));
    put32(bytes, static_cast<std::uint32_t>(image.height));
    if (reference) {
        bytes.push_back(static_cast<char>(reference_name.size()));
        bytes.append(reference_name);
    }
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) {
        error = "zstd: out of memory";
        return false;
    }
    std::size_t n = ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
    if (!ZSTD_isError(n) && reference) {
        n = ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog,
                                   window_log(reference->rgba.size() + image.rgba.size()));
        // With a checksum, a page decoded against any other reference fails instead of showing garbage.
        if (!ZSTD_isError(n)) n = ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
        if (!ZSTD_isError(n)) n = ZSTD_CCtx_refPrefix(cctx.get(), reference->rgba.data(), reference->rgba.size());
    }
    const std::size_t head = bytes.size(), bound = ZSTD_compressBound(image.rgba.size());
    bytes.resize(head + bound);
    if (!ZSTD_isError(n)) n = ZSTD_compress2(cctx.get(), bytes.data() + head, bound, image.rgba.data(), image.rgba.size());
    if (ZSTD_isError(n)) {
        error = std::string("zstd: ") + ZSTD_getErrorName(n);
        return false;
    }
    bytes.resize(head + n);
    out = std::move(bytes);
    return true;
}

bool encode_pages(const std::vector<PageToEncode>& pages, int level, std::vector<std::string>& out, std::string& error,
                  int choosing_level) {
    std::vector<std::string> bytes(pages.size());
    std::vector<int> reference(pages.size(), -1);  // the page each is packed against, or -1
    const int choosing = std::min(level, choosing_level);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageToEncode& p = pages[i];
        if (!encode_page(*p.image, choosing, bytes[i], error)) return false;
        const double alone = static_cast<double>(bytes[i].size());
        for (std::size_t j = 0; j < i; ++j) {
            const PageToEncode& r = pages[j];
            if (reference[j] >= 0 || r.image->width != p.image->width || r.image->height != p.image->height ||
                window_log(r.image->rgba.size() + p.image->rgba.size()) > kMaxWindowLog ||
                !std::includes(r.scenes.begin(), r.scenes.end(), p.scenes.begin(), p.scenes.end()))
                continue;
            std::string against;
            if (!encode_page(*p.image, choosing, against, error, r.image, r.file)) return false;
            if (against.size() < bytes[i].size() && static_cast<double>(against.size()) < kWorthAReference * alone)
                bytes[i] = std::move(against), reference[i] = static_cast<int>(j);
        }
    }
    if (choosing != level && !encode_again(pages, reference, level, bytes, error)) return false;
    // Every page must come back exactly as laid out: checked here, before anything is written.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Image* base = reference[i] < 0 ? nullptr : pages[static_cast<std::size_t>(reference[i])].image;
        Image back;
        std::string why;
        if (!decode_page_against(bytes[i], base, back, why) || back.rgba != pages[i].image->rgba) {
            error = pages[i].file + ": does not decode to its own pixels" + (why.empty() ? "" : " (" + why + ")");
            return false;
        }
    }
    out = std::move(bytes);
    return true;
}

}  // namespace eng
