// A name put together on the stack ("yellow_item3", "wheel1a"), to look objects up by in play:
// a std::string of more than 10 characters allocates in the browser's build (its strings keep
// only that many in place), and a lookup must not.
//
//     world.find(eng::ShortName() << colour << "_item" << n);
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace eng {

class ShortName {
public:
    static constexpr std::size_t kLongest = 63;  // the game's names are a fraction of this

    ShortName& operator<<(std::string_view piece) {
        // Past kLongest the name is marked too long: it then finds nothing, never another object.
        if (piece.size() > kLongest - size_) too_long_ = true;
        const std::size_t n = std::min(piece.size(), kLongest - size_);
        std::copy_n(piece.data(), n, text_ + size_);
        size_ += n;
        return *this;
    }
    ShortName& operator<<(int number) {
        char digits[12];
        std::size_t n = 0;
        unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
        do digits[sizeof digits - ++n] = static_cast<char>('0' + value % 10);
        while ((value /= 10) != 0);
        if (number < 0) digits[sizeof digits - ++n] = '-';
        return *this << std::string_view(digits + sizeof digits - n, n);
    }
    // An object name never holds a NUL: a name too long to build is one no object has.
    std::string_view view() const { return too_long_ ? std::string_view("\0", 1) : std::string_view(text_, size_); }
    operator std::string_view() const { return view(); }

private:
    char text_[kLongest];
    std::size_t size_ = 0;
    bool too_long_ = false;
};

}  // namespace eng
