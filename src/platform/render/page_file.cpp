#include "platform/render/page_file.h"

#include <zstd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/base/bytes.h"
#include "platform/base/file_io.h"

namespace eng {

namespace {

// The parts of a page file, once its header checks out.
struct PageParts {
    std::uint32_t width = 0, height = 0;
    std::string_view reference;  // the file it is packed against, or empty
    std::string_view frame;
};

// A reference is a plain file name beside the page: no folder, nothing hidden, nothing that
// reaches out of the packs folder.
bool plain_page_name(std::string_view name) {
    // Six characters is the least that leaves one in front of ".page".
    if (name.size() < 6 || name.substr(name.size() - 5) != ".page" || name[0] == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

bool split(std::string_view bytes, PageParts& p, std::string& error) {
    const bool against = bytes.size() >= kPageHeaderBytes && std::memcmp(bytes.data(), kPageAgainstMagic, 8) == 0;
    if (bytes.size() < kPageHeaderBytes || (!against && std::memcmp(bytes.data(), kPageMagic, 8) != 0)) {
        error = "header: not an atlas page (TTPAGE1 or TTPAGE2)";
        return false;
    }
    p.width = le_u32(bytes, 8), p.height = le_u32(bytes, 12);
    if (p.width == 0 || p.height == 0 || p.width > kMaxPageSide || p.height > kMaxPageSide) {
        error = "header: size " + std::to_string(p.width) + "x" + std::to_string(p.height) + " is not 1 to " +
                std::to_string(kMaxPageSide) + " on each side";
        return false;
    }
    std::size_t at = kPageHeaderBytes;
    if (against) {
        const std::size_t n = bytes.size() > at ? static_cast<unsigned char>(bytes[at]) : 0;
        if (n == 0 || n > kMaxPageReferenceName || bytes.size() < at + 1 + n ||
            !plain_page_name(bytes.substr(at + 1, n))) {
            error = "header: the reference is not a page file's name (letters, digits, '_', '.page')";
            return false;
        }
        p.reference = bytes.substr(at + 1, n);
        at += 1 + n;
    }
    p.frame = bytes.substr(at);
    return true;
}

bool expected_size(const PageParts& p, PageSize expected, std::string& error) {
    if (expected.width == 0 || (static_cast<int>(p.width) == expected.width && static_cast<int>(p.height) == expected.height))
        return true;
    error = "header: size " + std::to_string(p.width) + "x" + std::to_string(p.height) + " differs from the index's " +
            std::to_string(expected.width) + "x" + std::to_string(expected.height);
    return false;
}

// An empty folder adds no slash, since "/name" would point at the root of the disk.
std::string reference_path(const std::string& folder, std::string_view name) {
    return (folder.empty() ? std::string() : folder + "/") + std::string(name);
}

}  // namespace

namespace {

bool decode_into(std::string_view bytes, const Image* reference, Image& out, std::string& error, PageSize expected) {
    PageParts p;
    if (!split(bytes, p, error) || !expected_size(p, expected, error)) return false;
    if (p.reference.empty() != (reference == nullptr)) {
        error = p.reference.empty() ? "header: a page of its own given a reference" : "reference: not given";
        return false;
    }
    if (reference && (reference->width != static_cast<int>(p.width) || reference->height != static_cast<int>(p.height))) {
        error = "reference: " + std::string(p.reference) + " is " + std::to_string(reference->width) + "x" +
                std::to_string(reference->height) + ", not " + std::to_string(p.width) + "x" + std::to_string(p.height);
        return false;
    }
    const std::size_t want = static_cast<std::size_t>(p.width) * p.height * 4;
    if (ZSTD_getFrameContentSize(p.frame.data(), p.frame.size()) != want) {
        error = "pixels: the compressed frame does not hold " + std::to_string(p.width) + "x" +
                std::to_string(p.height) + " pixels";
        return false;
    }
    // A context per thread, kept: a page decoded again in play (scenery coming back into view)
    // allocates nothing here.
    thread_local const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!dctx) {
        error = "pixels: out of memory";
        return false;
    }
    // Into out's own buffer, which a kept image has room in already.
    out.width = static_cast<int>(p.width);
    out.height = static_cast<int>(p.height);
    out.rgba.resize(want);
    std::size_t n = reference ? ZSTD_DCtx_refPrefix(dctx.get(), reference->rgba.data(), reference->rgba.size()) : 0;
    if (!ZSTD_isError(n)) n = ZSTD_decompressDCtx(dctx.get(), out.rgba.data(), want, p.frame.data(), p.frame.size());
    if (ZSTD_isError(n) || n != want) {
        // A reference other than the one the page was packed against fails the frame's checksum.
        error = std::string("pixels: ") + (ZSTD_isError(n) ? ZSTD_getErrorName(n) : "short data");
        return false;
    }
    return true;
}

}  // namespace

bool decode_page_against(std::string_view bytes, const Image* reference, Image& out, std::string& error,
                         PageSize expected) {
    if (decode_into(bytes, reference, out, error, expected)) return true;
    out = {};
    return false;
}

bool decode_page(std::string_view bytes, const std::string& folder, Image& out, std::string& error,
                 PageSize expected) {
    PageParts p;
    if (!split(bytes, p, error) || !expected_size(p, expected, error)) {
        out = {};
        return false;
    }
    if (p.reference.empty()) return decode_page_against(bytes, nullptr, out, error);
    const std::string path = reference_path(folder, p.reference);
    std::string ref_bytes, ref_error;
    if (const FileRead read = read_file(path, kMaxPageFileBytes, ref_bytes); !read.ok()) {
        error = "reference: " + read.error;
        out = {};
        return false;
    }
    PageParts r;
    Image base;
    if (split(ref_bytes, r, ref_error) && !r.reference.empty()) ref_error = "it is packed against another page itself";
    // A reference of another size is refused before it is decoded.
    if (ref_error.empty() && (r.width != p.width || r.height != p.height)) {
        error = "reference: " + std::string(p.reference) + " is " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                ", not " + std::to_string(p.width) + "x" + std::to_string(p.height);
        out = {};
        return false;
    }
    if (!ref_error.empty() || !decode_page_against(ref_bytes, nullptr, base, ref_error)) {
        error = "reference: " + path + ": " + ref_error;
        out = {};
        return false;
    }
    return decode_page_against(bytes, &base, out, error);
}

// A bad header answers false, so the page goes on to the decoder, which can say what is wrong with
// it.
bool page_reference_missing(std::string_view bytes, const std::string& folder) {
    PageParts p;
    std::string error;
    if (!split(bytes, p, error) || p.reference.empty()) return false;
    std::error_code ec;
    return !std::filesystem::exists(reference_path(folder, p.reference), ec);
}

std::string page_folder(const std::string& page_path) { return std::filesystem::path(page_path).parent_path().string(); }

}  // namespace eng
