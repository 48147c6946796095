#pragma once
// The Java bridge: a registry of stand-in Java classes by their Java name, with
// static calls, static fields and constructors by name, and the current
// activity. Names may use '.' or '/' ("java/util/Locale"). A class that is not
// registered (or is listed in settings "java"."missing_classes") is not found:
// FindClass gives null, and the by-name calls throw ClassNotFoundException. A
// method the class does not have throws NoSuchMethodError. Every call is
// recorded (area "java").

#include <memory>
#include <string>
#include <vector>

#include "outside/java/JavaObject.h"

namespace outside::java {

// What a stand-in class implements.
class JavaClassImpl {
  public:
    explicit JavaClassImpl(std::string name) : name_(std::move(name)) {}
    virtual ~JavaClassImpl() = default;
    const std::string& name() const { return name_; }

    virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args);
    virtual JavaValue GetStatic(const std::string& field);
    virtual std::shared_ptr<JavaObject> New(const JavaArgs& args);

  protected:
    [[noreturn]] void NoSuchMethod(const std::string& method, const JavaArgs& args) const;

  private:
    std::string name_;
};

// The handle a caller holds for a found class.
class JavaClass {
  public:
    explicit JavaClass(std::shared_ptr<JavaClassImpl> impl) : impl_(std::move(impl)) {}
    const std::string& name() const { return impl_->name(); }

    JavaValue CallStatic(const std::string& method, const JavaArgs& args = {});
    JavaValue GetStatic(const std::string& field);
    std::shared_ptr<JavaObject> New(const JavaArgs& args = {});
    // Releasing the handle (recorded, so tests can check it happens).
    void Dispose();

  private:
    std::shared_ptr<JavaClassImpl> impl_;
};

class JavaBridge {
  public:
    static constexpr const char* kPlayerClass =
        "engine.player.EnginePlayer";  // static field "currentActivity"
    static constexpr const char* kActivityClass = "android.app.Activity";

    // Null when the class is not there ("FindClass" recorded either way).
    static std::shared_ptr<JavaClass> FindClass(const std::string& name);
    // By name; throws JavaException("java.lang.ClassNotFoundException") for a missing class.
    static JavaValue CallStatic(const std::string& className, const std::string& method,
                                const JavaArgs& args = {});
    static JavaValue GetStatic(const std::string& className, const std::string& field);
    static std::shared_ptr<JavaObject> New(const std::string& className, const JavaArgs& args = {});

    // The current activity (the player class's "currentActivity").
    static std::shared_ptr<JavaObject> CurrentActivity();
    static bool IsActivity(const JavaValue& value);

    static void Register(std::shared_ptr<JavaClassImpl> impl);
    static void Unregister(const std::string& name);
    static bool IsRegistered(const std::string& name);
    static std::vector<std::string> RegisteredClasses();
    // "java/util/Locale" -> "java.util.Locale"
    static std::string NormalizeName(const std::string& name);

    // Puts back the built-in stand-in classes and forgets test registrations.
    static void Reset();
};

// Registers a built-in stand-in class at static-initialisation time.
struct JavaClassRegistrar {
    explicit JavaClassRegistrar(std::function<std::shared_ptr<JavaClassImpl>()> factory);
};

}  // namespace outside::java
