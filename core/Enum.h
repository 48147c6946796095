#pragma once
// Enums that know their value names: KIV_ENUM declares an enum class together
// with a table of its names, so values turn into names and back (scene names,
// phrase and effect names, analytics event names are all enum value names).
//
//   KIV_ENUM(AdTypeFlags, int, None = 0, Small = 1, Interstitial = 2)
//
// Enumerators take integer literals or nothing (previous + 1), as in C++; the
// table is read from the declaration text, so no expression values. Inside a
// class use KIV_ENUM_MEMBER.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace KIV {

class EnumTable {
  public:
    struct Entry {
        std::string name;
        std::int64_t value;
    };
    EnumTable(const char* typeName, const char* declaration);

    const std::string& typeName() const { return typeName_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // The first declared name of a value; null when the value has none.
    const std::string* NameOf(std::int64_t value) const;
    // A declared name (exactly, or ignoring ASCII case) or a decimal number.
    std::optional<std::int64_t> Parse(std::string_view text, bool ignoreCase) const;

  private:
    std::string typeName_;
    std::vector<Entry> entries_;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
    { KivEnumTable(e) } -> std::same_as<const EnumTable&>;
};

namespace Enum {

template <NamedEnum E>
const EnumTable& Table() {
    return KivEnumTable(static_cast<E*>(nullptr));
}

// The value's declared name; an undeclared value gives its number.
template <NamedEnum E>
std::string Name(E value) {
    auto v = static_cast<std::int64_t>(value);
    if (const std::string* n = Table<E>().NameOf(v)) return *n;
    return std::to_string(v);
}

template <NamedEnum E>
std::optional<E> TryParse(std::string_view text, bool ignoreCase = false) {
    if (auto v = Table<E>().Parse(text, ignoreCase)) return static_cast<E>(*v);
    return std::nullopt;
}

// Declared values in declaration order.
template <NamedEnum E>
std::vector<E> Values() {
    std::vector<E> out;
    for (auto& e : Table<E>().entries()) out.push_back(static_cast<E>(e.value));
    return out;
}

template <NamedEnum E>
int Count() {
    return static_cast<int>(Table<E>().entries().size());
}

template <NamedEnum E>
bool IsDefined(E value) {
    return Table<E>().NameOf(static_cast<std::int64_t>(value)) != nullptr;
}

}  // namespace Enum
}  // namespace KIV

#define KIV_ENUM(Name, Underlying, ...)                           \
    enum class Name : Underlying { __VA_ARGS__ };                 \
    inline const ::KIV::EnumTable& KivEnumTable(Name*) {          \
        static const ::KIV::EnumTable table(#Name, #__VA_ARGS__); \
        return table;                                             \
    }

#define KIV_ENUM_MEMBER(Name, Underlying, ...)                    \
    enum class Name : Underlying { __VA_ARGS__ };                 \
    friend const ::KIV::EnumTable& KivEnumTable(Name*) {          \
        static const ::KIV::EnumTable table(#Name, #__VA_ARGS__); \
        return table;                                             \
    }

// Bitwise operators for flag enums.
#define KIV_ENUM_FLAGS(Name)                                                     \
    constexpr Name operator|(Name a, Name b) {                                   \
        return static_cast<Name>(static_cast<std::underlying_type_t<Name>>(a) |  \
                                 static_cast<std::underlying_type_t<Name>>(b));  \
    }                                                                            \
    constexpr Name operator&(Name a, Name b) {                                   \
        return static_cast<Name>(static_cast<std::underlying_type_t<Name>>(a) &  \
                                 static_cast<std::underlying_type_t<Name>>(b));  \
    }                                                                            \
    constexpr Name operator~(Name a) {                                           \
        return static_cast<Name>(~static_cast<std::underlying_type_t<Name>>(a)); \
    }                                                                            \
    constexpr Name& operator|=(Name& a, Name b) { return a = a | b; }            \
    constexpr Name& operator&=(Name& a, Name b) { return a = a & b; }
