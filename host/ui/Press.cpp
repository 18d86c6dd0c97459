/*
 * Clicks buttons and toggles from code, by pointer or by object path. A path is resolved by
 * FindObject, the control is checked by Reachable, and a made-up pointer event then goes to its
 * normal click handler.
 */
#include "host/ui/Press.h"

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/ui/Canvas.h"
#include "host/ui/Selectable.h"

namespace Host::UI {
namespace {

bool Reachable(Selectable* s) {
    // The null test comes first, so callers may pass null.
    if (!s || s->IsDestroying() || !s->isActiveAndEnabled()) return false;
    // A click can only reach it when something of it takes raycasts and no group lets them through.
    if (!CanvasGroup::AllowsRaycasts(s->gameObject())) return false;
    return s->IsInteractable();
}

PointerEventData Synthetic(Selectable* s) {
    PointerEventData e;
    e.hit = s->targetGraphic();
    return e;
}

}  // namespace

bool Press(Button* button) {
    if (!Reachable(button)) return false;
    button->OnPointerClick(Synthetic(button));
    return true;
}

// Compares the state before and after, so a click that leaves the toggle as it was reports false.
bool Press(Toggle* toggle) {
    if (!Reachable(toggle)) return false;
    bool was = toggle->isOn();
    toggle->OnPointerClick(Synthetic(toggle));
    return toggle->isOn() != was;
}

GameObject* FindObject(const std::string& path) {
    if (!Runtime::Exists() || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    // "Root/Child/Button" splits into "Root" and "Child/Button"; without a slash the rest is empty
    // and the root itself is meant.
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    Runtime& rt = Runtime::Current();
    for (Scene* scene : {rt.ActiveScene(), rt.PersistentScene()}) {
        if (!scene) continue;
        for (GameObject* root : scene->RootObjects()) {
            if (root->name() != rootName || root->IsDestroying()) continue;
            if (rest.empty()) return root;
            // A miss goes on to the next root of that name, so duplicates are tried in order, the
            // active scene first.
            if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
        }
    }
    return nullptr;
}

bool Press(const std::string& path) {
    GameObject* go = FindObject(path);
    if (!go) {
        Log::Warningf("[UI] nothing to press at '{}'", path);
        return false;
    }
    // A button wins if the object has both.
    if (auto* b = go->GetComponent<Button>()) return Press(b);
    if (auto* t = go->GetComponent<Toggle>()) return Press(t);
    Log::Warningf("[UI] '{}' is neither a button nor a toggle", path);
    return false;
}

}  // namespace Host::UI
