#include "outside/java/JavaBridge.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "outside/common/Dispatch.h"
#include "outside/common/Recorder.h"
#include "outside/common/Settings.h"

namespace outside::java {
namespace {

// factories outlives a reset; classes is built from it and also holds what Register adds. The
// mutex guards all the other members.
struct State {
    std::mutex mutex;
    std::vector<std::function<std::shared_ptr<JavaClassImpl>()>> factories;
    std::map<std::string, std::shared_ptr<JavaClassImpl>> classes;
    bool built = false;
};

State& state() {
    static State* s = new State;  // plug-in threads may still call in at exit
    return *s;
}

// The caller must hold s.mutex. Factories run under that lock, so one that called back into the
// registry would deadlock. If two factories give the same class name, the later one wins.
void BuildLocked(State& s) {
    if (s.built) return;
    s.built = true;
    s.classes.clear();
    for (auto& f : s.factories) {
        auto impl = f();
        if (impl) s.classes[impl->name()] = impl;
    }
}

// Shortens names for the record: "java.util.Locale" becomes "Locale", and a name without a dot
// stays whole.
std::string SimpleName(const std::string& name) {
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Expects a normalised name. The settings are read on every lookup, so a class can be made to
// vanish without a bridge reset. Entries that are not strings are skipped.
bool ListedMissing(const std::string& name) {
    nlohmann::json sec = Settings::Section("java");
    auto it = sec.find("missing_classes");
    if (it == sec.end() || !it->is_array()) return false;
    for (auto& v : *it)
        if (v.is_string() && JavaBridge::NormalizeName(v.get<std::string>()) == name) return true;
    return false;
}

std::shared_ptr<JavaClassImpl> Lookup(const std::string& rawName) {
    std::string name = JavaBridge::NormalizeName(rawName);
    if (ListedMissing(name)) return nullptr;
    State& s = state();
    std::lock_guard lock(s.mutex);
    BuildLocked(s);
    auto it = s.classes.find(name);
    // The shared pointer is copied under the lock, so the class stays alive for its caller even if
    // it is unregistered meanwhile.
    return it == s.classes.end() ? nullptr : it->second;
}

std::shared_ptr<JavaClassImpl> Require(const std::string& name) {
    auto impl = Lookup(name);
    if (!impl) {
        Recorder::Record("java", "ClassNotFound", {{"class", JavaBridge::NormalizeName(name)}});
        throw JavaException("java.lang.ClassNotFoundException", JavaBridge::NormalizeName(name));
    }
    return impl;
}

template <class Fn>
auto Recorded(const std::string& what, nlohmann::json data, Fn&& fn) -> decltype(fn()) {
    // Recorded before the call runs, so an outer call comes before the calls it makes, and a
    // failing call still leaves its entry.
    Recorder::Record("java", what, std::move(data));
    try {
        return fn();
    } catch (const JavaException& e) {
        Recorder::Record("java", "Exception",
                         {{"in", what}, {"exception", e.javaClass()}, {"message", e.what()}});
        // Rethrows the same exception. Other exception types pass through without an "Exception"
        // entry.
        throw;
    }
}

const bool g_registered = [] {
    RegisterReset([] { JavaBridge::Reset(); });
    return true;
}();

}  // namespace

// Builds a message with the argument kinds, not their values, to show which overload was asked
// for.
void JavaClassImpl::NoSuchMethod(const std::string& method, const JavaArgs& args) const {
    std::string sig = method + "(";
    for (size_t i = 0; i < args.size(); ++i)
        sig += (i ? ", " : "") + std::string(JavaValue::KindName(args[i].kind()));
    throw JavaException("java.lang.NoSuchMethodError", "no static method " + sig + ") in class " + name_);
}

JavaValue JavaClassImpl::CallStatic(const std::string& method, const JavaArgs& args) {
    NoSuchMethod(method, args);
}

JavaValue JavaClassImpl::GetStatic(const std::string& field) {
    throw JavaException("java.lang.NoSuchFieldError", "no static field " + field + " in class " + name_);
}

std::shared_ptr<JavaObject> JavaClassImpl::New(const JavaArgs&) {
    throw JavaException("java.lang.InstantiationException", name_);
}

// Recorded in the form "Locale.getDefault", with the arguments as data.
JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) {
    return Recorded(SimpleName(name()) + "." + method, ArgsToJson(args),
                    [&] { return impl_->CallStatic(method, args); });
}

JavaValue JavaClass::GetStatic(const std::string& field) {
    return Recorded(SimpleName(name()) + ".get " + field, nullptr, [&] { return impl_->GetStatic(field); });
}

std::shared_ptr<JavaObject> JavaClass::New(const JavaArgs& args) {
    return Recorded(SimpleName(name()) + ".new", ArgsToJson(args), [&] { return impl_->New(args); });
}

// Only records the release; impl_ stays in place until the handle is destroyed.
void JavaClass::Dispose() { Recorder::Record("java", SimpleName(name()) + ".Dispose"); }

std::string JavaBridge::NormalizeName(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

std::shared_ptr<JavaClass> JavaBridge::FindClass(const std::string& name) {
    auto impl = Lookup(name);
    Recorder::Record("java", "FindClass", {{"class", NormalizeName(name)}, {"found", impl != nullptr}});
    return impl ? std::make_shared<JavaClass>(impl) : nullptr;
}

JavaValue JavaBridge::CallStatic(const std::string& className, const std::string& method,
                                 const JavaArgs& args) {
    // For a missing class Require throws first, so the record shows ClassNotFound and no entry for
    // the call.
    return JavaClass(Require(className)).CallStatic(method, args);
}

JavaValue JavaBridge::GetStatic(const std::string& className, const std::string& field) {
    return JavaClass(Require(className)).GetStatic(field);
}

std::shared_ptr<JavaObject> JavaBridge::New(const std::string& className, const JavaArgs& args) {
    return JavaClass(Require(className)).New(args);
}

std::shared_ptr<JavaObject> JavaBridge::CurrentActivity() {
    // Goes through the normal field read, so it is recorded too and throws if the player class is
    // missing.
    return GetStatic(kPlayerClass, "currentActivity").asObject();
}

bool JavaBridge::IsActivity(const JavaValue& value) {
    // The null test must come before className is read through the pointer.
    if (value.kind() != JavaValue::Kind::Object || value.isNull()) return false;
    return value.asObject()->className() == kActivityClass;
}

void JavaBridge::Register(std::shared_ptr<JavaClassImpl> impl) {
    if (!impl) return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Build first: a later build would clear the map and lose this entry.
    BuildLocked(s);
    // Replaces a class of the same name. The key is the name as given, while lookups turn '/' into
    // '.', so the class must be named with dots.
    s.classes[impl->name()] = std::move(impl);
}

void JavaBridge::Unregister(const std::string& name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Without building first, the next lookup would create the class again from its factory. A
    // reset does bring it back.
    BuildLocked(s);
    s.classes.erase(NormalizeName(name));
}

// False also for a registered class listed in "missing_classes", whereas RegisteredClasses still
// names it.
bool JavaBridge::IsRegistered(const std::string& name) { return Lookup(name) != nullptr; }

std::vector<std::string> JavaBridge::RegisteredClasses() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    BuildLocked(s);
    std::vector<std::string> out;
    for (auto& [k, v] : s.classes) out.push_back(k);
    return out;
}

// Factories stay, so the next use creates new class objects with fresh state. Handles already held
// keep the old ones.
void JavaBridge::Reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.built = false;
    s.classes.clear();
}

JavaClassRegistrar::JavaClassRegistrar(std::function<std::shared_ptr<JavaClassImpl>()> factory) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.factories.push_back(std::move(factory));
    // Forces a rebuild that includes the new factory; the rebuild also drops classes added through
    // Register.
    s.built = false;
}

}  // namespace outside::java
