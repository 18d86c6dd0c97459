#include "engine/manager/IOnlineLevelView.h"

#include "host/core/Runtime.h"

namespace Engine::Manager {

IOnlineLevelView* IOnlineLevelView::Find() {
    return Host::Runtime::Exists() ? Host::Runtime::Current().FindObjectOfType<IOnlineLevelView>() : nullptr;
}

}  // namespace Engine::Manager
