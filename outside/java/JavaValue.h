#pragma once
// Values crossing the Java bridge: arguments (int, long, long array, string, an
// object such as the activity, a listener proxy) and results (none, string,
// int, object). A wrong kind read from a value throws JavaException, as a
// signature mismatch would on the device.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace outside::java {

class JavaObject;
class JavaProxy;

// A Java exception seen from the native side: the Java class of the exception
// ("java.lang.ClassNotFoundException") and its message.
class JavaException : public std::runtime_error {
  public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    const std::string& javaClass() const { return javaClass_; }

  private:
    std::string javaClass_;
};

using LongArray = std::vector<std::int64_t>;

class JavaValue {
  public:
    enum class Kind { None, Bool, Int, Long, Double, String, LongArray, Object, Proxy };

    JavaValue() = default;
    JavaValue(bool v) : v_(v) {}
    JavaValue(int v) : v_(static_cast<std::int32_t>(v)) {}
    JavaValue(long v) : v_(static_cast<std::int64_t>(v)) {}
    JavaValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
    JavaValue(double v) : v_(v) {}
    JavaValue(const char* v) : v_(std::string(v)) {}
    JavaValue(std::string v) : v_(std::move(v)) {}
    JavaValue(LongArray v) : v_(std::move(v)) {}
    JavaValue(std::shared_ptr<JavaObject> v);
    JavaValue(std::shared_ptr<JavaProxy> v);
    template <class T>
    requires std::is_base_of_v<JavaObject, T> JavaValue(std::shared_ptr<T> v)
        : JavaValue(std::static_pointer_cast<JavaObject>(std::move(v))) {}
    template <class T>
    requires(std::is_base_of_v<JavaProxy, T> && !std::is_same_v<T, JavaProxy>) JavaValue(std::shared_ptr<T> v)
        : JavaValue(std::static_pointer_cast<JavaProxy>(std::move(v))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const;  // None, or a null object or proxy

    bool asBool() const;
    std::int32_t asInt() const;
    std::int64_t asLong() const;  // an int widens
    double asDouble() const;
    const std::string& asString() const;
    const LongArray& asLongArray() const;
    std::shared_ptr<JavaObject> asObject() const;
    std::shared_ptr<JavaProxy> asProxy() const;

    // For the call records: kind and value ("activity", "proxy:<interface>").
    nlohmann::json ToJson() const;
    static const char* KindName(Kind k);

  private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, LongArray,
                 std::shared_ptr<JavaObject>, std::shared_ptr<JavaProxy>>
        v_;
};

using JavaArgs = std::vector<JavaValue>;

nlohmann::json ArgsToJson(const JavaArgs& args);

}  // namespace outside::java
