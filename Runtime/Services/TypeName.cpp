/*
 * Turns a type_info into a readable class name without its enclosing scopes, falling back to the
 * mangled name.
 */
#include "Runtime/Services/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Plexo::Internal {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Cut at the last "::" outside template arguments and parentheses ("(anonymous namespace)").
    size_t start = 0;
    int depth = 0;
    // Comparing i + 1 avoids the wrap-around that size() - 1 would have on an empty string.
    for (size_t i = 0; i + 1 < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        // For "A::B<C::D>" start becomes 3 and stays there, as the inner "::" is met at depth 1,
        // giving "B<C::D>".
        if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace Plexo::Internal
