#pragma once
// Alias classes that scenes and settings assets refer to instead of the library classes; each only adds
// the marker field. The component aliases live next to their bases.

#include "core/KIVSettings.h"
#include "core/LinkerWarning.h"

namespace KIV::Linker {

struct ProjectSettingsContainer : KIVSettingsData {
    LinkerWarning lm;
};

// Nothing uses it.
class ImageFromBundle {
  public:
    LinkerWarning lm;
};

}  // namespace KIV::Linker
