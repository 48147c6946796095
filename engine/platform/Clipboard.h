#pragma once
// The system clipboard. Headless it is an in-memory text; a window backend
// installs hooks to reach the real one.

#include <functional>
#include <string>

namespace engine {

class Clipboard {
  public:
    static std::string Get();
    static void Set(const std::string& text);

    struct Hooks {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    static void SetHooks(Hooks hooks);  // empty hooks: back to the in-memory clipboard
    static void Reset();
};

}  // namespace engine
