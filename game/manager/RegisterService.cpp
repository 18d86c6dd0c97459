/*
 * Keeps the run-long cache behind GetServiceName, which asks Find first and calls Add only on a
 * miss. A type that declares no name goes to ThrowNotRegistered and leaves no entry.
 */
#include "game/manager/RegisterService.h"

#include <stdexcept>
#include <unordered_map>

#include "Runtime/Services/TypeName.h"

namespace Ironvale::Manager {
namespace {

std::unordered_map<std::type_index, std::string>& ServiceNames() {
    static auto* names = new std::unordered_map<std::type_index, std::string>();  // lives for the run
    return *names;
}

}  // namespace

const std::string* RegisterService::Find(std::type_index type) {
    auto& names = ServiceNames();
    auto it = names.find(type);
    return it == names.end() ? nullptr : &it->second;
}

const std::string& RegisterService::Add(std::type_index type, std::string_view name) {
    // An existing entry is kept. The returned reference stays valid as the map grows, because
    // rehashing an unordered_map does not move its elements.
    return ServiceNames().emplace(type, std::string(name)).first->second;
}

void RegisterService::ThrowNotRegistered(const std::type_info& type) {
    throw std::runtime_error("The requested service is not registered: " +
                             Plexo::Internal::SimpleTypeName(type));
}

}  // namespace Ironvale::Manager
