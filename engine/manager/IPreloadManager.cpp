/*
 * Holds one process-wide pointer, not owned, that the setter overwrites and the getter returns
 * unchecked.
 */
#include "engine/manager/IPreloadManager.h"

namespace Engine::Manager {

namespace {
const IPreloadManager* g_current = nullptr;
}

const IPreloadManager* IPreloadManager::Current() { return g_current; }

void IPreloadManager::SetCurrent(const IPreloadManager* preload) { g_current = preload; }

}  // namespace Engine::Manager
