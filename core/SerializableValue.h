#pragma once
// A value kept with the scene data of the object that holds it, announcing
// every write through OnChanged (also a write of the same value). As a field
// of a component it is declared like any struct field:
//   v.Field("health", health);   // stored as {"_val": ...}

#include <concepts>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/AEvent.h"
#include "engine/object/FieldVisitor.h"

namespace Extensions {

template <class T>
class SerializableValue {
  public:
    using HandlerType = typename AEvent<T>::HandlerType;

    SerializableValue() = default;
    // Conversion from a T: a new holder of that value, no handlers.
    SerializableValue(T val) : _val(std::move(val)) {}
    // Subscribes the handlers in order; no event is raised.
    SerializableValue(T val, const std::vector<HandlerType>& eventHandlers) : _val(std::move(val)) {
        for (const auto& h : eventHandlers) OnChanged.Subscribe(h);
    }
    SerializableValue(const SerializableValue&) = default;
    SerializableValue& operator=(const SerializableValue&) = default;
    // Assigning a bare T would replace the holder and drop its handlers; write
    // through SetVal instead.
    SerializableValue& operator=(const T&) = delete;

    const T& val() const { return _val; }
    // Stores the value, then raises OnChanged with it. A throwing handler
    // reaches the caller; the value is stored by then.
    void SetVal(T value) {
        _val = std::move(value);
        OnChanged.Invoke(_val);
    }

    friend bool operator==(const SerializableValue& holder, const T& value) { return holder._val == value; }

    // Whether the held value equals the object; another holder is not its value.
    template <class U>
    bool Equals(const U& other) const {
        if constexpr (std::is_same_v<std::decay_t<U>, T> && std::equality_comparable<T>) {
            return _val == other;
        } else if constexpr (std::is_same_v<T, std::string> &&
                             std::is_convertible_v<const U&, std::string_view>) {
            return std::string_view(_val) == std::string_view(other);
        } else {
            return false;
        }
    }

    std::size_t GetHashCode() const {
        if constexpr (requires { std::hash<T>{}(_val); })
            return std::hash<T>{}(_val);
        else
            return 0;
    }

    std::string ToString() const {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(_val));
        } else if constexpr (std::is_same_v<T, bool>) {
            return _val ? "True" : "False";
        } else if constexpr (requires { _val.ToString(); }) {
            return _val.ToString();
        } else if constexpr (requires(std::ostream & o) { o << _val; }) {
            std::ostringstream s;
            s << _val;
            return s.str();
        } else {
            return {};
        }
    }

    // The custom serialization hook: one entry "_val" holding the value as a T
    // (any record with a string subscript, e.g. a JSON object).
    template <class Record>
    void GetObjectData(Record& info) const {
        info["_val"] = _val;
    }

    // Scene data: reading sets the value without an event, as deserialising does.
    void VisitFields(engine::FieldVisitor& v) { v.Field("_val", _val); }

    AEvent<T> OnChanged;

  private:
    T _val{};
};

}  // namespace Extensions
