/*
 * Reads typed values out of the variant and turns them into JSON for the call records. The kind is
 * the variant's index, so the Kind enumerators and the variant's alternatives must stay in the
 * same order. Each reader checks the kind first and throws a ClassCastException on a mismatch,
 * apart from a few allowed conversions: int to long, int or long to double, and none to a null
 * object or proxy.
 */
#include "outside/java/JavaValue.h"

#include "outside/java/JavaObject.h"

namespace outside::java {
namespace {

[[noreturn]] void Mismatch(JavaValue::Kind have, const char* want) {
    throw JavaException("java.lang.ClassCastException",
                        std::string("a ") + JavaValue::KindName(have) + " value read as " + want);
}

}  // namespace

// A null pointer still gives kind Object or Proxy, not None; isNull treats the three alike.
JavaValue::JavaValue(std::shared_ptr<JavaObject> v) : v_(std::move(v)) {}
JavaValue::JavaValue(std::shared_ptr<JavaProxy> v) : v_(std::move(v)) {}

const char* JavaValue::KindName(Kind k) {
    switch (k) {
        case Kind::None:
            return "none";
        case Kind::Bool:
            return "boolean";
        case Kind::Int:
            return "int";
        case Kind::Long:
            return "long";
        case Kind::Double:
            return "double";
        case Kind::String:
            return "String";
        case Kind::LongArray:
            return "long[]";
        case Kind::Object:
            return "Object";
        case Kind::Proxy:
            return "proxy";
    }
    // Reached only by a Kind outside the enumerators, such as a cast from a bad number.
    return "?";
}

bool JavaValue::isNull() const {
    switch (kind()) {
        case Kind::None:
            return true;
        case Kind::Object:
            return !std::get<std::shared_ptr<JavaObject>>(v_);
        case Kind::Proxy:
            return !std::get<std::shared_ptr<JavaProxy>>(v_);
        // Plain values are never null, not even an empty string or an empty array.
        default:
            return false;
    }
}

bool JavaValue::asBool() const {
    if (kind() != Kind::Bool) Mismatch(kind(), "boolean");
    return std::get<bool>(v_);
}

std::int32_t JavaValue::asInt() const {
    // A long is refused even when its value would fit, so no reader narrows silently.
    if (kind() != Kind::Int) Mismatch(kind(), "int");
    return std::get<std::int32_t>(v_);
}

std::int64_t JavaValue::asLong() const {
    // Widening int to long loses nothing, so a method that takes a long also accepts an int
    // literal.
    if (kind() == Kind::Int) return std::get<std::int32_t>(v_);
    if (kind() != Kind::Long) Mismatch(kind(), "long");
    return std::get<std::int64_t>(v_);
}

double JavaValue::asDouble() const {
    if (kind() == Kind::Int) return std::get<std::int32_t>(v_);
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 reads as
    // 9007199254740992.
    if (kind() == Kind::Long) return static_cast<double>(std::get<std::int64_t>(v_));
    if (kind() != Kind::Double) Mismatch(kind(), "double");
    return std::get<double>(v_);
}

const std::string& JavaValue::asString() const {
    if (kind() != Kind::String) Mismatch(kind(), "String");
    return std::get<std::string>(v_);
}

const LongArray& JavaValue::asLongArray() const {
    if (kind() != Kind::LongArray) Mismatch(kind(), "long[]");
    return std::get<LongArray>(v_);
}

std::shared_ptr<JavaObject> JavaValue::asObject() const {
    // None stands for Java's null here. A value of kind Object may also hold a null pointer, so
    // callers must test the result either way.
    if (kind() == Kind::None) return nullptr;
    if (kind() != Kind::Object) Mismatch(kind(), "Object");
    return std::get<std::shared_ptr<JavaObject>>(v_);
}

std::shared_ptr<JavaProxy> JavaValue::asProxy() const {
    if (kind() == Kind::None) return nullptr;
    if (kind() != Kind::Proxy) Mismatch(kind(), "proxy");
    return std::get<std::shared_ptr<JavaProxy>>(v_);
}

// Wraps the value in an object with one member whose key is the kind: the int 5 becomes {"int":
// 5}, while none becomes a bare null. Objects and proxies give only their class or interface name,
// or the text "null" for a null pointer.
nlohmann::json JavaValue::ToJson() const {
    switch (kind()) {
        case Kind::None:
            return nullptr;
        case Kind::Bool:
            return {{"boolean", std::get<bool>(v_)}};
        case Kind::Int:
            return {{"int", std::get<std::int32_t>(v_)}};
        case Kind::Long:
            return {{"long", std::get<std::int64_t>(v_)}};
        case Kind::Double:
            return {{"double", std::get<double>(v_)}};
        case Kind::String:
            return {{"String", std::get<std::string>(v_)}};
        case Kind::LongArray:
            return {{"long[]", std::get<LongArray>(v_)}};
        case Kind::Object: {
            auto& o = std::get<std::shared_ptr<JavaObject>>(v_);
            return {{"Object", o ? o->className() : std::string("null")}};
        }
        case Kind::Proxy: {
            auto& p = std::get<std::shared_ptr<JavaProxy>>(v_);
            return {{"proxy", p ? p->interfaceName() : std::string("null")}};
        }
    }
    return nullptr;
}

nlohmann::json ArgsToJson(const JavaArgs& args) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& a : args) out.push_back(a.ToJson());
    return out;
}

}  // namespace outside::java
