#pragma once
// The banner plate: a persistent image that can be sized like a standard banner for the screen's
// density. Scene data places it and may bind its two operations to interface events.

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace engine {
class Image;
}

namespace KIV::ADS {

class Plashka_Controller : public engine::Behaviour {
  public:
    engine::Ref<engine::Image> Plashka;
    // The last plate created.
    static inline engine::Ref<Plashka_Controller> Instance;

    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

    void Show_Plashka(bool show);
    // A standard banner (320 x 50 points) at the screen's density.
    void Get_Size_Banner();

    // The display size as Android reports it, read through the Java bridge on first use (0 elsewhere).
    // A Java failure reaches the caller.
    struct DisplayMetricsAndroid {
        static int WidthPixels();
        static int HeightPixels();
        static void Reset();
    };
};

}  // namespace KIV::ADS
