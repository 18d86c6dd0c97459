#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "Runtime/Services/IService.h"
#include "Runtime/Services/ServiceAttribute.h"

namespace Plexo {
namespace Internal {

/// Turns service types into registry names; successful lookups are kept for the whole run,
/// failures are not. Main thread only.
class ServiceNameCache {
public:
    /// The name of T (see ServiceAttribute.h); throws std::runtime_error
    /// "The requested service is not registered: <class name>" when T has none.
    template <typename T>
    const std::string& GetServiceName() {
        if constexpr (HasServiceAttribute<T>) {
            if (const std::string* cached = Find(typeid(T))) return *cached;
            return Add(typeid(T), T::ServiceName);
        } else {
            ThrowNotRegistered(typeid(T));
        }
    }

private:
    const std::string* Find(std::type_index type) const;
    const std::string& Add(std::type_index type, std::string_view name);
    [[noreturn]] static void ThrowNotRegistered(const std::type_info& type);

    std::unordered_map<std::type_index, std::string> _serviceNames;
};

/// One registry: at most one service per name. It shares ownership of what it holds; a service
/// replaced by another of the same name is destroyed (Destroy()) and dropped, while services still
/// held at the end of the process are never destroyed by it. Main thread only.
class ServiceLocatorImpl {
public:
    /// Holds `service` under the name of T, destroying and replacing any other service held under
    /// that name. Providing the held service again keeps it as it is. If the old service's Destroy()
    /// throws, the exception propagates and the old entry stays.
    template <typename T>
    void Provide(std::shared_ptr<T> service) {
        static_assert(std::is_base_of_v<IService, T>, "a provided service implements Plexo::IService");
        if (!service) throw std::invalid_argument("Provide: the service is null");
        const std::string& name = _nameCache.GetServiceName<T>();
        ProvideNamed(name, std::static_pointer_cast<IService>(std::move(service)));
    }

    /// The service held under the name of T, when it is a T; otherwise throws std::runtime_error
    /// "Cannot find the requested service: <name>" (or the not-registered error of an unnamed T).
    template <typename T>
    std::shared_ptr<T> Resolve() {
        static_assert(std::is_base_of_v<IService, T>, "a resolved service implements Plexo::IService");
        const std::string& name = _nameCache.GetServiceName<T>();
        if (const std::shared_ptr<IService>* held = Find(name))
            if (auto typed = std::dynamic_pointer_cast<T>(*held)) return typed;
        throw std::runtime_error("Cannot find the requested service: " + name);
    }

private:
    void ProvideNamed(const std::string& name, std::shared_ptr<IService> service);
    const std::shared_ptr<IService>* Find(const std::string& name) const;

    std::unordered_map<std::string, std::shared_ptr<IService>> _services;
    ServiceNameCache _nameCache;
};

}  // namespace Internal

/// The framework's process-wide service registry (one ServiceLocatorImpl, never emptied).
/// Services are found by the name their interface declares, not by a name the caller passes:
///
///     Plexo::ServiceLocator::Provide<IDialogCaching>(std::make_shared<DialogCaching>());
///     auto caching = Plexo::ServiceLocator::Resolve<IDialogCaching>();
///
/// Provide takes the name from the static type of the pointer, so provide through the concrete
/// class or the interface, never through a bare Plexo::IService. Main thread only.
class ServiceLocator {
public:
    /// See ServiceLocatorImpl::Provide.
    template <typename T>
    static void Provide(std::shared_ptr<T> service) {
        Impl().Provide(std::move(service));
    }
    /// See ServiceLocatorImpl::Resolve.
    template <typename T>
    static std::shared_ptr<T> Resolve() {
        return Impl().Resolve<T>();
    }

private:
    static Internal::ServiceLocatorImpl& Impl();
};

}  // namespace Plexo
