#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Host {

class GameObject;

/// A set of game objects loaded together. The runtime has the active scene and one persistent
/// scene holding what DontDestroyOnLoad kept; loading a scene replaces the active one. A scene owns
/// its game objects (children included).
class Scene {
public:
    ~Scene();
    const std::string& name() const { return name_; }
    /// Objects without a parent, in creation order.
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }

private:
    friend class Runtime;
    friend class GameObject;

    explicit Scene(std::string name);
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);

    std::string name_;
    // Owned objects, children included, in creation order.
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace Host
