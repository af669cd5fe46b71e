// "Rate us" on the desktop, end to end through the desktop's own platform services: the
// gate, the link's form and xdg-open. Only xdg-open itself is a stand-in (on PATH), which
// writes down what it was asked to open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/ads_fixture.h"
#include "ads/parental_gate.h"
#include "platform/desktop/desktop.h"

namespace {

namespace fs = std::filesystem;

TEST(StoreLinkDesktop, rate_us_opens_the_stores_https_page_through_xdg_open) {
    const fs::path bin = fs::path(testing::TempDir()) / ("ttw_store_" + std::to_string(getpid()));
    const fs::path asked = bin / "asked.txt";
    fs::create_directories(bin);
    fs::remove(asked);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << asked.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);

    fixtures::AdsWorld w;
    eng::use_desktop_services(w.driver.platform(), /*headless=*/false);
    w.step();
    w.ads->RateUs();
    w.step();
    auto* gate = w.world().find(ParentalGate::kRootName)->get<ParentalGate>();
    const auto code = gate->code;
    for (int digit : code) w.tap(ParentalGate::kDigitName + std::to_string(digit));

    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(asked);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(text, "https://play.google.com/store/apps/details?id=org.example.trains\n");
    EXPECT_TRUE(w.driver.log().texts(eng::LogLevel::error).empty());

    setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
