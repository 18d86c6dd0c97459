#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "game/manager/IService.h"
#include "game/manager/RegisterService.h"

namespace Ironvale::Manager {

/// The game's process-wide registry of services by name (see RegisterService). The start-up
/// sequence registers each service under its concrete class; everyone else resolves through the
/// abstract class:
///
///     ServiceLocator::Register(std::make_shared<DefaultStoreManager>(...));   // as "StoreManager"
///     auto store = ServiceLocator::Resolve<StoreManager>();
///
/// It shares ownership of what it holds and never removes, initialises or destroys a service; a
/// registration under a name already held replaces the old service without telling it.
/// Main thread only.
class ServiceLocator {
public:
    /// Keeps `service` under the name of T, replacing whatever was kept under that name.
    template <typename T>
    static void Register(std::shared_ptr<T> service) {
        static_assert(std::is_base_of_v<IService, T>, "a registered service implements IService");
        if (!service) throw std::invalid_argument("Register: the service is null");
        RegisterNamed(RegisterService::GetServiceName<T>(),
                      std::static_pointer_cast<IService>(std::move(service)));
    }

    /// The service kept under the name of T, when it is a T; otherwise throws std::runtime_error
    /// "Cannot find the requested service: <name>" (or the not-registered error of an unnamed T).
    template <typename T>
    static std::shared_ptr<T> Resolve() {
        const std::string& name = RegisterService::GetServiceName<T>();
        if (const std::shared_ptr<IService>* held = Find(name))
            if (auto typed = std::dynamic_pointer_cast<T>(*held)) return typed;
        throw std::runtime_error("Cannot find the requested service: " + name);
    }

private:
    static void RegisterNamed(const std::string& name, std::shared_ptr<IService> service);
    static const std::shared_ptr<IService>* Find(const std::string& name);
};

}  // namespace Ironvale::Manager
