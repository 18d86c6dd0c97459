#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Host::Native {

// The engine's native-call interop: native classes found by their qualified name, called through
// static methods with loosely typed arguments, and objects passed across in both directions (the
// framework hands the native side proxies that implement native callback interfaces).
//
// On a phone this is where a virtual machine would sit; here the classes are C++ objects that a
// native half (DesktopNativeHalf, or a test's fake) registers. Everything in this header is
// thread-safe: native threads call proxies, the main thread calls classes.

class NativeObject;
/// A reference to an object on either side of the interop; shared, so a proxy outlives a call.
using ObjectRef = std::shared_ptr<NativeObject>;
/// One argument or result: nothing, a boolean, an int, a float, a string or an object.
using Value = std::variant<std::monostate, bool, int32_t, float, std::string, ObjectRef>;
using Args = std::vector<Value>;

/// A failure raised on the native side (no such class or method, a wrong argument, a refusal).
/// It propagates to whoever made the call.
class NativeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An object that can be passed across: a native object (the activity) or a proxy written on the
/// framework side for a native callback interface. Invoke may be called from any thread.
class NativeObject {
public:
    virtual ~NativeObject() = default;
    /// The class or interface name, e.g. "com.plexo.internal.CorvaneThread$Callback".
    virtual std::string_view ClassName() const = 0;
    /// Calls a method by name; throws NativeException for a method it does not have.
    virtual Value Invoke(std::string_view method, const Args& args) = 0;
};

/// A native class: static methods and static fields reached by name.
class NativeClass {
public:
    virtual ~NativeClass() = default;
    /// Runs a static method on the caller's thread; throws NativeException when there is no such
    /// method or the arguments do not fit it.
    virtual Value CallStatic(std::string_view method, const Args& args) = 0;
    /// Reads a static field; the default has none.
    virtual Value GetStaticField(std::string_view field);
};

/// The class table. A native half registers its classes; the framework looks them up.
class Interop {
public:
    /// The class registered under `name`; throws NativeException "Class not found: <name>".
    static std::shared_ptr<NativeClass> FindClass(std::string_view name);
    static bool HasClass(std::string_view name);
    /// Registers (or replaces) a class. The table shares ownership.
    static void RegisterClass(std::string name, std::shared_ptr<NativeClass> nativeClass);
    static void UnregisterClass(std::string_view name);
};

/// Argument readers for native methods: each throws NativeException naming the method when the
/// argument is missing or of another kind.
const std::string& ArgString(const Args& args, size_t index, std::string_view method);
int32_t ArgInt(const Args& args, size_t index, std::string_view method);
float ArgFloat(const Args& args, size_t index, std::string_view method);
bool ArgBool(const Args& args, size_t index, std::string_view method);
/// An object argument; null is allowed (the caller checks).
ObjectRef ArgObject(const Args& args, size_t index, std::string_view method);

/// Result readers for the calling side: the value as the expected kind, or NativeException.
std::string AsString(const Value& value, std::string_view what);
bool AsBool(const Value& value, std::string_view what);
ObjectRef AsObject(const Value& value, std::string_view what);

/// A plain native object with a name and no methods (the activity of a desktop process).
class PlainNativeObject final : public NativeObject {
public:
    explicit PlainNativeObject(std::string className) : className_(std::move(className)) {}
    std::string_view ClassName() const override { return className_; }
    Value Invoke(std::string_view method, const Args& args) override;

private:
    std::string className_;
};

}  // namespace Host::Native
