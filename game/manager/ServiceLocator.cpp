#include "game/manager/ServiceLocator.h"

#include <unordered_map>

namespace Ironvale::Manager {
namespace {

std::unordered_map<std::string, std::shared_ptr<IService>>& Container() {
    // Lives for the whole process; services are not destroyed at exit by the registry.
    static auto* container = new std::unordered_map<std::string, std::shared_ptr<IService>>();
    return *container;
}

}  // namespace

void ServiceLocator::RegisterNamed(const std::string& name, std::shared_ptr<IService> service) {
    Container().insert_or_assign(name, std::move(service));
}

const std::shared_ptr<IService>* ServiceLocator::Find(const std::string& name) {
    auto& container = Container();
    auto it = container.find(name);
    return it == container.end() ? nullptr : &it->second;
}

}  // namespace Ironvale::Manager
