/*
 * Changes the sound and vibration settings through their different entrances and reads them back
 * through others. These lead to the same shared state: three audio groups (0 FX, 1 VOICE, 2
 * MUSIC), a main mute and one vibration switch. Much of the checking is about whether a change
 * lasts just for this run or is also written to PlayerPrefs, which depends on the entrance used.
 * The table tests build a new TestWorld for each row, so what one row saves or mutes does not
 * reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AudioTestKit.h"
#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioToggle.h"
#include "audio/ButtonClickSound.h"
#include "audio/GameSettings.h"
#include "audio/PrototypeHelpers.h"
#include "audio/Vibration.h"
#include "core/CanvasConstructor.h"
#include "core/HiddenMenuExtension.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"
#include "outside/java/JavaBridge.h"
#include "outside/java/StorePlugins.h"

using KIV::GameSettings;
using KIV::Vibration;
using KIV::Audio::AudioControllerBase;
using KIV::Audio::AudioToggle;
using engine::PlayerPrefs;
using engine::RuntimePlatform;
using namespace audiotest;

namespace {

// Counts the recorded calls since the world was made, so a test that vibrates twice compares with
// a running total.
std::size_t VibrateCalls() { return outside::Recorder::Count("java", "Vibration.Vibrate"); }

// A plug-in class whose every call fails, as a broken plug-in would.
struct BrokenVibration : outside::java::JavaClassImpl {
    // Carries the real plug-in's class name, so registering it puts it in that class's place.
    BrokenVibration() : JavaClassImpl(outside::java::StorePlugins::kVibrationClass) {}
    outside::java::JavaValue CallStatic(const std::string&, const outside::java::JavaArgs&) override {
        throw outside::java::JavaException("java.lang.UnsatisfiedLinkError", "no native library");
    }
};

// --- Vibration

TEST(VibrationTest, StateTable) {
    enum class Plugin { Working, Missing, Broken };
    struct Row {
        const char* what;
        RuntimePlatform platform;
        int saved;  // -1: nothing saved
        Plugin plugin;
        bool enabledBefore;
        std::size_t calls;
        bool enabledAfter;
        bool logged;
    };
    // Only 1 reads as on among saved values: 0 and 7 are both off, and nothing saved is on. Off
    // Android the setting stays on though no call goes out. A missing or failing class turns
    // vibration off by itself.
    const Row rows[] = {
        {"nothing saved means on", RuntimePlatform::Android, -1, Plugin::Working, true, 1, true, false},
        {"saved off", RuntimePlatform::Android, 0, Plugin::Working, false, 0, false, false},
        {"another saved number is off", RuntimePlatform::Android, 7, Plugin::Working, false, 0, false, false},
        {"not Android: nothing is called", RuntimePlatform::WindowsPlayer, -1, Plugin::Working, true, 0, true,
         false},
        {"missing class: quietly off for good", RuntimePlatform::Android, -1, Plugin::Missing, true, 0, false,
         false},
        {"failing class: logged, off for good", RuntimePlatform::Android, 1, Plugin::Broken, true, 1, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::TestWorld world(World());
        engine::Application::SetPlatform(r.platform);
        // The saved value and the plug-in are set up before Vibration is first asked, as its
        // answers depend on them.
        if (r.saved >= 0) PlayerPrefs::SetInt("vibroEnabled", r.saved);
        if (r.plugin == Plugin::Missing)
            outside::Settings::Patch("java", {{"missing_classes", {Vibration::native_android_class_name}}});
        if (r.plugin == Plugin::Broken) outside::java::JavaBridge::Register(std::make_shared<BrokenVibration>());

        // A dead plug-in is not noticed by asking: vibration still reads as on here and goes off
        // with the first real call.
        EXPECT_EQ(Vibration::IsEnabled(), r.enabledBefore);
        Vibration::Vibrate(20);
        Vibration::VibratePattern({0, 100, 50, 100});
        Vibration::Cancel();
        // Three calls were made, but a working plug-in shows one, so the pattern and the cancel do
        // not add to this count. With the failing plug-in the attempt is counted even though it
        // throws.
        EXPECT_EQ(VibrateCalls(), r.calls);
        EXPECT_EQ(Vibration::IsEnabled(), r.enabledAfter);
        EXPECT_EQ(world.log().Contains("Vibration: com.rivudureve.nativevibration.Vibration class not found!"),
                  r.logged);

        // The setting is still saved and announced, but a dead plug-in keeps vibration off.
        std::vector<bool> heard;
        Vibration::OnVibroEnabled.Subscribe(KIV::Handler<void(bool)>([&](bool on) { heard.push_back(on); }));
        // The second argument asks for saving; without it the change lasts for this run.
        Vibration::SetEnabled(true, true);
        EXPECT_EQ(PlayerPrefs::GetInt("vibroEnabled", -1), 1);
        EXPECT_EQ(heard, std::vector<bool>{true});
        // The desktop row has a working plug-in too, so it reads as on there, although nothing
        // would vibrate.
        EXPECT_EQ(Vibration::IsEnabled(), r.plugin == Plugin::Working);
    }
}

TEST(VibrationTest, SwitchingOffIsSavedAndAnnouncedAndAThrowingHandlerIsLogged) {
    engine::TestWorld world(World());
    ASSERT_TRUE(Vibration::IsEnabled());
    std::vector<bool> heard;
    // Listens on GameSettings while the other test listens on Vibration; both hear the same
    // switch.
    GameSettings::OnVibroEnabled += KIV::Handler<void(bool)>([&](bool on) { heard.push_back(on); });
    GameSettings::EnableVibro(false);
    EXPECT_EQ(PlayerPrefs::GetInt("vibroEnabled", -1), 0);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(GameSettings::IsVibroEnabled());
    EXPECT_FALSE(KIV::Audio::PrototypeHelpers::IsVibrationEnabled());

    // The saved 0 stays behind the new state, so the two disagree from here on.
    Vibration::SetEnabled(true);  // not saved
    EXPECT_TRUE(Vibration::IsEnabled());
    EXPECT_EQ(PlayerPrefs::GetInt("vibroEnabled", -1), 0);

    Vibration::OnVibroEnabled.Subscribe(KIV::Handler<void(bool)>([](bool) { throw std::runtime_error("boom"); }));
    // The handler's exception is caught and logged, and the switch still takes effect, so one bad
    // listener can't block the setting.
    EXPECT_NO_THROW(Vibration::SetEnabled(false));
    EXPECT_TRUE(world.log().Contains("Vibration", engine::LogType::Exception));
    EXPECT_FALSE(Vibration::IsEnabled());
}

// --- Sound settings

TEST(SoundSettingsTest, OneSwitchMutesEveryGroupSavedOrNot) {
    struct Row {
        const char* what;
        // Plain function pointers, so the lambdas in the rows can't capture anything.
        void (*switchOff)();
        void (*switchOn)();
        bool saved;
    };
    // The entrances named for music and for sounds do the same: each mutes the three groups.
    // SetSoundEnabled is the one that does not save.
    const Row rows[] = {
        {"GameSettings.EnableMusic", [] { GameSettings::EnableMusic(false); }, [] { GameSettings::EnableMusic(true); },
         true},
        {"GameSettings.EnableSounds", [] { GameSettings::EnableSounds(false); },
         [] { GameSettings::EnableSounds(true); }, true},
        {"PrototypeHelpers.SetSoundEnabled", [] { KIV::Audio::PrototypeHelpers::SetSoundEnabled(false); },
         [] { KIV::Audio::PrototypeHelpers::SetSoundEnabled(true); }, false},
        {"PrototypeHelpers.SetMusicEnabled", [] { KIV::Audio::PrototypeHelpers::SetMusicEnabled(false); },
         [] { KIV::Audio::PrototypeHelpers::SetMusicEnabled(true); }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine::TestWorld world(World());
        ASSERT_TRUE(GameSettings::IsSoundsEnabled());
        r.switchOff();
        const std::pair<int, const char*> groups[] = {{0, "FX"}, {1, "VOICE"}, {2, "MUSIC"}};
        for (const auto& [index, name] : groups) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(AudioControllerBase::GetGroup(index)->IsMuted());
            // A group's key is the prefix and its name, as in "kivgroupmutedFX". The key must be
            // absent when the row does not save, not merely hold 0.
            EXPECT_EQ(PlayerPrefs::HasKey(std::string("kivgroupmuted") + name), r.saved);
        }
        EXPECT_FALSE(GameSettings::IsSoundsEnabled());
        EXPECT_FALSE(GameSettings::IsMusicEnabled());
        EXPECT_FALSE(KIV::Audio::PrototypeHelpers::IsSoundEnabled());
        EXPECT_FALSE(KIV::Audio::PrototypeHelpers::IsMusicEnabled());
        r.switchOn();
        EXPECT_TRUE(GameSettings::IsSoundsEnabled());
        // Goes over the groups as listed by the controller, so a group left muted is named in the
        // failure.
        for (auto* g : AudioControllerBase::GetGroups()) EXPECT_FALSE(g->IsMuted()) << g->name();
    }
}

TEST(SoundSettingsTest, VolumesAreTheGroupsVolumesSavedWithTheirEvents) {
    engine::TestWorld world(World());
    std::vector<float> music, sounds;
    // Kept in a variable because the -= below has to be given the handler that was added.
    KIV::Handler<void(float)> onMusic([&](float v) { music.push_back(v); });
    GameSettings::OnMusicVolumeChanged += onMusic;
    GameSettings::OnSoundsVolumeChanged += KIV::Handler<void(float)>([&](float v) { sounds.push_back(v); });
    GameSettings::SetMusicVol(0.25f);
    GameSettings::SetSoundsVol(0.5f);
    EXPECT_FLOAT_EQ(GameSettings::GetMusicVol(), 0.25f);
    EXPECT_FLOAT_EQ(KIV::Audio::PrototypeHelpers::MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(KIV::Audio::PrototypeHelpers::SoundVolume(), 0.5f);
    // The default of 0 differs from the value set, so a volume that was not saved fails here.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("kivgroupvolumeMUSIC", 0), 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("kivgroupvolumeFX", 0), 0.5f);
    EXPECT_EQ(music.size(), 1u);
    EXPECT_EQ(sounds.size(), 1u);
    GameSettings::OnMusicVolumeChanged -= onMusic;
    GameSettings::SetMusicVol(0.75f);
    // The volume did change to 0.75, but the removed handler did not hear it.
    EXPECT_EQ(music.size(), 1u);
}

// --- Audio toggles

engine::Toggle* MakeToggle(AudioToggle::Toggles type, AudioToggle*& out) {
    auto* go = engine::GameObject::Create("AudioToggle");
    // Inactive while it is put together, so the component starts with ToggleType set and the
    // Toggle in place. On an active object it would start inside AddComponent, before the type is
    // known.
    go->SetActive(false);
    auto* toggle = go->AddComponent<engine::Toggle>();
    out = go->AddComponent<AudioToggle>();
    out->ToggleType = type;
    go->SetActive(true);
    return toggle;
}

// The toggle is the reverse of its target: on means muted or not vibrating. Turning it off
// therefore switches the sound or vibration back on.
TEST(AudioToggleTest, ShowsOnWhileItsTargetIsOffAndSwitchesIt) {
    using T = AudioToggle::Toggles;
    struct Row {
        T type;
        void (*turnTargetOff)();
        bool (*targetOff)();
        const char* pref;  // what switching the toggle off writes; null: nothing saved
    };
    // The group rows mute with saving, which leaves a stored 1 that the toggle's own unsaved
    // change can be compared with.
    const Row rows[] = {
        {T::Sounds, [] { AudioControllerBase::Mute(true); }, [] { return AudioControllerBase::IsMuted(); },
         "KIVMainVolume"},
        {T::Vibro, [] { Vibration::SetEnabled(false); }, [] { return !Vibration::IsEnabled(); }, "vibroEnabled"},
        {T::FX, [] { AudioControllerBase::GetGroup(0)->Mute(true, true); },
         [] { return AudioControllerBase::GetGroup(0)->IsMuted(); }, nullptr},
        {T::Music, [] { AudioControllerBase::GetGroup(2)->Mute(true, true); },
         [] { return AudioControllerBase::GetGroup(2)->IsMuted(); }, nullptr},
        {T::Voice, [] { AudioControllerBase::GetGroup(1)->Mute(true, true); },
         [] { return AudioControllerBase::GetGroup(1)->IsMuted(); }, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(KIV::Enum::Name(r.type));
        engine::TestWorld world(World());
        // Has to come before MakeToggle, since the toggle takes its first state from the target.
        r.turnTargetOff();
        AudioToggle* at = nullptr;
        engine::Toggle* toggle = MakeToggle(r.type, at);
        EXPECT_TRUE(at->gameObject()->activeSelf());
        EXPECT_TRUE(toggle->isOn());
        EXPECT_TRUE(at->active);
        // Setting the toggle to its first state must not run the switching code, which would
        // change or save the very thing it shows.
        EXPECT_TRUE(r.targetOff());  // showing the state changed nothing

        toggle->SetIsOn(false);
        EXPECT_FALSE(r.targetOff());
        if (r.pref) {
            EXPECT_TRUE(PlayerPrefs::HasKey(r.pref));
        } else {
            // Not saved: the next start reads the old, muted state.
            const std::string group = r.type == T::FX ? "FX" : r.type == T::Music ? "MUSIC" : "VOICE";
            EXPECT_EQ(PlayerPrefs::GetInt("kivgroupmuted" + group, 0), 1);
        }
        // Going back shows that the switch works in both directions and not just as an unmute.
        toggle->SetIsOn(true);
        EXPECT_TRUE(r.targetOff());
    }
}

TEST(AudioToggleTest, DeprecatedAndDesktopVibrationTogglesHideThemselves) {
    using T = AudioToggle::Toggles;
    struct Row {
        T type;
        RuntimePlatform platform;
        bool shown;
    };
    // The deprecated type hides even on Android. The vibration type hides off Android, and the FX
    // row shows that the desktop alone is no reason to hide.
    const Row rows[] = {{T::MusicDeprecated, RuntimePlatform::Android, false},
                        {T::Vibro, RuntimePlatform::WindowsPlayer, false},
                        {T::Vibro, RuntimePlatform::Android, true},
                        {T::FX, RuntimePlatform::WindowsPlayer, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(KIV::Enum::Name(r.type) + " " + std::to_string(static_cast<int>(r.platform)));
        engine::TestWorld world(World());
        engine::Application::SetPlatform(r.platform);
        AudioToggle* at = nullptr;
        engine::Toggle* toggle = MakeToggle(r.type, at);
        EXPECT_EQ(at->gameObject()->activeSelf(), r.shown);
        if (!r.shown) {
            const bool before = GameSettings::IsSoundsEnabled();
            // Flips whatever state it is in, so the change is real and would reach the sound
            // setting if a hidden toggle still acted on it.
            toggle->SetIsOn(!toggle->isOn());
            EXPECT_EQ(GameSettings::IsSoundsEnabled(), before);
        }
    }
}

// --- Click sound, hidden-menu row, group facades

TEST(ButtonClickSoundTest, PlaysTheSettingsClickIgnoringThePauseAndVibrates) {
    engine::TestWorld world(World());
    // Vibration goes out on Android only, so the counts below need this platform.
    engine::Application::SetPlatform(RuntimePlatform::Android);
    ClipShelf shelf;
    shelf.Add("Button - Click", 0.2f);
    // Paused before the click, which makes an ordinary sound wait; the click has to get through
    // all the same.
    AudioControllerBase::Pause(true);
    auto* go = engine::GameObject::Create("Button");
    auto* click = go->AddComponent<KIV::ButtonClickSound>();
    click->Play();
    auto playing = AudioControllerBase::GetGroup(0)->GetPlaying("Button - Click");
    // Fatal, because a detached handle would answer the next question with a stand-by value
    // instead of the sound's own.
    ASSERT_TRUE(playing.attached());
    EXPECT_TRUE(playing.IgnoreListenerPause());
    EXPECT_EQ(VibrateCalls(), 1u);

    // No clip: no sound, the vibration still happens.
    KIV::LocalizationManager::storage->nonlanguage_sounds.clear();
    // Longer than the 0.2 s clip, so the first click has ended and cannot be mistaken for a second
    // one below.
    world.StepSeconds(0.5);
    click->Play();
    EXPECT_FALSE(AudioControllerBase::GetGroup(0)->IsSoundPlaying("Button - Click"));
    // One from each click: the vibration does not depend on finding a clip.
    EXPECT_EQ(VibrateCalls(), 2u);
}

TEST(HiddenMenuMusicRowTest, ShowsTheMusicGroupAndMutesItWithoutSaving) {
    engine::TestWorld world(World());
    engine::RectTransform* canvas = KIV::CanvasConstructor::CreateSimpleCanvas();
    AudioControllerBase::AddMuteMusicToHiddenMenu(canvas);
    auto* toggle = canvas->gameObject()->GetComponentInChildren<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    // This row reads the other way round from AudioToggle: on means the music is heard.
    EXPECT_TRUE(toggle->isOn());
    toggle->SetIsOn(false);
    EXPECT_TRUE(AudioControllerBase::GetGroup(2)->IsMuted());
    EXPECT_FALSE(AudioControllerBase::GetGroup(0)->IsMuted());
    // The mute lasts for this run; a saved one would leave this key.
    EXPECT_FALSE(PlayerPrefs::HasKey("kivgroupmutedMUSIC"));
    toggle->SetIsOn(true);
    EXPECT_FALSE(AudioControllerBase::GetGroup(2)->IsMuted());

    AudioControllerBase::GetGroup(2)->Mute(true);
    // Adds a second row beside the first one, built while the group is muted, so its starting
    // state is tested and not its reaction to a change.
    AudioControllerBase::AddMuteMusicToHiddenMenu(canvas);
    auto toggles = canvas->gameObject()->GetComponentsInChildren<engine::Toggle>();
    ASSERT_EQ(toggles.size(), 2u);
    // The newer row is the last one found, and it starts off because the music is muted.
    EXPECT_FALSE(toggles.back()->isOn());
}

TEST(HiddenMenuMusicRowTest, IsAUtilityRowOfTheHiddenMenuAfterTheDebugToggle) {
    auto all = KIV::Utility::HiddenMenuExtensions::Collect();
    // Finds an entry by the full name of its target and gives end() when there is none.
    auto at = [&](const std::string& target) {
        return std::find_if(all.begin(), all.end(), [&](auto& e) { return e.Target() == target; });
    };
    auto music = at("KIV.Audio.AudioControllerBase.AddMuteMusicToHiddenMenu");
    ASSERT_NE(music, all.end());
    EXPECT_EQ(music->type, KIV::Utility::HiddenMenuExtension::Utility);
    EXPECT_EQ(music->priority, 0);
    // Both have to come from the same list for this to mean anything. If the debug entry were
    // absent, at would give end(), which lies after music, so the check would fail then too.
    EXPECT_LT(at("KIV.KIVDebugExtensions.AddDebugToggleToHiddenMenu"), music);
}

TEST(AudioControllerTest, GroupFacadesTakeAStreamGroup) {
    using KIV::AudioController;
    using KIV::StreamGroup;
    engine::TestWorld world(World());
    ClipShelf shelf;
    auto clip = shelf.Add("cork", 1.0f);
    AudioController::SetStreamsVolume(StreamGroup::VOICE, 0.3f);
    // Without a group the volume reaches MUSIC but leaves VOICE at its own 0.3. The flag asks for
    // saving, and VOICE, set without it, has no key.
    AudioController::SetStreamsVolume(0.4f, true);
    EXPECT_FLOAT_EQ(AudioController::GetGroupVolume(StreamGroup::VOICE), 0.3f);
    EXPECT_FLOAT_EQ(AudioController::GetStreamVolume(StreamGroup::MUSIC), 0.4f);
    EXPECT_FALSE(PlayerPrefs::HasKey("kivgroupvolumeVOICE"));
    // Narrower than GameSettings::EnableMusic: this one mutes and saves MUSIC while VOICE stays
    // on.
    AudioController::EnableMusic(false);
    EXPECT_TRUE(AudioController::GetGroup(StreamGroup::MUSIC)->IsMuted());
    EXPECT_EQ(PlayerPrefs::GetInt("kivgroupmutedMUSIC", 0), 1);
    EXPECT_TRUE(KIV::Audio::Common::IsGroupSettingsMuted(StreamGroup::MUSIC));
    EXPECT_FALSE(KIV::Audio::Common::IsGroupSettingsMuted(StreamGroup::VOICE));

    auto h = AudioController::PlaySound("cork", StreamGroup::VOICE, 0.5f);
    EXPECT_TRUE(AudioController::IsSoundPlaying("cork", StreamGroup::VOICE));
    // The search stays within the group asked for, so a sound playing in VOICE is not found in FX.
    EXPECT_FALSE(AudioController::IsSoundPlaying("cork", StreamGroup::FX));
    EXPECT_FLOAT_EQ(h.Volume(), 0.5f);
    // Returns how many sounds were stopped, here the one started above.
    EXPECT_EQ(AudioController::StopSound("cork", StreamGroup::VOICE), 1);

    // Names with an interval: one pause of that length before each name.
    auto seq = AudioController::PlaySound(std::vector<std::string>{"cork", "cork"}, StreamGroup::FX, 0.5f);
    // Two clips need a sequence even without repetition.
    EXPECT_TRUE(seq.IsSequence());

    auto* own = engine::GameObject::Create("Own")->AddComponent<engine::AudioSource>();
    // Given a source, the call returns the seconds left instead of a handle, and the pitch is set
    // on that source, where the last check reads it.
    float left = AudioController::PlaySound(clip, own, StreamGroup::FX, 1.0f, false, 2.0f);
    EXPECT_FLOAT_EQ(left, 0.5f);  // 1 s at pitch 2
    EXPECT_FLOAT_EQ(own->pitch(), 2.0f);
}

}  // namespace
