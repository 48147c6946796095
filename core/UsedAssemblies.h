#pragma once
// The program's types by code module and type name ("KIV.KIVSettingsData" in
// "KIV.Game"), for the code that finds or builds a type by its name (settings
// assets, services chosen by a settings text). C++ has no reflection, so a
// type is known here once its .cpp registers it; lookups swallow every
// failure and answer empty.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace KIV {

struct UsedType {
    std::string assembly;
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::shared_ptr<void>()> create;

    // "Name, Assembly", the assembly-qualified form.
    std::string FullName() const { return name + ", " + assembly; }
    bool Is(const std::type_info& t) const { return type == std::type_index(t); }
    // A new instance as T; null when the type is not T or cannot be built.
    template <class T>
    std::shared_ptr<T> Create() const {
        if (!Is(typeid(T)) || !create) return nullptr;
        return std::static_pointer_cast<T>(create());
    }
};

class UsedAssemblies {
public:
    // A later registration of the same module and name replaces the earlier one.
    template <class T>
    static void Register(std::string assembly, std::string typeName,
                         std::function<std::shared_ptr<T>()> factory = {}) {
        if constexpr (!std::is_abstract_v<T>)  // an interface is registered with its factory
            if (!factory) factory = [] { return std::make_shared<T>(); };
        Add(UsedType{std::move(assembly), std::move(typeName), std::type_index(typeid(T)),
                     [factory]() -> std::shared_ptr<void> { return factory(); }});
    }
    static void Unregister(std::string_view assembly, std::string_view typeName);

    // Every type of the module in registration order; empty for an unknown module.
    static std::vector<UsedType> TryGetTypes(std::string_view assembly);
    static std::optional<UsedType> TryGetType(std::string_view assembly, std::string_view typeName);
    // By "Name, Assembly"; none for a text without the module part.
    static std::optional<UsedType> TryGetTypeByFullName(std::string_view fullName);
    // "Name, Assembly" -> {name, assembly}, trimmed; none without a comma.
    static std::optional<std::pair<std::string, std::string>> SplitFullName(std::string_view fullName);

private:
    static void Add(UsedType type);
};

}  // namespace KIV
