/*
 * Keeps one program-wide list of registered types and searches it by module and type name. Add
 * holds a single entry for each such pair, and lookups return copies, so later changes to the list
 * do not alter a result already handed out.
 */
#include "core/UsedAssemblies.h"

#include <algorithm>

namespace KIV {

namespace {

std::vector<UsedType>& Types() {
    // Built on first use, so registrations made by static initialisers in other source files work
    // in whichever order those run.
    static std::vector<UsedType> types;
    return types;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

void UsedAssemblies::Add(UsedType type) {
    auto& types = Types();
    auto it = std::find_if(types.begin(), types.end(), [&](const UsedType& t) {
        return t.assembly == type.assembly && t.name == type.name;
    });
    // Replacing in place keeps the entry's position, and with it the order TryGetTypes returns.
    if (it != types.end())
        *it = std::move(type);
    else
        types.push_back(std::move(type));
}

void UsedAssemblies::Unregister(std::string_view assembly, std::string_view typeName) {
    std::erase_if(Types(), [&](const UsedType& t) { return t.assembly == assembly && t.name == typeName; });
}

std::vector<UsedType> UsedAssemblies::TryGetTypes(std::string_view assembly) {
    std::vector<UsedType> out;
    for (const UsedType& t : Types())
        if (t.assembly == assembly) out.push_back(t);
    return out;
}

std::optional<UsedType> UsedAssemblies::TryGetType(std::string_view assembly, std::string_view typeName) {
    for (const UsedType& t : Types())
        if (t.assembly == assembly && t.name == typeName) return t;
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> UsedAssemblies::SplitFullName(std::string_view fullName) {
    std::size_t comma = fullName.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Splits at the first comma only: "A, B, C" gives the name "A" and the module "B, C".
    return std::pair{std::string(Trim(fullName.substr(0, comma))), std::string(Trim(fullName.substr(comma + 1)))};
}

std::optional<UsedType> UsedAssemblies::TryGetTypeByFullName(std::string_view fullName) {
    auto parts = SplitFullName(fullName);
    if (!parts) return std::nullopt;
    return TryGetType(parts->second, parts->first);
}

}  // namespace KIV
