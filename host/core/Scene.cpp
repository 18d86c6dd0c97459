/*
 * Keeps a scene's owning list of game objects: Adopt takes ownership and sets the object's back
 * pointer, and Release undoes both and hands ownership to the caller.
 */
#include "host/core/Scene.h"

#include "host/core/GameObject.h"

namespace Host {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Defaulted here because destroying the owned pointers needs the complete GameObject, which the
// header only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform()->parent()) roots.push_back(o.get());
    return roots;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    // Keeps creation order (RootObjects and FindObjectsOfType rely on it); scenes hold hundreds, not millions.
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == object) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            objects_.erase(it);
            owned->scene_ = nullptr;
            return owned;
        }
    }
    // Not in this scene: nothing changed.
    return nullptr;
}

}  // namespace Host
