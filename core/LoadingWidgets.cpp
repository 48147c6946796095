/*
 * Shows load progress as an image fill, a percentage text or a growing bar. Each component looks
 * up its element in Awake, then resets it and subscribes to the scene loader's progress event in
 * OnEnable, and unsubscribes in OnDisable. Without its element a component does nothing. Progress
 * is taken as a fraction from 0 to 1 and isn't clamped here.
 */
#include "core/LoadingWidgets.h"

#include <cstdio>

#include "core/SceneLoaderBase.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace KIV::SceneManagement {

using ProgressHandler = Handler<void(float)>;

void LoadingIndicator::Awake() { indicator = GetComponent<engine::Image>(); }
void LoadingIndicator::OnEnable() {
    // Reset on each enable, so the fill of an earlier transition doesn't show.
    if (indicator) indicator->SetFillAmount(0.0f);
    SceneLoaderBase::OnLoadProgressChange.Subscribe(ProgressHandler(this, &LoadingIndicator::UpdateIndicator));
}
void LoadingIndicator::OnDisable() {
    // Names the same object and method as the subscription, so that the event can find the handler
    // to remove.
    SceneLoaderBase::OnLoadProgressChange.Unsubscribe(ProgressHandler(this, &LoadingIndicator::UpdateIndicator));
}
void LoadingIndicator::UpdateIndicator(float progress) {
    if (indicator) indicator->SetFillAmount(progress);
}

void LoadingPercent::Awake() { percent_field = GetComponent<engine::Text>(); }
void LoadingPercent::OnEnable() {
    // Blank rather than "0.0%" until the first report arrives.
    if (percent_field) percent_field->SetText("");
    SceneLoaderBase::OnLoadProgressChange.Subscribe(ProgressHandler(this, &LoadingPercent::UpdatePercent));
}
void LoadingPercent::OnDisable() {
    SceneLoaderBase::OnLoadProgressChange.Unsubscribe(ProgressHandler(this, &LoadingPercent::UpdatePercent));
}
void LoadingPercent::UpdatePercent(float progress) {
    if (!percent_field) return;
    char buf[32];
    // 0.4256 gives "42.6%"; the doubled sign prints one percent character.
    std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(progress) * 100.0);
    percent_field->SetText(buf);
}

// The cast gives null on an object with a plain transform.
void LoadingProgressRect::Awake() { rect = dynamic_cast<engine::RectTransform*>(transform()); }
void LoadingProgressRect::OnEnable() {
    if (rect) rect->SetAnchorMax({0.0f, 1.0f});
    SceneLoaderBase::OnLoadProgressChange.Subscribe(
        ProgressHandler(this, &LoadingProgressRect::OnLoadProgressChange));
}
void LoadingProgressRect::OnDisable() {
    SceneLoaderBase::OnLoadProgressChange.Unsubscribe(
        ProgressHandler(this, &LoadingProgressRect::OnLoadProgressChange));
}
void LoadingProgressRect::OnLoadProgressChange(float progress) {
    // Only the upper anchor moves: 0.25 puts the right edge at a quarter of the parent's width,
    // while the lower anchor stays as the scene set it.
    if (rect) rect->SetAnchorMax({progress, 1.0f});
}

ENGINE_REGISTER_COMPONENT(KIV::SceneManagement::LoadingIndicator);
ENGINE_REGISTER_COMPONENT(KIV::SceneManagement::LoadingPercent);
ENGINE_REGISTER_COMPONENT(KIV::SceneManagement::LoadingProgressRect);

}  // namespace KIV::SceneManagement
