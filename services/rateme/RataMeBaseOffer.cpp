/*
 * Interrupts a scene change with the rate-me dialogue and lets the change go on once the dialogue
 * closes. OnShow puts RateMeModule into its shown state, keeps a copy of the buffered replay flag
 * and subscribes to OnCloseDialogue; OnCloseDialog undoes this and completes the offer. The
 * derived offer decides by counting departures from cooking scenes. The static registrations at
 * the end make it available as a scene offer and by type name.
 */
#include "services/rateme/RataMeBaseOffer.h"

#include <cmath>
#include <limits>

#include "core/HiddenMenuExtension.h"
#include "core/SceneLoaderBase.h"
#include "core/UsedAssemblies.h"
#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "gameplay/BufferController.h"
#include "gameplay/Scenes.h"
#include "services/rateme/RateMeModule.h"

namespace RateMePlugin {

using KIV::SceneManagement::OfferReply;
using KIV::SceneManagement::SceneOfferBase;

RataMeBaseOffer::RataMeBaseOffer() { allowOnSameScene = true; }

bool RataMeBaseOffer::IsEmpty() {
    if (!engine::Application::isMobilePlatform() && !engine::Application::isEditor()) return true;
    return SceneOfferBase::IsEmpty();
}

bool RataMeBaseOffer::CanBeShown(const std::string& current_scene) {
    if (!RateMeModule::IsValidEvaluation()) {
        engine::Log::Warning(
            "RateMe: the display limits of the rate-me dialogue are exceeded; clearing the stored preferences resets "
            "them.");
        return false;
    }
    // The checks short-circuit, so the two overridable hooks run only after the base offer has
    // agreed.
    return SceneOfferBase::CanBeShown(current_scene) && ExtraConditions(current_scene, target_scene()) &&
           IsCanBeShown(current_scene);
}

bool RataMeBaseOffer::ExtraConditions(const std::string&, const std::string&) { return true; }
void RataMeBaseOffer::OnShowDialog(const std::string&, const std::string&) {}
bool RataMeBaseOffer::IsCanBeShown(const std::string&) { return true; }

OfferReply RataMeBaseOffer::OnShow(const std::string& current_scene) {
    // A refusal returns before anything is subscribed or stored, so there is nothing to undo.
    if (!RateMeModule::SetDialogueState(RateMeModule::DialogState::ShowWithScene)) return OfferReply::Skipped;
    // Keeps a flag from an earlier showing out of this one when the buffer holds none now.
    replayFlag_.reset();
    if (KIV::BufferController::HasTemporaryData(KIV::BufferKey::YouTubeEnabled))
        replayFlag_ = KIV::BufferController::GetTemporaryDataByKey(KIV::BufferKey::YouTubeEnabled);
    RateMeModule::OnCloseDialogue.Subscribe(KIV::Handler<void(bool)>(this, &RataMeBaseOffer::OnCloseDialog));
    OnShowDialog(current_scene, target_scene());
    return SceneOfferBase::OnShow(current_scene);
}

void RataMeBaseOffer::OnCloseDialog(bool) {
    // The subscription covers one showing; left in place, a later dialogue shown without a scene
    // would complete this offer too.
    RateMeModule::OnCloseDialogue.Unsubscribe(KIV::Handler<void(bool)>(this, &RataMeBaseOffer::OnCloseDialog));
    // The resumed change is the one the replay flag was written for.
    if (replayFlag_.has_value()) KIV::BufferController::SetTemporaryData(KIV::BufferKey::YouTubeEnabled, replayFlag_);
    replayFlag_.reset();
    // Comes last because completing resumes the scene change, which needs the flag back in the
    // buffer already.
    OnComplete();
}

void RataMeBaseOffer::AddRateMeInfoToHiddenMenu(std::string& text) {
    text += "Rate Me ";
    std::shared_ptr<RataMeBaseOffer> offer;
    // The offer is found through its registration by name and built afresh; its constructor fills
    // the scene list printed below.
    if (auto type = KIV::UsedAssemblies::TryGetTypeByFullName("RateMePlugin.RateMeOffer, KIV.Game"))
        offer = type->Create<RateMeOffer>();
    if (!offer) {
        text += "is <b>not defined!</b>";
    } else if (offer->IsEmpty()) {
        text += "is <b>disabled!</b>";
    } else {
        text += "after: <b>";
        for (const auto& scene : offer->ScenesList()) text += scene + " ";
        text += "</b>scenes. ";
        const float interval = offer->Interval({});
        // The largest float stands for no repeat within the session; other values lose their
        // fraction, so 90.5 prints as 90.
        if (interval == std::numeric_limits<float>::max())
            text += "<b>Once per session</b>";
        else
            text += "With interval: <b>" + std::to_string(static_cast<long long>(interval)) + "</b> sec";
    }
    text += "\n";
}

// --- The game's offer

RateMeOffer::RateMeOffer() {
    using KIV::Scenes;
    for (Scenes s : {Scenes::CookingCake, Scenes::CookingCookies, Scenes::CookingCupcakes, Scenes::CookingEclairs,
                     Scenes::CookingJam, Scenes::CookingOmelette, Scenes::CookingPancakes, Scenes::CookingSmoothies})
        KIV::Utils::Add(rate_me_after_end, s);
}

std::string RateMeOffer::OfferScene() { return KIV::Enum::Name(KIV::Scenes::RateMeSceneCurrent); }

bool RateMeOffer::CanBeShown(const std::string& current_scene) {
    // Other scenes leave before the counter changes, so only departures from listed scenes count.
    if (!rate_me_after_end.contains(current_scene)) return false;
    // Written without a save on purpose: the next save of any part, or quitting, keeps it.
    engine::PlayerPrefs::SetInt("rate_count", engine::PlayerPrefs::GetInt("rate_count", 0) + 1);
    // The new count is read back: calls one to three give false, the fourth gives true, and from
    // 13 on the result stays false while the count goes on rising.
    const int count = engine::PlayerPrefs::GetInt("rate_count", 0);
    return count == 4 || count == 8 || count == 12;
}

}  // namespace RateMePlugin

KIV_INITIALIZE_SCENE_OFFER(RateMePlugin::RateMeOffer, "RateMePlugin.RateMeOffer");
static const bool kRateMeOfferByName = (KIV::UsedAssemblies::Register<RateMePlugin::RateMeOffer>(
                                            "KIV.Game", "RateMePlugin.RateMeOffer"),
                                        true);
KIV_HIDDEN_MENU_EXTENSION(BuildInfo, 0, RateMePlugin::RataMeBaseOffer, AddRateMeInfoToHiddenMenu);
