#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Ironvale::Manager {

/// A type with a registry name: an abstract service class (or a concrete service without one)
/// declares
///
///     class StoreManager : public IService {
///     public:
///         static constexpr std::string_view ServiceName = "StoreManager";
///     };
///
/// and every class derived from it is found under that name through ordinary member lookup,
/// which walks from the type up its bases, nearest first.
template <typename T>
concept HasRegisterService = requires {
    { T::ServiceName } -> std::convertible_to<std::string_view>;
};

/// Registry names of types, with the cache of names already found (kept for the whole run, keyed
/// by the requested type; failures are not kept). Main thread only.
class RegisterService {
public:
    /// The registry name of T; throws std::runtime_error
    /// "The requested service is not registered: <class name>" when T's chain declares none.
    template <typename T>
    static const std::string& GetServiceName() {
        if constexpr (HasRegisterService<T>) {
            if (const std::string* cached = Find(typeid(T))) return *cached;
            return Add(typeid(T), T::ServiceName);
        } else {
            ThrowNotRegistered(typeid(T));
        }
    }

private:
    static const std::string* Find(std::type_index type);
    static const std::string& Add(std::type_index type, std::string_view name);
    [[noreturn]] static void ThrowNotRegistered(const std::type_info& type);
};

}  // namespace Ironvale::Manager
