#pragma once
// A tap is the moment the pointer goes down. A correct collider anywhere under
// the point wins over a wrong one that the query returns earlier.

#include <functional>
#include <memory>

#include "gameplay/input/BaseAction.h"
#include "gameplay/input/BaseInfo.h"

namespace AInput {

class TapAction : public BaseAction {
  public:
    using ColliderCallback = std::function<void(engine::Collider2D*)>;

    std::shared_ptr<BaseInfo> tappableInfo;
    ColliderCallback OnTapWrong;
    ColliderCallback OnTapCorrect;

    explicit TapAction(std::shared_ptr<BaseInfo> tappableInfo, ColliderCallback OnTapWrong = {},
                       ColliderCallback OnTapCorrect = {})
        : tappableInfo(std::move(tappableInfo)), OnTapWrong(std::move(OnTapWrong)),
          OnTapCorrect(std::move(OnTapCorrect)) {}

    void Update() override;
};

}  // namespace AInput
