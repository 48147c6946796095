/*
 * Carries out method calls and field access on Java objects by name, and delivers plug-in
 * callbacks to native listeners. An unknown method or field ends in a JavaException that names the
 * class or interface. Callback is the guarded way into a proxy: it records the call, runs the
 * virtual Invoke and absorbs whatever that throws. FunctionObject looks its methods up in a table
 * instead. The object's mutex guards the field map but not that method table.
 */
#include "outside/java/JavaObject.h"

#include "engine/log/Log.h"
#include "outside/common/Recorder.h"

namespace outside::java {
namespace {

// "a.b.Listener" becomes "Listener"; a name without a dot is returned whole.
std::string SimpleName(const std::string& name) {
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string Signature(const std::string& method, const JavaArgs& args) {
    std::string s = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += JavaValue::KindName(args[i].kind());
    }
    return s + ")";
}

}  // namespace

void JavaObject::NoSuchMethod(const std::string& method, const JavaArgs& args) const {
    throw JavaException("java.lang.NoSuchMethodError",
                        "no method " + Signature(method, args) + " in class " + className_);
}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) { NoSuchMethod(method, args); }

JavaValue JavaObject::Get(const std::string& field) {
    std::lock_guard lock(mutex_);
    auto it = fields_.find(field);
    if (it == fields_.end())
        throw JavaException("java.lang.NoSuchFieldError", "no field " + field + " in class " + className_);
    return it->second;
}

void JavaObject::Set(const std::string& field, JavaValue value) {
    std::lock_guard lock(mutex_);
    fields_[field] = std::move(value);
}

void JavaObject::Dispose() { Recorder::Record("java", SimpleName(className_) + ".Dispose"); }

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    throw JavaException("java.lang.NoSuchMethodError",
                        "no method " + Signature(method, args) + " in proxy of " + interfaceName_);
}

JavaValue JavaProxy::Callback(const std::string& method, const JavaArgs& args) {
    Recorder::Record("java", SimpleName(interfaceName_) + "." + method, ArgsToJson(args));
    try {
        return Invoke(method, args);
    } catch (...) {
        engine::Log::CurrentException(interfaceName_ + "." + method);
        // The caller gets a none value, so it cannot tell a failed callback from one that returns
        // nothing.
        return {};
    }
}

JavaValue FunctionObject::Call(const std::string& method, const JavaArgs& args) {
    auto it = methods_.find(method);
    // NoSuchMethod never returns, so the end iterator is not dereferenced below.
    if (it == methods_.end()) NoSuchMethod(method, args);
    return it->second(args);
}

}  // namespace outside::java
