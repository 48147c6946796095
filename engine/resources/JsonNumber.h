#pragma once
// Numbers read from data files, checked before conversion: a double beyond the
// target type's range converts with undefined behaviour, and an unsigned JSON
// integer above 2^63 wraps.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine::json_number {

// A whole number (an integer, or a float with no fraction) within [min, max].
inline std::optional<long long> Integer(const nlohmann::json& j, long long min, long long max) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        auto v = static_cast<long long>(u);
        if (v < min || v > max) return std::nullopt;
        return v;
    }
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < min || v > max) return std::nullopt;
        return v;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!(d >= static_cast<double>(min) && d <= static_cast<double>(max)) || d != std::floor(d))
            return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

// An int field: whole and within int.
inline std::optional<int> Int(const nlohmann::json& j) {
    auto v = Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// Any number within [min, max] (NaN never is).
inline std::optional<double> Number(const nlohmann::json& j, double min = -std::numeric_limits<double>::max(),
                                    double max = std::numeric_limits<double>::max()) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    if (!(d >= min && d <= max)) return std::nullopt;
    return d;
}

// A number a float can hold.
inline std::optional<float> Float(const nlohmann::json& j) {
    auto d = Number(j, -static_cast<double>(std::numeric_limits<float>::max()),
                    static_cast<double>(std::numeric_limits<float>::max()));
    if (!d) return std::nullopt;
    return static_cast<float>(*d);
}

// The same, throwing std::runtime_error("<where>: ...") for a parser that fails
// its whole file on bad data.
inline float FloatAt(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) throw std::runtime_error(where + ": expected a number");
    auto f = Float(j);
    if (!f) throw std::runtime_error(where + ": number out of range: " + j.dump());
    return *f;
}
inline int IntAt(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) throw std::runtime_error(where + ": expected a whole number");
    auto v = Int(j);
    if (!v) throw std::runtime_error(where + ": expected a whole number from -2147483648 to 2147483647");
    return *v;
}
// An optional member of obj; def when absent.
inline float FloatOr(const nlohmann::json& obj, const char* key, float def, const std::string& where) {
    auto it = obj.find(key);
    return it == obj.end() ? def : FloatAt(*it, where.empty() ? std::string(key) : where + "." + key);
}
inline int IntOr(const nlohmann::json& obj, const char* key, int def, const std::string& where) {
    auto it = obj.find(key);
    return it == obj.end() ? def : IntAt(*it, where.empty() ? std::string(key) : where + "." + key);
}

}  // namespace engine::json_number
