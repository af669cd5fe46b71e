// A grown-up's gate before anything takes the child out of the app. It shows three number
// words ("four, nine, two") to be tapped in that order on ten digit buttons laid out at
// random: a child who cannot read them passes by chance once in a thousand tries at most,
// and holding on, which toddlers do, taps nothing. A wrong digit starts over with new words
// and a new layout. Three wrong answers in a row shut it for a minute (it says so, and
// closing and opening it again changes nothing); every wrong answer after that, until a pass,
// shuts it again for twice as long as the time before, up to an hour. So a child who keeps
// tapping gets a few dozen tries in a day, not thousands. Its X (and Back) closes it; nothing opens then. Each pass
// logs "gate: passed", each lockout "gate: locked".
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>

#include "platform/core/behaviour.h"

namespace eng {
class World;
}

class ParentalGate : public eng::Behaviour {
public:
    static constexpr int kCodeLength = 3;
    static constexpr int kOrder = 180;
    static constexpr const char* kRootName = "parental_gate";
    static constexpr const char* kCloseName = "parental_gate_close";
    static constexpr const char* kWordsName = "parental_gate_words";
    static constexpr const char* kLockedName = "parental_gate_locked";  // the lockout's message
    static constexpr int kWrongBeforeLock = 3;
    static constexpr float kLockSeconds = 60;       // the first lockout
    static constexpr float kLongestLockSeconds = 3600;
    // The button of digit d is named kDigitName + d ("parental_gate_digit4").
    static constexpr const char* kDigitName = "parental_gate_digit";

    // Opens the gate over the scene for `link`; once a grown-up has passed it the link opens
    // and then `opened` runs (if the link did open). Does nothing while a gate is open.
    static void open(eng::World& world, const std::string& link, std::function<void()> opened = {});
    // Opens the gate before something for grown-ups within the game (the parents' corner):
    // `passed` runs once a grown-up has passed it.
    static void open_for(eng::World& world, std::function<void()> passed) { open(world, "", std::move(passed)); }

    std::string link;               // empty: nothing to open, only `opened` to run
    std::function<void()> opened;
    std::array<int, kCodeLength> code{};  // the digits asked for, in order
    int entered = 0;                      // how many of them have been tapped so far

    // Whether the gate is shut after wrong answers now, and for how many more seconds.
    static bool locked(eng::World& world);
    static float locked_for(eng::World& world);

    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

private:
    void build();
    void ask_anew();
    void digit_tapped(int digit);
    void show_progress();
    void wrong_answer();
    void show_lock();
    int shown_seconds_ = -1;  // the countdown the lockout message shows
    void pass();
    void close();
};
