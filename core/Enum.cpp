/*
 * Builds a name and value table from the text of an enum's declaration and answers lookups in both
 * directions. The constructor splits the text at commas and numbers entries without a value by
 * counting on from the previous one; NameOf and Parse then scan that list in declaration order.
 * ParseInteger serves both the constructor and Parse, with hex allowed for declarations alone.
 */
#include "core/Enum.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace KIV {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Sign and 0x are taken off by hand because std::from_chars accepts neither a plus nor a hex
// prefix: "-0x10" reads "10" in base 16 and gives -16. Leftover characters or overflow give no
// value.
std::optional<std::int64_t> ParseInteger(std::string_view s, bool allowHex = true) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (allowHex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return negative ? -v : v;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

EnumTable::EnumTable(const char* typeName, const char* declaration) : typeName_(typeName) {
    std::string_view rest(declaration);
    std::int64_t next = 0;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string_view item = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (item.empty()) continue;  // a trailing comma
        std::size_t eq = item.find('=');
        std::string_view name = Trim(item.substr(0, eq));
        std::int64_t value = next;
        // Without an explicit value the running counter applies: "A, B = 5, C" gives 0, 5 and 6.
        if (eq != std::string_view::npos) {
            auto parsed = ParseInteger(item.substr(eq + 1));
            if (!parsed)
                throw std::logic_error("enum " + typeName_ + ": value of " + std::string(name) +
                                       " must be an integer literal");
            value = *parsed;
        }
        entries_.push_back({std::string(name), value});
        next = value + 1;
    }
}

const std::string* EnumTable::NameOf(std::int64_t value) const {
    for (auto& e : entries_)
        if (e.value == value) return &e.name;
    return nullptr;
}

// As a number, "0x10" gives none: the decimal scan stops at the x and leaves text over.
std::optional<std::int64_t> EnumTable::Parse(std::string_view text, bool ignoreCase) const {
    std::string_view t = Trim(text);
    if (t.empty()) return std::nullopt;
    // Names are tried before numbers, and with ignoreCase the first declared match wins.
    for (auto& e : entries_)
        if (ignoreCase ? EqualsIgnoreCase(e.name, t) : e.name == t) return e.value;
    // A number is accepted as it stands, declared or not, like the standard parse.
    if (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-' || t.front() == '+')
        return ParseInteger(t, false);
    return std::nullopt;
}

}  // namespace KIV
