/*
 * Keeps a persistent banner image that can be shown, hidden and sized, and reads Android's display
 * size. Awake publishes the instance; Start hides the image and carries the object across scene
 * changes. The display size does not depend on the plate: it is read through Java once and cached
 * until the reset hook clears it together with the instance.
 */
#include "services/ads/Plashka_Controller.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "outside/java/JavaBridge.h"

namespace KIV::ADS {

void Plashka_Controller::Awake() { Instance = this; }

void Plashka_Controller::Start() {
    // A plate shown between Awake and Start is hidden again here.
    Show_Plashka(false);
    engine::DontDestroyOnLoad(gameObject());
}

void Plashka_Controller::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("Plashka", Plashka);
}

void Plashka_Controller::Show_Plashka(bool show) {
    if (engine::Image* image = Plashka.get()) image->SetEnabled(show);
}

void Plashka_Controller::Get_Size_Banner() {
    engine::Image* image = Plashka.get();
    if (!image) return;
    // At 280 dpi d is 2.8, which gives a plate of 640 by 100. A reported density of 0 gives an
    // empty one.
    const float d = engine::Screen::dpi() / 100.0f;
    if (auto* rect = image->rectTransform()) rect->SetSizeDelta({d * 320 / 1.4f, d * 50 / 1.4f});
}

namespace {

struct Metrics {
    bool read = false;
    int width = 0, height = 0;
};
Metrics& TheMetrics() {
    static Metrics m;
    return m;
}

const Metrics& ReadMetrics() {
    Metrics& m = TheMetrics();
    // The flag decides, not the size: off Android the zeros are a valid cached answer.
    if (m.read) return m;
    if (engine::Application::platform() == engine::RuntimePlatform::Android) {
        namespace java = outside::java;
        auto metrics = java::JavaBridge::New("android.util.DisplayMetrics");
        auto activity = java::JavaBridge::CurrentActivity();
        auto windowManager = activity->Call("getWindowManager", {}).asObject();
        auto display = windowManager->Call("getDefaultDisplay", {}).asObject();
        // Android fills the object passed in, so its fields may be read only after this call.
        display->Call("getMetrics", {java::JavaValue(metrics)});
        m.height = metrics->Get("heightPixels").asInt();
        m.width = metrics->Get("widthPixels").asInt();
        display->Dispose();
        windowManager->Dispose();
        activity->Dispose();
        metrics->Dispose();
    }
    // Reached only when the Java calls have succeeded. An exception leaves the flag unset, and the
    // next request reads again.
    m.read = true;
    return m;
}

}  // namespace

int Plashka_Controller::DisplayMetricsAndroid::WidthPixels() { return ReadMetrics().width; }
int Plashka_Controller::DisplayMetricsAndroid::HeightPixels() { return ReadMetrics().height; }
void Plashka_Controller::DisplayMetricsAndroid::Reset() { TheMetrics() = Metrics{}; }

namespace {
void ResetPlate() {
    Plashka_Controller::DisplayMetricsAndroid::Reset();
    Plashka_Controller::Instance = nullptr;
}
}  // namespace
ENGINE_RESET_HOOK(KivBannerPlate, &ResetPlate);

ENGINE_REGISTER_COMPONENT(KIV::ADS::Plashka_Controller);

}  // namespace KIV::ADS
