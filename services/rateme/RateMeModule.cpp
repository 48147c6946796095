/*
 * Runs the rate-me dialogue as a static state machine over one shared State. A show clears the
 * last answer and marks the dialogue visible; star, rate and close events then lead to one counted
 * answer, after which CompleteDialogue hides the dialogue and raises OnCloseDialogue. The counts
 * live in preferences, so the limits hold across sessions, while the waiting time is kept in
 * memory only. Text and voice are looked up by language, with English as the last fallback.
 */
#include "services/rateme/RateMeModule.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "core/DelayedCallHandler.h"
#include "core/InAppReview.h"
#include "core/Languages.h"
#include "core/LocalizationManager.h"
#include "core/LocalizationStorage.h"
#include "core/LocalizationText.h"
#include "core/NextFrameCall.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Prefab.h"
#include "engine/time/Time.h"
#include "services/rateme/RateMeComponents.h"

namespace RateMePlugin {

namespace {
struct State {
    bool initialized = false;
    int countOfCloseDialog = 0;
    int countOfNegativeReview = 0;
    int countOfPositiveReview = 0;
    float dialogInterval = 60.0f;
    // Holds the moment after which the next dialogue is allowed, not the time of the last one:
    // hiding at 100 s with the default interval stores 160, and CanShow needs a later time than
    // that.
    float lastDialogTime = 0.0f;
    RateMeModule::DialogState dialogState = RateMeModule::DialogState::Hide;
    KIV::Audio::PlayingSound activeSound;
    // Pending automatic rating started by a positive star; the next star or OnRate stops it.
    engine::TaskHandle delayToAutoReciew;
    bool positive = false;
    // One answer per shown dialogue: set by the first rate or close, cleared by the next show.
    bool answered = false;
    // Made on the first template-only show and reused by later ones.
    engine::GameObject* rate_me_panel = nullptr;
};
State& state() {
    static State s;
    return s;
}

void StorePref(const char* key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
    KIV::NextFrameCall::SavePrefs();
}

}  // namespace

void RateMeModule::EnsureInitialized() {
    auto& s = state();
    if (s.initialized) return;
    s = State{};
    s.initialized = true;
    s.countOfCloseDialog = engine::PlayerPrefs::GetInt("RateMeModule:closed", 0);
    s.countOfNegativeReview = engine::PlayerPrefs::GetInt("RateMeModule:negative", 0);
    s.countOfPositiveReview = engine::PlayerPrefs::GetInt("RateMeModule:positive", 0);
    RateButtonScript::OnRateClicked.Subscribe(KIV::Action(&RateMeModule::OnRate));
    CloseButton::OnClose.Subscribe(KIV::Action(&RateMeModule::OnClose));
    StarScript::OnStarClicked.Subscribe(KIV::Handler<void(bool, float)>(&RateMeModule::OnStar));
}

void RateMeModule::Reset() {
    auto& s = state();
    if (s.initialized) {
        RateButtonScript::OnRateClicked.Unsubscribe(KIV::Action(&RateMeModule::OnRate));
        CloseButton::OnClose.Unsubscribe(KIV::Action(&RateMeModule::OnClose));
        StarScript::OnStarClicked.Unsubscribe(KIV::Handler<void(bool, float)>(&RateMeModule::OnStar));
    }
    // Stopped before the state is replaced; afterwards the handle is gone and the pending call
    // could still run OnRate.
    s.delayToAutoReciew.Stop();
    s = State{};
    OnCloseDialogue = {};
}

ENGINE_RESET_HOOK(RateMeModule, &RateMeModule::Reset);

// Returns true only when a dialogue was put on show. Hiding returns false as well, so there it
// does not mean failure.
bool RateMeModule::SetDialogueState(DialogState next) {
    EnsureInitialized();
    auto& s = state();
    if (!engine::Application::isMobilePlatform() && !engine::Application::isEditor()) return false;
    if (next != DialogState::Hide) {
        // Each show starts without an answer; a leftover answered flag would make OnStar and
        // OnRate ignore the new dialogue.
        s.positive = false;
        s.answered = false;
        if (next == DialogState::ShowTemplateOnly) {
            if (!s.rate_me_panel && !MakeTemplateCopy()) return false;
            s.rate_me_panel->SetActive(true);
        }
        s.dialogState = next;
        return true;
    }
    // Only hiding a visible dialogue starts the waiting time, so a repeated hide does not push it
    // further.
    if (IsVisible()) s.lastDialogTime = engine::Time::time() + s.dialogInterval;
    PlaySound(false);
    // Needs the old dialogState, so it must come before the change to Hide; a dialogue shown with
    // a scene leaves the panel alone.
    if (s.dialogState == DialogState::ShowTemplateOnly && s.rate_me_panel) s.rate_me_panel->SetActive(false);
    s.dialogState = DialogState::Hide;
    return false;
}

bool RateMeModule::MakeTemplateCopy() {
    auto& s = state();
    auto prefab = engine::Resources::TryLoad<engine::Prefab>(std::string(kResFolder) + "RateMeCanvas");
    if (!prefab || !prefab->root()) {
        engine::Log::Error(std::string("RateMeModule: no template RateMeCanvas in the resource folder ") + kResFolder);
        return false;
    }
    // The root is switched off first so that the copy starts inactive and its components' OnEnable
    // waits for SetActive in SetDialogueState.
    prefab->root()->SetActive(false);
    s.rate_me_panel = engine::Instantiate(prefab.get());
    // State holds a plain pointer to the copy, which therefore has to outlive scene changes.
    engine::DontDestroyOnLoad(s.rate_me_panel);
    return s.rate_me_panel != nullptr;
}

bool RateMeModule::ShowDialogue(bool show, bool ignoreInternalDelay, bool load_scene) {
    if (!show) return SetDialogueState(DialogState::Hide);
    // ignoreInternalDelay skips the whole of CanShow: the online check and the answer limits as
    // well as the waiting time.
    if (!ignoreInternalDelay && !CanShow(engine::Time::time())) return false;
    return SetDialogueState(load_scene ? DialogState::ShowWithScene : DialogState::ShowTemplateOnly);
}

bool RateMeModule::CanShow(float t) {
    EnsureInitialized();
    return IsOnline() && t > state().lastDialogTime && IsValidEvaluation();
}

bool RateMeModule::IsValidEvaluation() {
    EnsureInitialized();
    const auto& s = state();
    // One positive answer, two negative ones or three closes are enough to stop the asking, and
    // the stored counts keep it so in later sessions.
    return s.countOfPositiveReview <= 0 && s.countOfNegativeReview < kNegativeLimit &&
           s.countOfCloseDialog < kCloseLimit;
}

bool RateMeModule::IsVisible() { return state().dialogState != DialogState::Hide; }
bool RateMeModule::IsOnline() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}
void RateMeModule::SetInterval(float seconds) {
    EnsureInitialized();
    state().dialogInterval = seconds;
}
void RateMeModule::SetIntervalNotScene(float seconds) { SetInterval(seconds); }
void RateMeModule::RateApplication() { KIV::Services::InAppReview::Launch(); }
void RateMeModule::SetPositive(bool positive) { state().positive = positive; }
bool RateMeModule::positive() { return state().positive; }
int RateMeModule::countOfCloseDialog() { return EnsureInitialized(), state().countOfCloseDialog; }
int RateMeModule::countOfNegativeReview() { return EnsureInitialized(), state().countOfNegativeReview; }
int RateMeModule::countOfPositiveReview() { return EnsureInitialized(), state().countOfPositiveReview; }
float RateMeModule::lastDialogTime() { return state().lastDialogTime; }
RateMeModule::DialogState RateMeModule::dialogState() { return state().dialogState; }

void RateMeModule::OnStar(bool positive, float) {
    auto& s = state();
    if (s.answered) return;
    s.positive = positive;
    s.delayToAutoReciew.Stop();
    s.delayToAutoReciew = {};
    // A positive star rates by itself after one second unless another star is pressed first; a
    // negative one waits for the rate button.
    if (positive)
        s.delayToAutoReciew = KIV::DelayedCallHandler::Invoke(nullptr, KIV::Action(&RateMeModule::OnRate), 1.0f, true);
}

void RateMeModule::OnRate() {
    auto& s = state();
    // The delayed call and a press on the button both arrive here; the stopped timer and the
    // answered flag let just one of them count.
    s.delayToAutoReciew.Stop();
    s.delayToAutoReciew = {};
    if (s.answered || !IsVisible()) return;
    s.answered = true;
    if (s.positive) {
        StorePref("RateMeModule:positive", ++s.countOfPositiveReview);
        // The dialogue stays visible until the review step calls back; with answered set, further
        // presses are ignored meanwhile.
        KIV::Services::InAppReview::Launch(&RateMeModule::CompleteDialogue);
    } else {
        StorePref("RateMeModule:negative", ++s.countOfNegativeReview);
        CompleteDialogue();
    }
}

void RateMeModule::OnClose() {
    auto& s = state();
    // Closing after a positive star counts as rating: OnRate stops the pending call and stores a
    // positive answer instead of a close.
    if (s.positive) {
        OnRate();
        return;
    }
    if (s.answered || !IsVisible()) return;
    s.answered = true;
    StorePref("RateMeModule:closed", ++s.countOfCloseDialog);
    CompleteDialogue();
}

void RateMeModule::CompleteDialogue() {
    const bool positive = state().positive;
    SetDialogueState(DialogState::Hide);
    // Raised after hiding, so a subscriber already finds IsVisible false.
    if (OnCloseDialogue) OnCloseDialogue.Invoke(positive);
}

std::string RateMeModule::GetLocalisedText(const std::string& key) {
    if (!key.empty() && KIV::LocalizationManager::localization_text) {
        if (const std::string* text = KIV::LocalizationManager::localization_text->Find(key)) return *text;
    }
    return GetLocalisedText();
}

// Expects one line per language: the name, one separator character, then the text.
std::string RateMeModule::GetLocalisedText() {
    const std::string path = std::string(kResFolder) + "RateMeText";
    auto asset = engine::Resources::TryLoad<engine::TextAsset>(path);
    if (!asset) {
        engine::Log::Error("RateMeModule: no text resource RateMeText in the resource folder " + std::string(kResFolder));
        return {};
    }
    const std::string all = asset->text();
    auto find = [&](const std::string& name) -> std::optional<std::string> {
        std::size_t from = 0;
        // A final newline leaves one empty line at from == size; otherwise from becomes size + 1
        // and the loop ends.
        while (from <= all.size()) {
            std::size_t end = all.find('\n', from);
            if (end == std::string::npos) end = all.size();
            std::string_view line(all.data() + from, end - from);
            if (line.substr(0, name.size()) == name) {
                // A line holding only the name has no text after it.
                if (line.size() <= name.size() + 1) return std::string();
                // For English the name takes 7 characters, so the text starts at index 8, past the
                // separator.
                return std::string(line.substr(name.size() + 1));
            }
            from = end + 1;
        }
        return std::nullopt;
    };
    std::string name = ::Languages::Name(::Languages::GetLanguage());
    // A line with empty text still counts as found, so English is tried only when the language has
    // no line.
    if (auto text = find(name)) return *text;
    if (name != "English") {
        name = "English";
        if (auto text = find(name)) return *text;
    }
    engine::Log::Error("RateMeText have no text for " + name + " language.");
    return {};
}

std::shared_ptr<engine::AudioClip> RateMeModule::GetLocalisedAudio() {
    std::shared_ptr<engine::AudioClip> clip;
    // The storage is asked first, for the language and then for a language-neutral sound. Next
    // comes the resource clip of the language, and after a logged error the English one.
    if (auto storage = KIV::LocalizationManager::storage) {
        if (storage->TryGetSoundLang(kDialogueName, clip)) return clip;
        if (storage->TryGetSoundNonLang(kDialogueName, clip)) return clip;
    }
    const std::string name = ::Languages::Name(::Languages::GetLanguage());
    clip = engine::Resources::TryLoad<engine::AudioClip>(std::string(kResFolder) + "rateme_" + name);
    if (clip) return clip;
    engine::Log::Error("RateMeModule: no clip Sound rateme_" + name + " in the resource folder " +
                       std::string(kResFolder));
    return engine::Resources::TryLoad<engine::AudioClip>(std::string(kResFolder) + "rateme_English");
}

void RateMeModule::PlaySound(bool play) {
    auto& s = state();
    // Stopping first keeps the dialogue to one voice at a time, also when play is asked for twice.
    s.activeSound.Stop();
    s.activeSound = {};
    if (!play) return;
    s.activeSound = KIV::Audio::AudioControllerBase::Play({GetLocalisedAudio()})
                        .Group(KIV::StreamGroup::VOICE)
                        .Start();
}

}  // namespace RateMePlugin
