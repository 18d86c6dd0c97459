/*
 * Passes reads and writes of simple values straight to a shared storage object, which decides how
 * they are kept. No value is cached here, so a read goes to the storage each time, and the
 * constructor's check is what lets the other methods use the pointer without testing it.
 */
#include "game/manager/DefaultDataManager.h"

#include <stdexcept>
#include <utility>

namespace Ironvale::Manager {

DefaultDataManager::DefaultDataManager(std::shared_ptr<IDataStorage> storage) : storage(std::move(storage)) {
    // The parameter hides the member and has already been moved from, so the test needs this-> to
    // look at the stored pointer.
    if (!this->storage) throw std::invalid_argument("DefaultDataManager: the storage is null");
}

Host::Task<bool> DefaultDataManager::Initialize() { return Host::Task<bool>::FromResult(true); }

int32_t DefaultDataManager::GetInt(std::string_view key, int32_t defaultValue) const {
    return storage->GetInt(key, defaultValue);
}

float DefaultDataManager::GetFloat(std::string_view key, float defaultValue) const {
    return storage->GetFloat(key, defaultValue);
}

std::string DefaultDataManager::GetString(std::string_view key, std::string_view defaultValue) const {
    return storage->GetString(key, defaultValue);
}

void DefaultDataManager::SetInt(std::string_view key, int32_t value) { storage->SetInt(key, value); }

void DefaultDataManager::SetFloat(std::string_view key, float value) { storage->SetFloat(key, value); }

void DefaultDataManager::SetString(std::string_view key, std::string_view value) { storage->SetString(key, value); }

}  // namespace Ironvale::Manager
