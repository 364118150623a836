// Audio behaviours that follow selectables and switches.

#include <string>
#include <vector>

#include "TestWorld.h"
#include "audio/AudioBehaviours.h"
#include "audio/AudioInputBehaviours.h"
#include "input/SelectableContent.h"
#include "input/Switch.h"
#include "platform/physics/Physics.h"

namespace Zelvo::Testing {
namespace {

using namespace Zelvo::Core;

// The selectables in these tests are selected and deselected by hand, so their own touch loop is
// switched off ("enabled": false); they are still created and raise onSelectChange.

void AddClips(TestWorld& w, std::initializer_list<const char*> names, float seconds = 1.0f) {
    // Call this before loading a scene whose sources or behaviours name these clips.
    for (const char* n : names) AudioClips::Add(AudioClip::Tone(n, seconds, 440, 8000), w.world);
}

TEST(AudioPlaySelect, SelectTogglesOrPlaysAndDeselectDoesNothing) {
    TestWorld w;
    AddClips(w, {"Ring"});
    // The three objects differ only in the AudioPlay settings. The first relies on the defaults,
    // which listen to the selectable on the same object and toggle; the others switch off one of
    // these each.
    w.Load(R"({"objects": [
        {"name": "Toggling", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false},
            {"type": "AudioSource", "clip": "Ring"}, {"type": "AudioPlay"}]},
        {"name": "Plain", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false},
            {"type": "AudioSource", "clip": "Ring"}, {"type": "AudioPlay", "toggle": false}]},
        {"name": "Deaf", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false},
            {"type": "AudioSource", "clip": "Ring"}, {"type": "AudioPlay", "useSelectable": false}]}]})");
    w.Step();
    for (const char* name : {"Toggling", "Plain", "Deaf"}) {
        SCOPED_TRACE(name);
        auto& sel = w.Get<SelectableContent>(name);
        auto& src = w.Get<AudioSource>(name);
        const std::string n = name;
        sel.Select(true);
        EXPECT_EQ(src.isPlaying(), n != "Deaf");
        // Moves the playback position away from zero, so that a restart can be recognised by a
        // smaller time.
        w.Step(3);
        sel.Deselect(true);
        EXPECT_EQ(src.isPlaying(), n != "Deaf");  // letting go changes nothing
        const float before = src.time();
        sel.Select(true);  // the second select stops a toggling sound, restarts a plain one
        // False for two different reasons: the toggling sound was stopped by this select, and the
        // deaf one has not played at all.
        EXPECT_EQ(src.isPlaying(), n == "Plain");
        if (n == "Plain") {
            // isPlaying alone cannot tell a sound that was restarted from one that simply went on,
            // so the position is compared as well.
            EXPECT_LT(src.time(), before);
        }
        sel.Deselect(true);
    }
}

TEST(AudioPlaySelect, AContentSetOnTheTemplateAndAGoneListenerAreSafe) {
    TestWorld w;
    AddClips(w, {"Ring"});
    // The behaviour and its selectable sit on different objects here, joined by the "content"
    // reference instead of being found on the same object.
    w.Load(R"({"objects": [
        {"name": "Handle", "id": "h", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false}]},
        {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "Ring"},
            {"type": "AudioPlay", "content": {"ref": "h"}}]}]})");
    w.Step();
    auto& sel = w.Get<SelectableContent>("Handle");
    sel.Select(true);
    EXPECT_TRUE(w.Get<AudioSource>("Speaker").isPlaying());
    sel.Deselect(true);
    w.world.Destroy(w.Object("Speaker"));
    // The destruction is given a frame to take effect before the listeners are counted.
    w.Step();
    // The behaviour must take its listener away when it goes. Otherwise the selectable, which
    // lives on, would call into a destroyed object at its next select.
    EXPECT_EQ(sel.onSelectChange.ListenerCount(), 0u);
    sel.Select(true);  // nothing left to call
}

TEST(AudioPlayTwo, SelectAndSwitchChooseTheClip) {
    TestWorld w;
    AddClips(w, {"On", "Off", "Tick"});
    // Lever follows the selectable on its own object. Lamp, Bell and Chime have none and are
    // driven by the switch, whose targets refer to the ids of the behaviours, not to those of the
    // objects.
    w.Load(R"({"objects": [
        {"name": "Lever", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false},
            {"type": "AudioSource"}, {"type": "AudioPlayTwo", "clipOn": "On", "clipOff": "Off"}]},
        {"name": "Lamp", "components": [{"type": "AudioSource"},
            {"type": "AudioPlayTwo", "id": "lamp", "clipOn": "On", "clipOff": "Off"}]},
        {"name": "Bell", "components": [{"type": "AudioSource", "clip": "Tick"},
            {"type": "AudioPlaySwitch", "id": "bell", "onlyPlayWhenOn": true}]},
        {"name": "Chime", "components": [{"type": "AudioSource", "clip": "Tick"},
            {"type": "AudioPlaySwitch", "id": "chime"}]},
        {"name": "Switch", "components": [{"type": "Switch", "allowManual": false,
            "targets": [{"ref": "lamp"}, {"ref": "bell"}, {"ref": "chime"}]}]}]})");
    w.Step();
    auto& lever = w.Get<SelectableContent>("Lever");
    auto& leverSrc = w.Get<AudioSource>("Lever");
    lever.Select(true);
    EXPECT_EQ(leverSrc.clip()->name(), "On");
    EXPECT_TRUE(leverSrc.isPlaying());
    lever.Deselect(true);
    // Letting go is an event of its own for AudioPlayTwo and picks the other clip, whereas
    // AudioPlay ignores it.
    EXPECT_EQ(leverSrc.clip()->name(), "Off");

    auto& sw = w.Get<Switch>("Switch");
    auto& lamp = w.Get<AudioSource>("Lamp");
    auto& bell = w.Get<AudioSource>("Bell");
    auto& chime = w.Get<AudioSource>("Chime");
    // Having no selectable is a valid setup for a switch target and logs nothing.
    EXPECT_TRUE(w.log.Problems().empty());
    sw.SetState(true);
    EXPECT_EQ(lamp.clip()->name(), "On");
    EXPECT_TRUE(bell.isPlaying());
    EXPECT_TRUE(chime.isPlaying());
    // Both are silenced by hand, so that a playing source after the switch goes off can only have
    // been started by that change.
    bell.Stop();
    chime.Stop();
    sw.SetState(false);
    EXPECT_EQ(lamp.clip()->name(), "Off");
    EXPECT_FALSE(bell.isPlaying());  // only when switched on
    EXPECT_TRUE(chime.isPlaying());
}

TEST(AudioPlaySelectable, SelectAndDeselectSounds) {
    struct Case {
        const char* what;
        bool hasSelected, hasDeselected, stop, pause;
        // After select, then after deselect: selected source playing / paused, deselected playing.
        bool selPlaysOnSelect, deselPlaysOnSelect, selPlaysAfter, selPausedAfter, deselPlaysAfter;
    };
    // The last five values are the expected results. In the third row the selected sound starts on
    // select; on deselect it is paused, which also makes isPlaying false. Stopping or pausing
    // takes the place of the deselect sound: in both of those rows it stays silent although it is
    // assigned.
    const Case cases[] = {
        {"both sounds", true, true, false, false, true, false, true, false, true},
        {"stop on deselect", true, true, true, false, true, false, false, false, false},
        {"pause on deselect", true, true, false, true, true, false, false, true, false},
        // Without a select sound every change of selection plays the other one.
        {"only a deselect sound", false, true, false, false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        AddClips(w, {"Up", "Down"});
        w.Load(R"({"objects": [
            {"name": "Up", "id": "up", "components": [{"type": "AudioSource", "clip": "Up"}]},
            {"name": "Down", "id": "down", "components": [{"type": "AudioSource", "clip": "Down"}]}]})");
        SceneObject& toy = w.Create("Toy");
        // Kept inactive while it is put together, so that the sources and flags are in place
        // before AudioPlaySelectable is first enabled.
        toy.SetActive(false);
        toy.AddComponent<BoxCollider2D>();
        auto* sel = toy.AddComponent<SelectableContent>();
        sel->setEnabled(false);  // driven by hand below, not by touches
        auto* play = toy.AddComponent<AudioPlaySelectable>();
        // A sound the case does not have is left unassigned, which the behaviour accepts.
        if (c.hasSelected) play->audioSelected = &w.Get<AudioSource>("Up");
        if (c.hasDeselected) play->audioDeselected = &w.Get<AudioSource>("Down");
        play->stopOnDeselect = c.stop;
        play->pauseOnDeselect = c.pause;
        toy.SetActive(true);
        w.Step();
        auto& up = w.Get<AudioSource>("Up");
        auto& down = w.Get<AudioSource>("Down");
        sel->Select(true);
        EXPECT_EQ(up.isPlaying(), c.selPlaysOnSelect);
        EXPECT_EQ(down.isPlaying(), c.deselPlaysOnSelect);
        // In the last row the select has already started this source. Stopping it here means the
        // check after the deselect sees only what the deselect did.
        down.Stop();
        w.Step(2);
        sel->Deselect(true);
        EXPECT_EQ(up.isPlaying(), c.selPlaysAfter);
        // Tells a pause from a stop, as isPlaying is false for both.
        EXPECT_EQ(up.isPaused(), c.selPausedAfter);
        EXPECT_EQ(down.isPlaying(), c.deselPlaysAfter);
    }
}

TEST(AudioPlayMove, WithASelectableOnlyAHeldObjectSounds) {
    TestWorld w;
    AddClips(w, {"Scrape"});
    // The clip loops, so once started it cannot fall silent merely by reaching its end.
    w.Load(R"({"name": "Crate", "components": [{"type": "BoxCollider2D"}, {"type": "SelectableContent", "enabled": false},
               {"type": "AudioSource", "clip": "Scrape", "loop": true}, {"type": "AudioPlayMove"}]})");
    w.Step();
    SceneObject& crate = w.Object("Crate");
    auto& src = w.Get<AudioSource>("Crate");
    // The position is set directly, without a body or a touch, so AudioPlayMove has to notice the
    // change by itself and still ignore it while nothing is selected.
    crate.transform().setPosition({1, 0, 0});  // falls or slides while nobody holds it
    w.Step(2);
    EXPECT_FALSE(src.isPlaying());
    // Being held is a condition, not a trigger. The move made before the select must not be
    // counted afterwards either.
    w.Get<SelectableContent>("Crate").Select(true);
    w.Step(2);
    EXPECT_FALSE(src.isPlaying()) << "picked up where it lies: no burst until it moves";
    // Held and moved from x = 1 to x = 2: both conditions are met, and the sound starts within the
    // next frame.
    crate.transform().setPosition({2, 0, 0});
    w.Step();
    EXPECT_TRUE(src.isPlaying());
}

}  // namespace
}  // namespace Zelvo::Testing
