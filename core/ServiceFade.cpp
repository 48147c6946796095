/*
 * Moves an overlay's alpha to a target, tells the receivers about darkening and full visibility,
 * and then calls the caller back. FadeScreen makes sure that the overlay exists, ends the running
 * fade, and either sets the alpha at once or gives it to a FadeJob, a coroutine that steps it
 * frame by frame. The shared fadeJob holds the current job, and ending it early still runs its
 * callback, before the new fade begins. The dark event is raised when darkening starts, the
 * visible event when a fade to zero ends.
 */
#include "core/ServiceFade.h"

#include <algorithm>
#include <cmath>

#include "core/CatchedException.h"
#include "core/CoroutineHandler.h"
#include "core/KIVDebugExtensions.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace KIV {

namespace {
// Color::clear() stands for "use the default colour", so transparent black itself cannot be
// requested as a background.
bool IsTransparentBlack(const engine::Color& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }
}  // namespace

// --- Receivers

void ServiceFade::AddReceiver(IFadeCallbackReceiver* receiver) {
    // Receivers are raw pointers that the list does not own, so one must be removed before it is
    // destroyed. Duplicates are judged by the receiver's own Equals, and an Equals that throws
    // counts as not equal.
    if (!receiver) return;
    for (IFadeCallbackReceiver* r : fade_receivers) {
        try {
            if (r->Equals(receiver)) return;
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
    }
    fade_receivers.push_back(receiver);
}

void ServiceFade::RemoveReceiver(IFadeCallbackReceiver* receiver) {
    if (!receiver) return;
    for (auto it = fade_receivers.begin(); it != fade_receivers.end(); ++it) {
        bool equal = false;
        try {
            equal = (*it)->Equals(receiver);
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
        if (equal) {
            fade_receivers.erase(it);
            return;
        }
    }
}

void ServiceFade::CallEventBeganToGetDark() {
    // A receiver may remove itself while it is called: walk a copy.
    std::vector<IFadeCallbackReceiver*> list = fade_receivers;
    for (IFadeCallbackReceiver* r : list) {
        try {
            r->OnScreenBeganToGetDark();
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
    }
}

void ServiceFade::CallEventBecameFullyVisible() {
    std::vector<IFadeCallbackReceiver*> list = fade_receivers;
    for (IFadeCallbackReceiver* r : list) {
        try {
            r->OnScreenBecameFullyVisible();
        } catch (...) {
            CatchedException::LogCurrent("ServiceFade");
        }
    }
}

// --- The agent

void ServiceFade::OnAgentAwake() {
    children.clear();
    for (engine::Transform* child : transform()->children()) children.emplace_back(child->gameObject());
    fade_group = GetComponent<engine::CanvasGroup>();
    background = GetComponent<engine::Graphic>();
    // Remembered before any fade recolours the background, so that later fades without a colour
    // can return to it.
    if (background) default_color = background->color();
    gameObject()->SetActive(false);
}

void ServiceFade::SetOverlayShown(bool shown) {
    if (gameObject()->activeSelf() != shown) gameObject()->SetActive(shown);
}

// An overlay already marked for destruction counts as absent and is created again from the
// template. A new one lacking its canvas group or its graphic gives null, which callers must
// handle.
ServiceFade* ServiceFade::EnsureFade() {
    if (ServiceFade* fade = Instance(); fade && !fade->destroyPending()) return fade;
    CheckUIAgent(kTemplatePath, true);
    ServiceFade* fade = Instance();
    return fade && fade->fade_group && fade->background ? fade : nullptr;
}

float ServiceFade::alpha() {
    ServiceFade* fade = Instance();
    return fade && fade->fade_group ? fade->fade_group->alpha() : 0.0f;
}

// Ends the current job where it stands: the alpha stays at the value reached, and the next fade
// starts from there.
void ServiceFade::EndRunningFade() {
    if (!fadeJob) return;
    Warning(KIVDebug::SceneLoader, "ServieFade ► The current dimming operation is interrupted to start a new one.");
    // The slot is emptied before Finish because Finish runs the old callback, which may itself
    // start a fade and must not find this job still current.
    std::shared_ptr<FadeJob> job = std::move(fadeJob);
    fadeJob.reset();
    job->Finish();
}

engine::TaskHandle ServiceFade::FadeScreen(float target_alpha, float duration, Action callback) {
    return FadeScreen(target_alpha, duration, std::move(callback), engine::Color::clear());
}

engine::TaskHandle ServiceFade::FadeScreen(float target_alpha, float duration, Action callback,
                                           engine::Color background_color) {
    ServiceFade* fade = EnsureFade();
    if (!fade) {
        // No overlay: the receivers and the caller still hear the fade, at once.
        if (target_alpha > 0.99f)
            CallEventBeganToGetDark();
        else if (target_alpha < 0.1f)
            CallEventBecameFullyVisible();
        if (callback) callback();
        return {};
    }
    EndRunningFade();
    fade->background->SetColor(IsTransparentBlack(background_color) ? fade->default_color : background_color);
    // The overlay has to be active before it darkens and is hidden only once it has cleared. A
    // target of 0.5 raises neither event and leaves the active state as it was.
    if (target_alpha > 0.9f) {
        CallEventBeganToGetDark();
        fade->SetOverlayShown(true);
    }
    if (duration > 0.0f) {
        auto job = std::make_shared<FadeJob>(fade->fade_group.get(), target_alpha, duration, std::move(callback));
        // Stored before Start, because the coroutine may end in its first step, and Start detects
        // that by finding the slot no longer holding its job.
        fadeJob = job;
        return job->Start();
    }
    fade->fade_group->SetAlpha(target_alpha);
    if (target_alpha < 0.01f) {
        fade->SetOverlayShown(false);
        CallEventBecameFullyVisible();
    }
    if (callback) callback();
    return {};
}

// Changes the alpha alone: the overlay is neither activated nor hidden, and no receiver is told.
void ServiceFade::SetAlpha(float target_alpha) {
    ServiceFade* fade = EnsureFade();
    if (!fade) return;
    EndRunningFade();
    fade->fade_group->SetAlpha(target_alpha);
}

void ServiceFade::ShowLoadingUI() {
    if (ServiceFade* fade = Instance())
        for (auto& child : fade->children)
            if (engine::GameObject* go = child.get()) go->SetActive(true);
}

void ServiceFade::HideLoadingUI() {
    if (ServiceFade* fade = Instance())
        for (auto& child : fade->children)
            if (engine::GameObject* go = child.get()) go->SetActive(false);
}

engine::TaskHandle ServiceFade::SceneTransition(bool open, Action callback, float fade_time) {
    return FadeScreen(open ? 0.0f : 1.0f, fade_time, std::move(callback));
}

void ServiceFade::ResetState() {
    fade_receivers.clear();
    // The job is dropped without Finish, so the reset itself does not run the pending callback.
    fadeJob.reset();
}

// --- FadeJob

ServiceFade::FadeJob::FadeJob(engine::CanvasGroup* group, float target_alpha, float duration, Action cb)
    : alpha(std::clamp(target_alpha, 0.0f, 1.0f)), target(group), callback(std::move(cb)) {
    const float current = group ? group->alpha() : 0.0f;
    // Speed in alpha per second, taken from the distance left so that the duration holds from any
    // starting point: from 0.25 to 1 in 0.5 s gives 1.5.
    multiplier = duration > 0.0f ? std::fabs(alpha - current) / duration : 0.0f;
}

engine::TaskHandle ServiceFade::FadeJob::Start() {
    engine::TaskHandle handle = CoroutineHandler::Start(Run(shared_from_this()));
    // Ended in its first step: nothing to hand out.
    if (fadeJob.get() != this) return {};
    job = handle;
    return handle;
}

// Stops the coroutine without moving the alpha to its target. The callback is moved out before it
// is called, so it cannot run twice, and an exception from it is logged instead of reaching
// whoever started the new fade.
void ServiceFade::FadeJob::Finish() {
    multiplier = 0.0f;
    if (job.valid()) CoroutineHandler::Stop(job);
    job = {};
    Action cb = std::move(callback);
    callback = nullptr;
    if (!cb) return;
    try {
        cb();
    } catch (...) {
        CatchedException::LogCurrent("Service Fade Callback");
    }
}

// The shared pointer is a by-value parameter, so the coroutine keeps its job alive even after
// fadeJob has let go of it.
engine::Routine ServiceFade::FadeJob::Run(std::shared_ptr<FadeJob> self) {
    for (;;) {
        engine::CanvasGroup* group = self->target.get();
        if (!group || self->multiplier <= 0.0f || group->alpha() == self->alpha) break;
        const float step = engine::Time::unscaledDeltaTime() * self->multiplier;
        const float current = group->alpha();
        // The step is cut off at the target, which lets the loop end on an exact comparison: from
        // 0.98 with a step of 0.05 towards 1, the result is 1 and not 1.03.
        group->SetAlpha(current < self->alpha ? std::min(self->alpha, current + step)
                                              : std::max(self->alpha, current - step));
        co_await engine::NextFrame{};
    }
    // Clears the slot only if it still holds this job. It is done before the event and the
    // callback, so a fade started from either does not interrupt one that has already ended.
    if (fadeJob.get() == self.get()) fadeJob.reset();
    self->job = {};
    if (self->alpha < 0.01f) {
        if (ServiceFade* fade = Instance()) fade->SetOverlayShown(false);
        CallEventBecameFullyVisible();
    }
    Action cb = std::move(self->callback);
    self->callback = nullptr;
    if (cb) cb();
}

ENGINE_REGISTER_COMPONENT(KIV::ServiceFade);
ENGINE_REGISTER_COMPONENT_AS(KIV::Linker::ServiceFade, "Linker.ServiceFade");

namespace {
void ResetServiceFade() { ServiceFade::ResetState(); }
}  // namespace
ENGINE_RESET_HOOK(KivServiceFade, &ResetServiceFade);

}  // namespace KIV
