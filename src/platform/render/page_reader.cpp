#include "platform/render/page_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/base/file_io.h"

namespace eng {

void PageReader::start() {
#ifndef __EMSCRIPTEN__
    if (reads_.empty()) return;
    ended_ = false;
    worker_ = std::async(std::launch::async, [this] { work(); });
#endif
}

bool PageReader::reading() const {
#ifdef __EMSCRIPTEN__
    return !reads_.empty();
#else
    std::lock_guard hold(lock_);
    return worker_.valid() && !ended_;
#endif
}

bool PageReader::ended() const {
    std::lock_guard hold(lock_);
    return worker_.valid() && ended_;
}

void PageReader::wait() {
    if (worker_.valid()) worker_.get();
}

PageRead* PageReader::next_unread() {
    std::lock_guard hold(lock_);
    for (PageRead& r : reads_)
        if (!r.read) return &r;
    return nullptr;
}

// The reads whose scene was asked for since they were read, with bytes to decode; none: the
// run has ended (said under the same lock, so that nothing more is asked of it).
std::vector<PageReader::ToDecode> PageReader::to_decode_now() {
    std::lock_guard hold(lock_);
    std::vector<ToDecode> todo;
    for (PageRead& r : reads_)
        if (r.read && r.then_decode && !r.decode_tried && !r.bytes.empty() && !r.pixels.valid()) {
            r.decode_tried = true;
            todo.push_back({&r.file, &r.bytes, &r.pixels, r.size});
        }
    if (todo.empty()) ended_ = true;
    return todo;
}

// The files in turn, then what the scene asked for wants decoded, side by side.
void PageReader::work() {
    for (;;) {
        if (PageRead* r = next_unread()) {
            run(*r);
            std::lock_guard hold(lock_);
            r->read = true;
            continue;
        }
        const std::vector<ToDecode> todo = to_decode_now();
        if (todo.empty()) return;
        decode_on_threads(todo);
    }
}

void PageReader::run(PageRead& r) {
    const FileRead f = read_file(r.file, kMaxPageFileBytes, r.bytes);
    r.arrived = f.status != FileRead::Status::missing;
    // A page packed against another that has not arrived yet is not there yet either.
    if (f.ok() && r.decode && page_reference_missing(r.bytes, page_folder(r.file))) {
        r.arrived = false;
        r.bytes = {};
        return;
    }
    if (!f.ok()) {
        r.error = f.error;
        r.bytes = {};
        return;
    }
    if (!r.decode) return;
    std::string error;
    if (decode_page(r.bytes, page_folder(r.file), r.pixels, error, r.size)) r.bytes = {};
    else r.error = r.file + ": " + error, r.bytes = {};
}

void PageReader::decode_on_threads(std::span<const ToDecode> todo) {
#ifndef __EMSCRIPTEN__
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < todo.size();) {
            const ToDecode& d = todo[i];
            if (d.bytes->empty() && !read_file(*d.file, kMaxPageFileBytes, *d.bytes).ok()) continue;
            std::string error;
            if (decode_page(*d.bytes, page_folder(*d.file), *d.pixels, error, d.size)) *d.bytes = {};
        }
    };
    const std::size_t threads = std::min<std::size_t>(todo.size(), std::max(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
#else
    (void)todo;
#endif
}

}  // namespace eng
