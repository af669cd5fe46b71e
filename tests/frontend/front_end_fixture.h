// The front end's scenes from their real files, headless, with the scripted ads SDK and an
// in-memory settings store: a fresh run of the app each time (the run's statics reset).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/mob_ads_network.h"
#include "platform/core/components.h"
#include "platform/core/tween.h"
#include "platform/simulated/ads_simulated.h"
#include "state/game_manager.h"
#include "state/scene_list.h"
#include "support/fixtures.h"
#include "support/motion.h"
#include "support/fresh_run.h"

namespace fixtures {

struct FrontEnd {
    // seen_panel: the device has confirmed the privacy panel in an earlier run.
    explicit FrontEnd(bool seen_panel = false) {
        reset_run_statics();
        driver.use_scene_files();
        sdk = &static_cast<eng::ScriptedAdsSdk&>(world().set_ads(std::make_unique<eng::ScriptedAdsSdk>()));
        if (seen_panel) driver.settings().set("PrivacyPanelShownOnce", 1);
    }
    eng::World& world() { return driver.world(); }
    eng::Object* find(const std::string& name) { return world().find(name); }
    // Frames, each seen by the motion recorder.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            driver.step();
            rec.after_frame();
        }
    }
    void run_for(float seconds) { step(static_cast<int>(seconds * 60 + 0.5f)); }
    bool run_until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    void load(int scene) {
        world().load_scene(scene);
        step();
    }
    // Scene 0 from its start until the logo has handed over and the menu has come in.
    void open_menu() {
        load(scenes::menu);
        run_until([&] { return menu_in_place(); }, 6);
        step();
    }
    bool menu_in_place() {
        eng::Object* menu = find("MainMenu");
        return menu && !world().tweens().has(menu) && menu->position().x == 0;
    }
    // A finger's tap on the middle of the object's collider.
    void tap(const std::string& name) {
        eng::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->collider(), nullptr) << name;
        const eng::Vec2 at = o->to_world(o->collider()->offset);
        driver.press(at);
        step();
        driver.release(at);
        step();
    }
    void back() {
        world().back_key();
        step();
    }
    bool reacts(const std::string& name) {
        eng::Object* o = find(name);
        return o && o->button() && o->button()->enabled;
    }

    static eng::DriverOptions options() {
        eng::DriverOptions o = fixtures::options();
        o.load_clips = true;  // the music plays on as long as its clip, as on a device
        return o;
    }
    eng::HeadlessDriver driver{options()};
    eng::ScriptedAdsSdk* sdk = nullptr;
    motion::Recorder rec{driver.world()};
};

}  // namespace fixtures
