// The read-ahead of the asset store: page files read, and decoded where asked, off the frame.
// On the desktop one worker thread runs through the reads; the browser has no threads here and
// the store runs one read a frame. Each read holds its results until the store collects them
// on its own thread, so the worker touches no page.
#pragma once

#include <deque>
#include <future>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/page_file.h"

namespace eng {

struct AtlasPage;

struct PageRead {
    AtlasPage* page = nullptr;  // whose it is: touched only by the store's thread
    std::string file;
    PageSize size;              // the index's: a file claiming another is refused unread
    bool decode = false;        // pixels wanted: a page that cannot give them is an error
    bool then_decode = false;   // its scene was asked for: decoded after the reads, if it can be
    // The results.
    std::string bytes;
    Image pixels;
    std::string error;
    bool arrived = true;        // false: its file (or the page it is packed against) is not there yet
    bool read = false;          // the file has been read (bytes, pixels or error)
    bool decode_tried = false;  // then_decode was tried
};

class PageReader {
public:
    ~PageReader() { wait(); }
    // The reads: the store's to fill and, once a worker has ended (or on the browser, where
    // the store runs them), to collect. Not to touch while a worker runs.
    std::deque<PageRead>& reads() { return reads_; }
    // The desktop's worker runs through reads() (the browser: no-op, the store runs them).
    void start();
    // `f(reads)` under the lock while a worker runs, to add reads or ask more of those to
    // come; false, doing nothing, when none runs.
    template <class F>
    bool while_running(F f);
    bool reading() const;     // a worker runs (the browser: reads wait to be run)
    bool ran() const { return worker_.valid(); }  // a worker started and is not collected
    bool ended() const;       // it ran through them all: reads() are to collect
    void wait();              // until the worker has ended
    // One read, on the calling thread.
    static void run(PageRead& r);
    // Each page's bytes (read from its file when there are none) become its pixels side by side
    // on threads; one that cannot be read or decoded keeps what it had.
    struct ToDecode {
        const std::string* file;
        std::string* bytes;
        Image* pixels;
        PageSize size;
    };
    static void decode_on_threads(std::span<const ToDecode> todo);

private:
    void work();
    PageRead* next_unread();
    std::vector<ToDecode> to_decode_now();
    std::deque<PageRead> reads_;  // pushed to only under the lock: its elements stay put
    mutable std::mutex lock_;
    bool ended_ = false;
    std::future<void> worker_;
};

template <class F>
bool PageReader::while_running(F f) {
    std::lock_guard hold(lock_);
    if (!worker_.valid() || ended_) return false;
    f(reads_);
    return true;
}

}  // namespace eng
