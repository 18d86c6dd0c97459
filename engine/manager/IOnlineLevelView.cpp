#include "engine/manager/IOnlineLevelView.h"

#include <algorithm>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"

namespace Engine::Manager {

namespace {

// The live views in creation order. A unit asks on creation whether the battle is online; asking
// the runtime would walk every component of the scene for each unit made.
std::vector<IOnlineLevelView*>& Views() {
    static std::vector<IOnlineLevelView*> views;
    return views;
}

}  // namespace

IOnlineLevelView::IOnlineLevelView() { Views().push_back(this); }

IOnlineLevelView::~IOnlineLevelView() { std::erase(Views(), this); }

IOnlineLevelView* IOnlineLevelView::Find() {
    if (!Host::Runtime::Exists()) return nullptr;
    for (IOnlineLevelView* view : Views()) {
        Host::GameObject* go = view->gameObject();
        if (go && !view->IsDestroying() && !go->IsDestroying() && go->activeInHierarchy()) return view;
    }
    return nullptr;
}

}  // namespace Engine::Manager
