// The scene-offer registry of the scene loader, the offer check and the offer bases.
#include <algorithm>

#include "core/CatchedException.h"
#include "core/KIVDebugExtensions.h"
#include "core/SceneLoaderBase.h"
#include "core/SceneOffer.h"
#include "core/TransitionHandler.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/EngineSettings.h"
#include "engine/time/Time.h"

namespace KIV::SceneManagement {

namespace {
// The typeid of the dereferenced pointer gives the offer's dynamic type, not ISceneOffer, so the
// pointer must not be null. An offer without a scene of its own ends in a bare colon.
std::string Describe(ISceneOffer* offer) {
    return KIVDebugExtensions::TypeName(typeid(*offer)) + ":" + offer->OfferScene();
}

// The table is built on the first call. Registrations run from static initialisers, whose order
// between source files is not fixed, so a plain global could be used before its construction.
std::vector<InitializeSceneOffer::Entry>& Table() {
    static std::vector<InitializeSceneOffer::Entry> table;
    return table;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

// --- The registration table

bool InitializeSceneOffer::RegisterEntry(std::string fullName, Factory factory) {
    // Entries are not compared by name, so registering a type twice gives two instances. The
    // constant true exists to initialise the static flag in KIV_INITIALIZE_SCENE_OFFER.
    Table().push_back(Entry{std::move(fullName), std::move(factory)});
    return true;
}

const std::vector<InitializeSceneOffer::Entry>& InitializeSceneOffer::Entries() { return Table(); }

// --- The registry

void SceneLoaderBase::InsertSorted(std::shared_ptr<ISceneOffer> offer) {
    // Ascending priority, asked from the end: a newcomer goes before the offers of its own priority,
    // so equal priorities are asked in the order they came.
    const int p = offer->priority();
    // With priorities 50, 80, 80 in the list, a new 80 goes in at index 1 and is asked last of the
    // three 80s; a new 60 would land at index 1 too.
    auto it = std::find_if(offers_list->begin(), offers_list->end(),
                           [p](const std::shared_ptr<ISceneOffer>& o) { return o->priority() >= p; });
    offers_list->insert(it, std::move(offer));
}

void SceneLoaderBase::InitializeSceneOffers() {
    // A fresh list replaces any earlier one, so offers added to that one by AddOffer are lost if
    // this runs again.
    offers_list = std::make_unique<std::vector<std::shared_ptr<ISceneOffer>>>();
    offers_list->reserve(4);
    for (const auto& entry : InitializeSceneOffer::Entries()) {
        if (!entry.factory) {
            Error(KIVDebug::SceneLoader, "Offer " + entry.fullName + " are not ISceneOffer");
            continue;
        }
        // A constructor, IsEmpty or priority that throws costs that one offer; the loop goes on
        // with the next entry.
        try {
            std::shared_ptr<ISceneOffer> offer = entry.factory();
            // IsEmpty can act as well as answer: a SleeplessSceneBaseOffer whose
            // IsNeverSleepScreen is true turns screen sleep off here and is then dropped.
            if (!offer || offer->IsEmpty()) continue;
            InsertSorted(std::move(offer));
        } catch (...) {
            KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "create offer", std::current_exception());
        }
    }
    Log(KIVDebug::SceneLoader, "Initialize Scene Offers count: " + std::to_string(offers_list->size()));
}

void SceneLoaderBase::AddOffer(const std::shared_ptr<ISceneOffer>& offer) {
    if (!offer || offer->IsEmpty()) return;
    // The lines below dereference offers_list, so this has to come before them.
    InitializeIfNeeded();
    // Duplicates are found by address: the same instance is refused, while a second instance of
    // the same type is accepted.
    if (std::find(offers_list->begin(), offers_list->end(), offer) != offers_list->end()) return;
    InsertSorted(offer);
    Log(KIVDebug::SceneLoader, "Add Scene Offer: " + Describe(offer.get()));
}

void SceneLoaderBase::RemoveOffer(const ISceneOffer* offer) {
    if (!offer || !offers_list) return;
    auto it = std::find_if(offers_list->begin(), offers_list->end(),
                           [offer](const std::shared_ptr<ISceneOffer>& o) { return o.get() == offer; });
    if (it == offers_list->end()) return;
    RemoveOfferAt(static_cast<std::size_t>(it - offers_list->begin()));
}

// The index must be valid for the current list. The local share keeps the offer alive until the
// function returns, so it can be logged and its destructor does not run in the middle of the
// erase.
void SceneLoaderBase::RemoveOfferAt(std::size_t index) {
    std::shared_ptr<ISceneOffer> offer = (*offers_list)[index];
    Log(KIVDebug::SceneLoader, "Remove Scene Offer: " + Describe(offer.get()));
    offers_list->erase(offers_list->begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::shared_ptr<ISceneOffer>> SceneLoaderBase::offers() {
    return offers_list ? *offers_list : std::vector<std::shared_ptr<ISceneOffer>>{};
}

// Keeps offer scenes out of the history: going from A through an offer's scene to B leaves A as
// the previous scene. An empty name is also refused while an offer without a scene, such as
// SleeplessSceneOffer, is listed.
bool SceneLoaderBase::TrySetPreviousSceneName(const std::string& scene) {
    if (offers_list)
        for (auto& o : *offers_list)
            if (o->OfferScene() == scene) return false;
    previous_scene = scene;
    return true;
}

// Both names are taken by value because TryShow may change the loader's target through
// SetTargetScene, and target_scene must still hold the original when it is stored as
// suspended_scene.
OfferReply SceneLoaderBase::CheckAllOffers(std::string current_scene, std::string target_scene) {
    InitializeIfNeeded();
    if (offers_list->empty()) {
        Log(KIVDebug::SceneLoader, "Check Scene Offers skipped, offers not found");
        suspended_scene.clear();
        TrySetPreviousSceneName(current_scene);
        Log(KIVDebug::SceneLoader, "All Offers are checked and skipped");
        return OfferReply::Skipped;
    }
    Log(KIVDebug::SceneLoader, "Check Scene Offers found: " + std::to_string(offers_list->size()));
    // A copy: offers may add or remove offers while they are asked.
    std::vector<std::shared_ptr<ISceneOffer>> walk = *offers_list;
    // Walks from the end, highest priority first. The test decrements after comparing, so three
    // offers are visited as 2, 1, 0 and the unsigned index never wraps inside the body.
    for (std::size_t i = walk.size(); i-- > 0;) {
        ISceneOffer* offer = walk[i].get();
        if (!offer->IsValid()) {
            Log(KIVDebug::SceneLoader, "Check Scene Offers removed invalid: " + Describe(offer));
            // The position is looked up again in the live list, since an earlier offer may have
            // changed it and the index in the copy need not match.
            auto it = std::find(offers_list->begin(), offers_list->end(), walk[i]);
            if (it != offers_list->end()) offers_list->erase(it);
            continue;
        }
        OfferReply reply = OfferReply::Skipped;
        try {
            reply = offer->TryShow(current_scene, target_scene);
        } catch (...) {
            KIVDebugExtensions::Exception(KIVDebug::SceneLoader, "offer", std::current_exception());
            // An offer that throws counts as skipped, and the next one is asked.
            reply = OfferReply::Skipped;
        }
        if (reply == OfferReply::ShownNoAds) {
            Log(KIVDebug::SceneLoader, "Scene Offer redirect to " + GetTargetSceneName() + ": " + Describe(offer));
            // The original target is put aside here; CompleteOffer reads it later to continue the
            // load when no transition is running.
            suspended_scene = target_scene;
            TrySetPreviousSceneName(current_scene);
            return OfferReply::ShownNoAds;
        }
        if (reply == OfferReply::ShowWithAds) {
            // Nothing is put aside for an advert, so a CompleteOffer without a running transition
            // finds no load to continue.
            suspended_scene.clear();
            Log(KIVDebug::SceneLoader, "Scene Offer Shown with Ads: " + Describe(offer));
            TrySetPreviousSceneName(current_scene);
            return OfferReply::ShowWithAds;
        }
    }
    suspended_scene.clear();
    TrySetPreviousSceneName(current_scene);
    Log(KIVDebug::SceneLoader, "All Offers are checked and skipped");
    return OfferReply::Skipped;
}

// --- SceneOfferBase

std::string SceneOfferBase::target_scene() { return SceneLoaderBase::GetTargetSceneName(); }

bool SceneOfferBase::SceneExistInBuild(const std::string& scene) {
    return engine::EngineSettings::BuildIndexOf(scene) >= 0;
}

// In the editor outside play mode a non-empty name other than none_scene is accepted without
// looking at the build. Otherwise a scene missing from the build disables the offer, with an error
// logged in the editor alone.
bool SceneOfferBase::IsInvalidOfferScene(const std::string& scene) {
    if (scene.empty() || scene == SceneLoaderBase::none_scene) return true;
    if (engine::Application::isEditor() && !engine::Application::isPlaying()) return false;
    if (SceneExistInBuild(scene)) return false;
    if (engine::Application::isEditor())
        Error(KIVDebug::SceneLoader, KIVDebugExtensions::TypeName(typeid(*this)) + ": scene " + scene +
                                         " in build not found and offer logic is disabled.");
    return true;
}

// The scene list is tested first, so an offer with no scenes is dropped before its own scene is
// looked up and no error is logged for it.
bool SceneOfferBase::IsEmpty() { return IsInvalidScenesList(ScenesList()) || IsInvalidOfferScene(OfferScene()); }

// With the default interval of 65, an offer completed at time 100 may show again once the time is
// past 165. The initial last_show_time is the lowest float, so the first check passes at once.
bool SceneOfferBase::IsDelayShowPassed(const std::string& current_scene) {
    return engine::Time::time() > last_show_time + Interval(current_scene);
}

bool SceneOfferBase::CanBeShown(const std::string& current_scene) {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable &&
           Contains(ScenesList(), current_scene);
}

// Rules that need no clock or network come first, then the delay, then CanBeShown. OnShow runs
// after they all pass, and the target moves to the offer's scene only if OnShow did not skip.
OfferReply SceneOfferBase::TryShow(const std::string& current_scene, const std::string& target) {
    const std::string offerScene = OfferScene();
    if (target == offerScene) {
        Error(KIVDebug::SceneLoader, "You can't call transition to " + offerScene +
                                         "! You must configure offer handler in CustomSettings scripts.");
        return OfferReply::Skipped;
    }
    if (current_scene == offerScene || (!allowOnSameScene && current_scene == target)) return OfferReply::Skipped;
    if (!IsDelayShowPassed(current_scene) || !CanBeShown(current_scene)) return OfferReply::Skipped;
    OfferReply reply = OnShow(current_scene);
    if (reply == OfferReply::Skipped) return reply;
    SceneLoaderBase::SetTargetScene(offerScene);
    return reply;
}

void SceneOfferBase::OnComplete() {
    // The interval counts from the end of the offer, not from its showing. Stamping before
    // CompleteOffer means that a transition started there already sees the new time.
    last_show_time = engine::Time::time();
    SceneOfferExtension::CompleteOffer(this);
    OnClose();
}

void SceneOfferExtension::CompleteOffer(ISceneOffer* offer) {
    // A running transition takes the answer itself; starting another switch is the fallback for
    // when there is none.
    if (auto running = SceneLoaderBase::GetTransitionHandler()) {
        running->CompleteOffer(offer);
        return;
    }
    // The offer's scene was left another way (the back key): that switch ended the suspended
    // load, so a late answer has nothing to continue.
    if (SceneLoaderBase::GetSuspendedSceneName().empty()) {
        Log(KIVDebug::SceneLoader, "Complete Offer: no suspended load to continue");
        return;
    }
    Log(KIVDebug::SceneLoader, "Complete Offer and continue load: " + SceneLoaderBase::GetSuspendedSceneName());
    SceneLoaderBase::SwitchToScene(SceneLoaderBase::GetSuspendedSceneName(), -1.0f);
}

// --- Never-sleep offers

void SleeplessSceneBaseOffer::SetNeverSleep(bool never) {
    engine::Screen::SetSleepTimeout(never ? engine::SleepTimeout::NeverSleep : 60);
}

bool SleeplessSceneBaseOffer::IsEmpty() {
    if (IsNeverSleepScreen()) {
        SetNeverSleep(true);
        return true;
    }
    return ScenesList().empty();
}

// An offer whose list has become empty is about to be removed and will not be asked again, so the
// 60 s timeout is restored here.
bool SleeplessSceneBaseOffer::IsValid() {
    if (!ScenesList().empty()) return true;
    SetNeverSleep(false);
    return false;
}

bool SleeplessSceneBaseOffer::IsNotSleep(const std::string& target) { return Contains(ScenesList(), target); }

// Works purely by side effect and always answers Skipped, so the walk goes on to lower priorities.
// Entering a listed scene turns sleep off, and moving on to an unlisted one brings back 60 s.
// Reloading the same scene changes nothing.
OfferReply SleeplessSceneBaseOffer::TryShow(const std::string& current_scene, const std::string& target) {
    if (target != current_scene) SetNeverSleep(IsNotSleep(target));
    return OfferReply::Skipped;
}

// Stores just the factory during static initialisation; the instance is made later, in
// InitializeSceneOffers.
KIV_INITIALIZE_SCENE_OFFER(KIV::SceneManagement::SleeplessSceneOffer, "KIV.SceneManagement.SleeplessSceneOffer");

}  // namespace KIV::SceneManagement
