#pragma once
// Lists and arrays as JSON text through a one-field wrapper record, so a bare
// array is written as an object: {"Array":[1,2,3]}. Elements are written the
// way the JSON library writes their type (to_json / from_json for records).

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Extensions {

class JSONHelpers {
  public:
    template <class T>
    struct ArrayWrapper {
        std::vector<T> Array;

        template <class Json>
        requires std::is_same_v<Json, nlohmann::json> || std::is_same_v<Json, nlohmann::ordered_json>
        friend void to_json(Json& j, const ArrayWrapper& w) {
            j = Json::object();
            j["Array"] = w.Array;
        }
        // A text without "Array" (or with a null one) reads as an empty array.
        friend void from_json(const nlohmann::json& j, ArrayWrapper& w) {
            if (!j.is_object()) throw std::invalid_argument("JSON must represent an object type.");
            auto it = j.find("Array");
            if (it == j.end() || it->is_null())
                w.Array.clear();
            else
                w.Array = it->template get<std::vector<T>>();
        }
    };

    // A record whose to_json takes an ordered_json keeps its fields in the
    // order it writes them, as the records of the save file do.
    template <class T>
    static std::string ToJson(const std::vector<T>& list, bool prettyPrint = false) {
        using Json = std::conditional_t<std::is_constructible_v<nlohmann::ordered_json, const T&>,
                                        nlohmann::ordered_json, nlohmann::json>;
        ArrayWrapper<T> wrapper{list};
        Json j = wrapper;
        return prettyPrint ? j.dump(4) : j.dump();
    }
    template <class T, std::size_t N>
    static std::string ToJson(const std::array<T, N>& array, bool prettyPrint = false) {
        return ToJson(std::vector<T>(array.begin(), array.end()), prettyPrint);
    }

    // Malformed text raises the JSON library's parse error.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        return nlohmann::json::parse(json).get<ArrayWrapper<T>>().Array;
    }
};

}  // namespace Extensions
