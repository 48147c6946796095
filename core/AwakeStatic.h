#pragma once

#include <string>

#include "core/CatchedException.h"

namespace KIV {

// The start-up guard: a guarded start-up method calls Done() first, which aborts it when the settings
// switch static_awake_initialization is off.
class AwakeStatic {
  public:
    // Thrown by Done() when start-up methods are switched off. It carries no stack text, source or help
    // link, and setting them does nothing.
    class SkipAwakeStatic : public KIVException {
      public:
        static constexpr const char* kMessage = "by KIV Settings.";
        SkipAwakeStatic() : KIVException(kMessage) {}
        std::string StackTrace() const override { return {}; }
        std::string Source() const override { return {}; }
        void SetSource(std::string) override {}
        std::string HelpLink() const override { return {}; }
        void SetHelpLink(std::string) override {}
    };

    // Starts true; the settings overwrite it with static_awake_initialization when they load.
    static inline bool enabled = true;

    static void Done() {
        if (!enabled) throw SkipAwakeStatic();
    }
    // The target type names the caller only.
    template <class T>
    static void Done() {
        Done();
    }
};

}  // namespace KIV
