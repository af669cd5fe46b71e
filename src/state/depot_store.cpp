#include "state/depot_store.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/log.h"

namespace depot {

namespace {

constexpr int kSerialShift = 12, kEngineShift = 10, kWagonShift = 8, kVersionShift = 28;

// CRC-8, polynomial x^8 + x^2 + x + 1.
std::uint8_t crc8(const std::uint8_t* bytes, int count) {
    std::uint8_t crc = 0;
    for (int i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The check covers the slot too, so a value copied into another slot is refused.
std::uint8_t check_of(std::uint32_t payload, int slot) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(payload >> 16),
                                  static_cast<std::uint8_t>(payload >> 8), static_cast<std::uint8_t>(payload)};
    return crc8(bytes, 4);
}

struct Slot {
    int slot;
    Build build;
};

// The good builds with their slots, and the slots free for a new one (absent or refused).
std::vector<Slot> scan(const eng::Settings& settings, bool say_why, std::vector<int>* free_slots) {
    std::vector<Slot> good;
    for (int slot = 1; slot <= kKept; ++slot) {
        const std::string key = slot_key(slot);
        Build b;
        std::string why;
        bool ok = settings.has(key) && decode(settings.get(key), slot, b, why);
        if (ok)
            for (const Slot& s : good)
                if (s.build.serial == b.serial) {
                    ok = false;
                    why = "repeats the serial number of " + slot_key(s.slot);
                }
        if (ok) good.push_back({slot, b});
        else if (free_slots) free_slots->push_back(slot);
        if (!ok && settings.has(key) && say_why) eng::log().error("depot: " + key + " " + why + "; left out");
    }
    std::sort(good.begin(), good.end(), [](const Slot& a, const Slot& b) { return a.build.serial > b.build.serial; });
    return good;
}

}  // namespace

std::string slot_key(int slot) { return "Depot" + std::to_string(slot); }

int encode(const Build& b, int slot) {
    const std::uint32_t payload = static_cast<std::uint32_t>(kVersion) << (kVersionShift - 8) |
                                  static_cast<std::uint32_t>(b.serial) << (kSerialShift - 8) |
                                  static_cast<std::uint32_t>(b.engine) << (kEngineShift - 8) |
                                  static_cast<std::uint32_t>(b.wagon) << (kWagonShift - 8);
    return static_cast<int>(payload << 8 | check_of(payload, slot));
}

bool decode(int value, int slot, Build& out, std::string& why) {
    if (value < 0) return why = "is negative", false;
    const std::uint32_t v = static_cast<std::uint32_t>(value), payload = v >> 8;
    if (const int version = static_cast<int>(v >> kVersionShift); version != kVersion)
        return why = "has version " + std::to_string(version) + ", not " + std::to_string(kVersion), false;
    if ((v & 0xFF) != check_of(payload, slot)) return why = "fails its check (damaged, or not a build of this slot)", false;
    Build b;
    b.serial = static_cast<int>(v >> kSerialShift & kMaxSerial);
    b.engine = static_cast<int>(v >> kEngineShift & 3);
    b.wagon = static_cast<int>(v >> kWagonShift & 3);
    if (b.serial == 0) return why = "has serial number 0", false;
    out = b;
    return true;
}

std::vector<Build> read(const eng::Settings& settings) {
    std::vector<Build> out;
    for (const Slot& s : scan(settings, true, nullptr)) out.push_back(s.build);
    return out;
}

void add(eng::Settings& settings, int engine, int wagon) {
    std::vector<int> free_slots;
    std::vector<Slot> kept = scan(settings, false, &free_slots);
    if (!kept.empty() && kept.front().build.serial >= kMaxSerial) {
        // Renumbered in order, oldest first, so the newest stays the highest.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Slot& s = kept[kept.size() - 1 - i];
            s.build.serial = static_cast<int>(i) + 1;
            settings.set(slot_key(s.slot), encode(s.build, s.slot));
        }
    }
    const int serial = kept.empty() ? 1 : kept.front().build.serial + 1;
    const int slot = free_slots.empty() ? kept.back().slot : free_slots.front();
    settings.set(slot_key(slot), encode({std::clamp(engine, 0, kColours - 1), std::clamp(wagon, 0, kColours - 1), serial}, slot));
}

}  // namespace depot
