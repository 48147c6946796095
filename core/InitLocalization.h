#pragma once

namespace KIV::Localization {

// The start-up method that creates the clip store and loads the detected language, once the first
// scene has loaded.
class InitLocalization {
  public:
    static void Init();
};

}  // namespace KIV::Localization
