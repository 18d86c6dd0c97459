/*
 * Keeps one process-wide table from class name to shared class object behind a mutex, and turns
 * loosely typed values into the C++ types that native methods and their callers want. A lookup
 * hands out a shared_ptr, so a class found before it is unregistered lives on for that caller, and
 * calls into it run without the table's lock. The argument and result readers test which
 * alternative the variant holds and throw NativeException when it is another kind. No conversion
 * takes place: an int where a float is expected is refused.
 */
#include "host/native/Interop.h"

#include <map>
#include <mutex>

#include <fmt/format.h>

namespace Host::Native {
namespace {

struct ClassTable {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a temporary
    // std::string.
    std::map<std::string, std::shared_ptr<NativeClass>, std::less<>> classes;
};

ClassTable& Table() {
    static ClassTable* table = new ClassTable();  // native threads may look classes up during exit
    return *table;
}

// The cases follow the order of the alternatives in Value, so a reordered variant would make the
// error messages name the wrong kind.
const char* KindName(const Value& value) {
    switch (value.index()) {
        case 0: return "nothing";
        case 1: return "boolean";
        case 2: return "int";
        case 3: return "float";
        case 4: return "string";
        default: return "object";
    }
}

// The result refers into `args` and is valid as long as they are. Positions count from zero:
// ArgInt(args, 1, "Show") with one argument throws "Show: missing argument 1 (int expected)".
template <typename T>
const T& Arg(const Args& args, size_t index, std::string_view method, const char* expected) {
    if (index >= args.size())
        throw NativeException(fmt::format("{}: missing argument {} ({} expected)", method, index, expected));
    const T* value = std::get_if<T>(&args[index]);
    if (!value)
        throw NativeException(fmt::format("{}: argument {} is a {}, {} expected", method, index,
                                          KindName(args[index]), expected));
    return *value;
}

}  // namespace

Value NativeClass::GetStaticField(std::string_view field) {
    throw NativeException(fmt::format("No such static field: {}", field));
}

std::shared_ptr<NativeClass> Interop::FindClass(std::string_view name) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    auto it = t.classes.find(name);
    if (it == t.classes.end()) throw NativeException(fmt::format("Class not found: {}", name));
    return it->second;
}

bool Interop::HasClass(std::string_view name) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    return t.classes.find(name) != t.classes.end();
}

void Interop::RegisterClass(std::string name, std::shared_ptr<NativeClass> nativeClass) {
    ClassTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.classes.insert_or_assign(std::move(name), std::move(nativeClass));
}

void Interop::UnregisterClass(std::string_view name) {
    ClassTable& t = Table();
    // Declared before the lock guard, so it is destroyed after it. A class destructor that used
    // the table under this non-recursive mutex would otherwise block itself.
    std::shared_ptr<NativeClass> dropped;  // released outside the lock
    std::lock_guard lock(t.mutex);
    auto it = t.classes.find(name);
    if (it == t.classes.end()) return;
    dropped = std::move(it->second);
    t.classes.erase(it);
}

const std::string& ArgString(const Args& args, size_t index, std::string_view method) {
    return Arg<std::string>(args, index, method, "string");
}

int32_t ArgInt(const Args& args, size_t index, std::string_view method) {
    return Arg<int32_t>(args, index, method, "int");
}

float ArgFloat(const Args& args, size_t index, std::string_view method) {
    return Arg<float>(args, index, method, "float");
}

bool ArgBool(const Args& args, size_t index, std::string_view method) {
    return Arg<bool>(args, index, method, "boolean");
}

ObjectRef ArgObject(const Args& args, size_t index, std::string_view method) {
    // A present but empty value reads as null; a missing argument still throws below.
    if (index < args.size() && std::holds_alternative<std::monostate>(args[index])) return nullptr;
    return Arg<ObjectRef>(args, index, method, "object");
}

std::string AsString(const Value& value, std::string_view what) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    throw NativeException(fmt::format("{}: returned a {}, string expected", what, KindName(value)));
}

bool AsBool(const Value& value, std::string_view what) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    throw NativeException(fmt::format("{}: returned a {}, boolean expected", what, KindName(value)));
}

ObjectRef AsObject(const Value& value, std::string_view what) {
    if (std::holds_alternative<std::monostate>(value)) return nullptr;
    if (const auto* o = std::get_if<ObjectRef>(&value)) return *o;
    throw NativeException(fmt::format("{}: returned a {}, object expected", what, KindName(value)));
}

Value PlainNativeObject::Invoke(std::string_view method, const Args&) {
    throw NativeException(fmt::format("{} has no method {}", className_, method));
}

}  // namespace Host::Native
