#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::Utils {

/// Static description of a battle class: its simple name and its base class (null for the root of
/// the hierarchy). C++ has no reflection, so each class declares one (ENGINE_CLASS).
struct ClassInfo {
    const char* name;
    const ClassInfo* parent;
};

/// Names and ancestries of entity classes, computed once per class and kept for the hub's life.
class TypeCache {
public:
    /// The simple name of a class (no namespace).
    const std::string& GetName(const ClassInfo& cls);
    /// The classes below `root` down to `cls` itself, the one directly below `root` first
    /// (Sword gives Soldier, Sword). Empty for `root` itself.
    const std::vector<const ClassInfo*>& GetAncestry(const ClassInfo& cls, const ClassInfo& root);

private:
    std::unordered_map<const ClassInfo*, std::string> names_;
    std::unordered_map<const ClassInfo*, std::vector<const ClassInfo*>> ancestry_;
};

}  // namespace Engine::Utils

/// Declares the class description of a battle class with base `Parent` (which declared its own).
/// `Class()` gives the dynamic class; `StaticClass()` the static one.
#define ENGINE_CLASS(Self, Parent)                                                     \
public:                                                                                \
    static const ::Engine::Utils::ClassInfo& StaticClass() {                           \
        static const ::Engine::Utils::ClassInfo info{#Self, &Parent::StaticClass()};   \
        return info;                                                                   \
    }                                                                                  \
    const ::Engine::Utils::ClassInfo& Class() const override { return StaticClass(); } \
                                                                                       \
private:
