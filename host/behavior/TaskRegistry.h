#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "host/behavior/TaskContext.h"
#include "host/core/GameObject.h"

namespace Host::Behavior {

/// One argument written in a tree file: a number, a boolean or a string.
using TaskArg = std::variant<double, bool, std::string>;

/// An argument that does not fit the parameter of the bound method.
class TaskArgError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A task method bound to its arguments, called on one component.
class BoundTask {
public:
    virtual ~BoundTask() = default;
    virtual Status Invoke(Component& target, TaskContext& context) const = 0;
};

/// One task name bound to one method of a component type.
struct TaskBinding {
    std::string name;
    size_t arity = 0;
    bool isCondition = false;
    /// Converts the file's arguments to the method's parameters; throws TaskArgError.
    std::function<std::unique_ptr<BoundTask>(std::span<const TaskArg>)> make;
};

/// The tasks of one component type.
struct TaskTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    /// The first component of this type (or derived from it) on the object, or null.
    Component* (*find)(const GameObject&) = nullptr;
    std::vector<TaskBinding> bindings;
};

namespace Detail {

template <typename M>
struct MethodTraits;
template <typename R, typename C, typename... A>
struct MethodTraits<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};
template <typename R, typename C, typename... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraits<R (C::*)(A...)> {};

template <typename Tuple>
struct StartsWithContext : std::false_type {};
template <typename... Rest>
struct StartsWithContext<std::tuple<TaskContext&, Rest...>> : std::true_type {};

template <typename Tuple>
struct WithoutContext;
template <typename... Rest>
struct WithoutContext<std::tuple<TaskContext&, Rest...>> {
    using Type = std::tuple<std::decay_t<Rest>...>;
};

template <typename Tuple>
struct Decayed;
template <typename... A>
struct Decayed<std::tuple<A...>> {
    using Type = std::tuple<std::decay_t<A>...>;
};

/// Reads one file argument as a parameter of type P.
template <typename P>
P ConvertArg(const TaskArg& arg, size_t index) {
    auto fail = [index](const char* what) -> P {
        throw TaskArgError("argument " + std::to_string(index + 1) + ": expected " + what);
    };
    if constexpr (std::is_same_v<P, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        return fail("true or false");
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return fail("a string");
    } else if constexpr (std::is_floating_point_v<P>) {
        if (auto* d = std::get_if<double>(&arg)) return static_cast<P>(*d);
        return fail("a number");
    } else if constexpr (std::is_integral_v<P>) {
        auto* d = std::get_if<double>(&arg);
        if (!d || std::trunc(*d) != *d || *d < -2147483648.0 || *d > 2147483647.0) return fail("a whole number");
        return static_cast<P>(*d);
    } else {
        static_assert(sizeof(P) == 0, "task parameters are bool, numbers or std::string");
    }
}

template <typename T, typename M, bool WithContext, typename Stored>
class MethodTask final : public BoundTask {
public:
    MethodTask(M method, Stored args) : method_(method), args_(std::move(args)) {}

    Status Invoke(Component& target, TaskContext& context) const override {
        T& self = static_cast<T&>(target);
        auto call = [&](const auto&... a) {
            if constexpr (WithContext)
                return (self.*method_)(context, a...);
            else
                return (self.*method_)(a...);
        };
        using Result = typename MethodTraits<M>::Result;
        if constexpr (std::is_same_v<Result, bool>)
            return std::apply(call, args_) ? Status::Success : Status::Failure;
        else
            return std::apply(call, args_);
    }

private:
    M method_;
    Stored args_;
};

template <typename Stored, size_t... I>
Stored ConvertArgs([[maybe_unused]] std::span<const TaskArg> args, std::index_sequence<I...>) {
    return Stored{ConvertArg<std::tuple_element_t<I, Stored>>(args[I], I)...};
}

}  // namespace Detail

/// Declares the tasks of component type T, in T's
///   static void BindTasks(Host::Behavior::Tasks<T>& tasks);
/// A task method is `Status M(TaskContext&, args...)` (an action) or `bool M(TaskContext&, args...)`
/// (a condition: true succeeds, false fails); the context may be left out, and methods of a base
/// class of T may be bound. Arguments are bool, numbers (int, float, double) or std::string.
/// The same name may be bound several times with different numbers of arguments.
template <typename T>
class Tasks {
public:
    explicit Tasks(TaskTypeInfo& info) : info_(info) {}

    template <typename M>
    Tasks& Bind(std::string name, M method) {
        using Traits = Detail::MethodTraits<M>;
        using Result = typename Traits::Result;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "bind methods of the type or of its bases");
        static_assert(std::is_same_v<Result, Status> || std::is_same_v<Result, bool>,
                      "a task returns Status (an action) or bool (a condition)");
        constexpr bool withContext = Detail::StartsWithContext<typename Traits::Args>::value;
        using Stored = typename std::conditional_t<withContext, Detail::WithoutContext<typename Traits::Args>,
                                                   Detail::Decayed<typename Traits::Args>>::Type;
        TaskBinding b;
        b.name = std::move(name);
        b.arity = std::tuple_size_v<Stored>;
        b.isCondition = std::is_same_v<Result, bool>;
        b.make = [method](std::span<const TaskArg> args) -> std::unique_ptr<BoundTask> {
            Stored stored = Detail::ConvertArgs<Stored>(args, std::make_index_sequence<std::tuple_size_v<Stored>>{});
            return std::make_unique<Detail::MethodTask<T, M, withContext, Stored>>(method, std::move(stored));
        };
        info_.bindings.push_back(std::move(b));
        return *this;
    }

private:
    TaskTypeInfo& info_;
};

/// Every component type with tasks. Types register with HOST_REGISTER_TASKS in their source file
/// (static initialisation); lookups are main-thread only afterwards.
class TaskRegistry {
public:
    /// One binding of a task name, with the type that binds it.
    struct Candidate {
        const TaskTypeInfo* type;
        const TaskBinding* binding;
    };

    template <typename T>
    static bool Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<TaskTypeInfo>();
        info->name = std::move(typeName);
        info->type = typeid(T);
        info->find = [](const GameObject& go) -> Component* { return go.GetComponent<T>(); };
        Tasks<T> tasks(*info);
        T::BindTasks(tasks);
        Add(std::move(info));
        return true;
    }

    /// Every binding of `taskName`, over all types (empty when none).
    static std::span<const Candidate> Find(std::string_view taskName);
    /// The type registered under `typeName`, or null.
    static const TaskTypeInfo* FindType(std::string_view typeName);

private:
    static void Add(std::unique_ptr<TaskTypeInfo> info);
};

}  // namespace Host::Behavior

#define HOST_BEHAVIOR_CAT_IMPL(a, b) a##b
#define HOST_BEHAVIOR_CAT(a, b) HOST_BEHAVIOR_CAT_IMPL(a, b)
/// Registers the tasks of `Type` (its static BindTasks) under the type name `Name`, which tree
/// files may use to say which component a task belongs to. Place once in the type's source file.
#define HOST_REGISTER_TASKS(Type, Name) \
    [[maybe_unused]] static const bool HOST_BEHAVIOR_CAT(hostTasksRegistered_, __COUNTER__) = \
        ::Host::Behavior::TaskRegistry::Register<Type>(Name)
