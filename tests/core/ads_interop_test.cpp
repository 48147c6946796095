// The shared ad state: the enabled set over the stored preference, and its events.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/AdsInterop.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/testing/TestWorld.h"

using KIV::ADS::AdTypeFlags;
using KIV::ADS::Core::AdsInterop;

namespace {

// Checks the set of enabled ad types that AdsInterop keeps in static state and mirrors in
// PlayerPrefs as an integer of flags. The stored number is taken in at first use, InitAndGetAd
// then narrows the set to the supported types, and later writes through SetEnabledAds are masked,
// saved and announced. State and preferences outlast a table row, so each row starts with Reset
// and DeleteAll and stores its value before the first call.
constexpr AdTypeFlags kSetup = AdTypeFlags::Small | AdTypeFlags::Interstitial | AdTypeFlags::Rewarded;  // 7

class AdsInteropTest : public ::testing::Test {
  protected:
    engine::TestWorld world;
    std::vector<AdTypeFlags> changes;
    // Subscribing is left to the tests because its moment matters: before InitAndGetAd it records
    // the change made there, after it that change stays out of the list.
    void Listen() {
        AdsInterop::OnEnabledAdsChanged +=
            KIV::Handler<void(AdTypeFlags)>(this, [this](AdTypeFlags f) { changes.push_back(f); });
    }
};

TEST_F(AdsInteropTest, InitAndGetAdOverTheStoredPreference) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        AdTypeFlags atFirstUse;  // the class comes up with Everything
        AdTypeFlags returned;    // by the ads manager's call with 7
        AdTypeFlags enabled;
        std::optional<int> storedAfter;
        std::vector<AdTypeFlags> changes;
    };
    // A stored 0 survives the init as no ads at all, while the other stored numbers here end as 7.
    // Stored 1, for example, comes up as Everything, is cut to 7 and written back as 7. Even
    // stored 7 announces a change, since the step is from Everything to 7.
    const std::vector<Case> cases = {
        {"first run", std::nullopt, AdTypeFlags::Everything, AdTypeFlags::Everything, kSetup, 7, {kSetup}},
        {"stored 0", 0, AdTypeFlags::None, AdTypeFlags::None, AdTypeFlags::None, 0, {}},
        {"stored 1", 1, AdTypeFlags::Everything, kSetup, kSetup, 7, {kSetup}},
        {"stored 31", 31, AdTypeFlags::Everything, kSetup, kSetup, 7, {kSetup}},
        {"stored 7", 7, AdTypeFlags::Everything, kSetup, kSetup, 7, {kSetup}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsInterop::Reset();
        engine::PlayerPrefs::DeleteAll();
        changes.clear();
        if (c.stored) engine::PlayerPrefs::SetInt(AdsInterop::enabledAdTypesInPrefs, *c.stored);

        EXPECT_EQ(AdsInterop::enabledAds(), c.atFirstUse);
        EXPECT_EQ(engine::PlayerPrefs::HasKey("typesadsavailable"), c.stored.has_value())
            << "first use saves nothing";
        Listen();
        EXPECT_EQ(AdsInterop::InitAndGetAd(kSetup, AdTypeFlags::Small), c.returned);
        EXPECT_EQ(AdsInterop::enabledAds(), c.enabled);
        EXPECT_EQ(AdsInterop::supportedAds(), kSetup);
        // Asserted, not just expected, so that GetInt below never reads a missing key.
        ASSERT_EQ(engine::PlayerPrefs::HasKey("typesadsavailable"), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(engine::PlayerPrefs::GetInt("typesadsavailable"), *c.storedAfter);
        }
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(AdsInteropTest, EnabledAdsSetterMasksSavesAndAnnounces) {
    AdsInterop::InitAndGetAd(kSetup);
    Listen();
    // Lets the save from InitAndGetAd go through first, so the later check of dirty concerns the
    // setter alone.
    world.Step(2);
    ASSERT_FALSE(engine::PlayerPrefs::dirty());

    AdsInterop::SetEnabledAds(AdTypeFlags::Everything);
    EXPECT_TRUE(changes.empty()) << "masked to 7, which it is already";
    // Native lies outside the supported 7 and is dropped, which leaves Small, stored as 1.
    AdsInterop::SetEnabledAds(AdTypeFlags::Small | AdTypeFlags::Native);
    EXPECT_EQ(AdsInterop::enabledAds(), AdTypeFlags::Small);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("typesadsavailable"), 1);
    EXPECT_EQ(changes, (std::vector<AdTypeFlags>{AdTypeFlags::Small}));
    world.Step(2);
    EXPECT_FALSE(engine::PlayerPrefs::dirty()) << "saved at the next frame";

    // The mask is the supported set, not the current one: from 1, Everything leads back to 7.
    AdsInterop::SetEnabledAds(AdTypeFlags::Everything);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("typesadsavailable"), 7);
    EXPECT_EQ(AdsInterop::minimumAds(), AdTypeFlags::None);
}

TEST_F(AdsInteropTest, VisibilityAnnouncesEveryWriteMuteOnlyChanges) {
    std::vector<bool> visible, muted;
    AdsInterop::OnFullscreenAdVisibilityChanged +=
        KIV::Handler<void(bool)>(&visible, [&](bool v) { visible.push_back(v); });
    AdsInterop::OnMuteSoundsChanged += KIV::Handler<void(bool)>(&muted, [&](bool v) { muted.push_back(v); });
    AdsInterop::SetIsFullscreenAdVisible(false);
    AdsInterop::SetIsFullscreenAdVisible(false);
    AdsInterop::SetIsFullscreenAdVisible(true);
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(AdsInterop::isFullscreenAdVisible());

    // Muting starts as false, so of the four writes just the second and the fourth change it and
    // are heard.
    AdsInterop::SetMuteSounds(false);
    AdsInterop::SetMuteSounds(true);
    AdsInterop::SetMuteSounds(true);
    AdsInterop::SetMuteSounds(false);
    EXPECT_EQ(muted, (std::vector<bool>{true, false}));
}

TEST_F(AdsInteropTest, AllowAdditionalAdNeedsATypeAndAPhoneOrTheEditor) {
    struct Case {
        engine::RuntimePlatform platform;
        std::optional<int> stored;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {engine::RuntimePlatform::Android, std::nullopt, true},
        {engine::RuntimePlatform::IPhonePlayer, std::nullopt, true},
        {engine::RuntimePlatform::LinuxEditor, std::nullopt, true},
        {engine::RuntimePlatform::LinuxPlayer, std::nullopt, false},
        {engine::RuntimePlatform::Android, 0, false},
    };
    // InitAndGetAd is not called here, so the enabled set is what first use makes of the
    // preference: Everything when none is stored, None for 0. That is why the last row is refused
    // on Android.
    for (const auto& c : cases) {
        AdsInterop::Reset();
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) engine::PlayerPrefs::SetInt("typesadsavailable", *c.stored);
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(AdsInterop::AllowAdditionalAd(), c.allowed) << engine::RuntimePlatformName(c.platform);
    }
}

}  // namespace
