// Work the desktop does on a thread of its own that the browser, with no threads here, does on
// the game's one thread (reading scene pages ahead, one a frame). What it allocates is counted
// apart from the frame's own (src/app/main_web.cpp), as the desktop's count keeps its worker's
// apart: the frame figure then measures the same work on both.
//
//     { const eng::WorkApart apart; read_ahead(d); }
#pragma once

namespace eng {

class WorkApart {
public:
    WorkApart() { ++depth(); }
    ~WorkApart() { --depth(); }
    WorkApart(const WorkApart&) = delete;
    WorkApart& operator=(const WorkApart&) = delete;
    static bool active() { return depth() > 0; }

private:
    static int& depth() {
        thread_local int d = 0;
        return d;
    }
};

}  // namespace eng
