// Every grown-ups' screen in every language: the privacy panel, the parental gate, the
// parents' corner, the exit and the go-home dialogs, on the real scene files, each text measured in the
// game's font against the box it was given. Boxes are in world units, and every screen shape
// shows the whole 16:9 design area they sit in, so fitting here is fitting everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/parental_gate.h"
#include "frontend/front_end_fixture.h"
#include "frontend/go_home_dialog.h"
#include "frontend/parents_corner.h"
#include "support/game_font.h"
#include "texts/texts.h"

namespace {

using texts::Id;
using texts::Language;

// The digit words of a language, longest first: the gate's widest line.
std::string widest_gate_words() {
    std::vector<std::string> words;
    for (int d = 0; d <= 9; ++d) words.push_back(texts::get(static_cast<Id>(static_cast<int>(Id::gate_digit_0) + d)));
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return fixtures::game_font().measure(a, 1) > fixtures::game_font().measure(b, 1);
    });
    return words[0] + ", " + words[1] + ", " + words[2];
}

void expect_every_text_fits(const eng::Object& o, int& checked) {
    if (const eng::Text* t = o.text()) {
        SCOPED_TRACE(o.name() + ": " + t->value);
        EXPECT_GT(t->box.x, 0) << "a grown-ups' text needs its box";
        const eng::Vec2 size = t->extent(fixtures::game_font());
        EXPECT_LE(size.x, t->box.x + 1e-4f);
        EXPECT_LE(size.y, t->box.y + 1e-4f);
        ++checked;
    }
    for (const eng::Object* child = o.first_child(); child; child = child->next_sibling())
        expect_every_text_fits(*child, checked);
}

TEST(TextFits, every_grown_ups_text_fits_its_box_in_every_language) {
    for (int l = 0; l < texts::kLanguageCount; ++l) {
        SCOPED_TRACE(texts::kLanguageCodes[l]);
        texts::set_language(static_cast<Language>(l));
        fixtures::FrontEnd f;  // a first start: the privacy panel is up
        f.open_menu();
        ASSERT_TRUE(f.find("privacy_panel")->active_in_hierarchy());
        ParentalGate::open_for(f.world(), [] {});
        f.step();
        f.find(ParentalGate::kWordsName)->text()->value = widest_gate_words();
        // The longest lockout's count is the widest.
        const auto longest = std::to_string(static_cast<int>(ParentalGate::kLongestLockSeconds));
        f.find(ParentalGate::kLockedName)->text()->value = texts::fill(Id::gate_locked, "seconds", longest);
        f.find("parents")->get<ParentsCorner>()->show_panel();
        f.step();
        int checked = 0;
        for (const char* root : {"privacy_panel", ParentalGate::kRootName, ParentsCorner::kRootName, "ExitDialog"}) {
            ASSERT_NE(f.find(root), nullptr) << root;
            expect_every_text_fits(*f.find(root), checked);
        }
        f.load(scenes::selection);  // the go-home dialog is Back's answer outside the menu
        GoHomeDialog::open(f.world());
        f.step();
        ASSERT_NE(f.find(GoHomeDialog::kRootName), nullptr);
        expect_every_text_fits(*f.find(GoHomeDialog::kRootName), checked);
        EXPECT_GE(checked, 20);
    }
    texts::set_language(Language::en);
}

}  // namespace
