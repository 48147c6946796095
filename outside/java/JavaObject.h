#pragma once
// Java objects of the stand-in world, and listener proxies: native objects that
// implement a Java interface by name and receive its calls (possibly on a
// worker thread, as plug-in callbacks do).

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "outside/java/JavaValue.h"

namespace outside::java {

class JavaObject : public std::enable_shared_from_this<JavaObject> {
  public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;

    const std::string& className() const { return className_; }

    // An instance method; the default has none (NoSuchMethodError).
    virtual JavaValue Call(const std::string& method, const JavaArgs& args);
    // Fields: a plain map, readable and writable.
    virtual JavaValue Get(const std::string& field);
    virtual void Set(const std::string& field, JavaValue value);
    // Releasing a handle is recorded; the object stays usable.
    void Dispose();

  protected:
    [[noreturn]] void NoSuchMethod(const std::string& method, const JavaArgs& args) const;

    std::mutex mutex_;
    std::map<std::string, JavaValue> fields_;

  private:
    std::string className_;
};

class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
  public:
    explicit JavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;

    const std::string& interfaceName() const { return interfaceName_; }

    // What the implementing side does with a call; the default knows no method.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

    // Plug-in side: records the callback (area "java", "<interface simple name>.<method>")
    // and calls Invoke; what Invoke throws is logged, not passed to the plug-in.
    JavaValue Callback(const std::string& method, const JavaArgs& args = {});

  private:
    std::string interfaceName_;
};

// An object whose methods are given as functions (tests, small stand-ins).
class FunctionObject : public JavaObject {
  public:
    using Method = std::function<JavaValue(const JavaArgs&)>;
    explicit FunctionObject(std::string className) : JavaObject(std::move(className)) {}
    void Define(std::string method, Method fn) { methods_[std::move(method)] = std::move(fn); }
    JavaValue Call(const std::string& method, const JavaArgs& args) override;

  private:
    std::map<std::string, Method> methods_;
};

}  // namespace outside::java
