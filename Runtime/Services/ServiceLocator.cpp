#include "Runtime/Services/ServiceLocator.h"

#include "Runtime/Services/TypeName.h"

namespace Plexo {
namespace Internal {
namespace {

// The same object seen through two different interfaces still has one most-derived address.
bool SameObject(const IService* a, const IService* b) {
    return dynamic_cast<const void*>(a) == dynamic_cast<const void*>(b);
}

}  // namespace

const std::string* ServiceNameCache::Find(std::type_index type) const {
    auto it = _serviceNames.find(type);
    return it == _serviceNames.end() ? nullptr : &it->second;
}

const std::string& ServiceNameCache::Add(std::type_index type, std::string_view name) {
    return _serviceNames.emplace(type, std::string(name)).first->second;
}

void ServiceNameCache::ThrowNotRegistered(const std::type_info& type) {
    throw std::runtime_error("The requested service is not registered: " + SimpleTypeName(type));
}

void ServiceLocatorImpl::ProvideNamed(const std::string& name, std::shared_ptr<IService> service) {
    auto it = _services.find(name);
    if (it == _services.end()) {
        _services.emplace(name, std::move(service));
        return;
    }
    // Destroying the service that is being provided again would leave a dead service registered.
    if (SameObject(it->second.get(), service.get())) return;
    it->second->Destroy();
    it->second = std::move(service);
}

const std::shared_ptr<IService>* ServiceLocatorImpl::Find(const std::string& name) const {
    auto it = _services.find(name);
    return it == _services.end() ? nullptr : &it->second;
}

}  // namespace Internal

Internal::ServiceLocatorImpl& ServiceLocator::Impl() {
    // Lives for the whole process: services are never destroyed by the registry at exit.
    static auto* impl = new Internal::ServiceLocatorImpl();
    return *impl;
}

}  // namespace Plexo
