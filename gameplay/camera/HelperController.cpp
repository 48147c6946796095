/*
 * Keeps one controller across scenes and takes its hint object through a delayed show, a short
 * growth and an endless pulse. The static Show and Hide reach the controller through LiveInstance,
 * which creates one if needed. Show only starts a timer; Appear does the visible work when it
 * fires, and the end of the growth tween starts the pulse. Hide can stop only what the two tween
 * fields hold, so each stage stores its tween there.
 */
#include "gameplay/camera/HelperController.h"

#include "core/Extensions.h"
#include "engine/log/Log.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace KIV {

namespace {
// Accepts null, so Appear can ask for the renderer before it checks the hint.
engine::SpriteRenderer* RendererOf(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
}
}  // namespace

void HelperController::Awake() {
    // A duplicate leaves before it subscribes, so its handler id stays -1 and its OnDestroy
    // removes nothing. An instance already being destroyed does not count, and the new one takes
    // its place.
    if (HelperController* other = _instance.get(); other && other != this && !other->destroyPending()) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
    _helperTemplate = engine::Resources::Load<engine::Prefab>(kTemplatePath);
    // Remembered because Appear overwrites the hint's sprite; a later show without a sprite of its
    // own needs the template's one back.
    if (_helperTemplate)
        if (auto* r = _helperTemplate->root() ? _helperTemplate->root()->GetComponent<engine::SpriteRenderer>() : nullptr)
            _defaultSprite = r->sprite();
    engine::DontDestroyOnLoad(gameObject());
    _sceneLoadedHandler =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene, engine::LoadSceneMode) { MakeHint(); });
    // The handler above serves later scene loads; the current scene gets its hint here.
    MakeHint();
}

void HelperController::OnDestroy() {
    // The handler captures this, so it must not outlive the controller. An id of -1 means there is
    // no subscription.
    if (_sceneLoadedHandler >= 0) engine::SceneManager::sceneLoaded().Remove(_sceneLoadedHandler);
    _sceneLoadedHandler = -1;
}

void HelperController::MakeHint() {
    if (!_helperTemplate) return;  // the missing template was reported by the load
    engine::GameObject* hint = engine::Instantiate(_helperTemplate);
    if (!hint) return;
    _helperInstance = hint->transform();
    hint->SetActive(false);
}

HelperController* HelperController::LiveInstance() {
    if (HelperController* h = _instance.get(); h && !h->destroyPending()) return h;
    engine::GameObject::Create("New Game Object")->AddComponent<HelperController>();
    // Awake is what fills _instance, so this relies on AddComponent having run it already.
    return _instance.get();
}

void HelperController::Show(float delay, engine::Vector3 position, int drawOrder, engine::Vector3 scale,
                            engine::Quaternion rotation, std::optional<engine::Color> color,
                            std::function<void()> onShow, std::shared_ptr<engine::Sprite> sprite,
                            std::optional<engine::Vector3> punchAmount) {
    HelperController* self = LiveInstance();
    if (!self) return;
    self->gameObject()->SetName("HelperInstance");
    // A pending show is not cancelled: both run, the later one last.
    engine::Ref<HelperController> ref = self;
    // The callback holds a Ref and its own copies of the arguments, since it fires after Show has
    // returned and perhaps after the controller is gone.
    self->_showTimerTween = engine::Tweens::DelayedCall(
        delay,
        [ref, color, onShow = std::move(onShow), sprite = std::move(sprite), position, rotation, drawOrder, scale,
         punchAmount] {
            if (HelperController* h = ref.get())
                h->Appear(color, onShow, sprite, position, rotation, drawOrder, scale, punchAmount);
        },
        true);
}

void HelperController::Appear(std::optional<engine::Color> color, const std::function<void()>& onShow,
                              std::shared_ptr<engine::Sprite> sprite, engine::Vector3 position,
                              engine::Quaternion rotation, int drawOrder, engine::Vector3 scale,
                              std::optional<engine::Vector3> punchAmount) {
    // Runs before the hint is checked, so the caller is notified even when there is no hint to
    // display.
    if (onShow) onShow();
    engine::Transform* hint = _helperInstance.get();
    engine::SpriteRenderer* r = RendererOf(hint);
    if (!hint || hint->destroyPending() || !r) return;  // its scene is gone, the next load makes a new one
    r->SetSprite(sprite ? std::move(sprite) : _defaultSprite);
    hint->SetPosition(position);
    hint->SetRotation(rotation);
    r->SetSortingOrder(drawOrder);
    // Without a colour from the caller the hint is tinted opaque green.
    r->SetColor(color.value_or(engine::Color{0, 1, 0, 1}));
    // Zeroed before activation, so the hint does not appear for a moment at the size left by an
    // earlier show.
    hint->SetLocalScale({0, 0, 0});
    hint->gameObject()->SetActive(true);
    engine::Vector3 punch = punchAmount.value_or(engine::Vector3{0.2f, 0.2f, 0.2f});
    engine::Ref<HelperController> ref = this;
    engine::Ref<engine::Transform> hintRef = hint;
    _helperTween = engine::tweens::Scale(hint, scale, 0.3f).OnComplete([ref, hintRef, punch] {
        HelperController* h = ref.get();
        engine::Transform* t = hintRef.get();
        if (!h || !t) return;
        // Takes the place of the finished growth tween in _helperTween. This pulse loops without
        // end, so Hide needs the handle to stop it.
        h->_helperTween = engine::tweens::PunchScale(t, punch, 1.0f, 1, 1.0f).SetLoops(-1);
    });
}

// Stops the timer as well as the running tween, since a timer left alive would switch the hint on
// again after it was hidden.
void HelperController::Hide() {
    HelperController* self = LiveInstance();
    if (!self) return;
    self->gameObject()->SetName("HelperInstance");
    ::Extensions::Extensions::KillIfPlaying(self->_showTimerTween);
    ::Extensions::Extensions::KillIfPlaying(self->_helperTween);
    if (engine::Transform* hint = self->_helperInstance.get()) hint->gameObject()->SetActive(false);
}

}  // namespace KIV

ENGINE_REGISTER_COMPONENT(KIV::HelperController);
