#pragma once
// The banner placeholder: a persistent singleton whose look (a framed strip with a label where the
// banner goes) comes from scene data. It has no behaviour of its own.

#include "gameplay/Singletons.h"

namespace KIV::ADS {

class BlankBannerUI : public Singletone<BlankBannerUI> {
  protected:
    void Init() override {}
};

}  // namespace KIV::ADS
