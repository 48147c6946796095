#include "gameplay/input/TapAction.h"

#include "gameplay/input/BaseInputController.h"

namespace AInput {

void TapAction::Update() {
    BaseInputController* core = inputController.get();
    if (!core || !core->mouseDown() || !tappableInfo) return;
    for (engine::Collider2D* c : core->TouchedCollidersWorld()) {
        if (!tappableInfo->IsCorrect(c)) continue;
        // Without a correct callback the tap still ends here: no wrong tap either.
        if (OnTapCorrect) OnTapCorrect(c);
        return;
    }
    // Asked again: the correct walk found nothing.
    for (engine::Collider2D* c : core->TouchedCollidersWorld()) {
        if (!tappableInfo->IsUncorrect(c)) continue;
        if (OnTapWrong) OnTapWrong(c);
        return;
    }
}

}  // namespace AInput
