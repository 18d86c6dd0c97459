#pragma once

#include <memory>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"
#include "engine/utils/ComponentPoolIndexer.h"
#include "engine/utils/IObjectPool.h"

namespace Engine::Utils {

/// Instances of one template, reused last in, first out. Keeps the template it was made with.
/// Instances are scene objects owned by their scene; the pool only holds weak handles, so an
/// instance destroyed by someone else (a scene change) is simply forgotten.
template <typename T>
class ComponentPool : public IObjectPool<T> {
public:
    explicit ComponentPool(std::shared_ptr<const Host::Template> prefab) : template_(std::move(prefab)) {}
    /// Loads the template at a resource path (null template when missing: Instantiate gives null).
    explicit ComponentPool(const std::string& path) : template_(Host::Resources::LoadTemplate(path)) {}

    T* Instantiate() override {
        T* instance = nullptr;
        while (!instance) {
            if (inactive_.empty()) {
                T* made = Make();
                if (!made) return nullptr;
                inactive_.push_back(made);
            }
            instance = inactive_.back().Get();
            inactive_.pop_back();
        }
        auto* indexer = instance->template GetComponent<ComponentPoolIndexer>();
        indexer->Index = static_cast<int32_t>(active_.size());
        active_.push_back(instance);
        instance->gameObject()->SetActive(true);
        return instance;
    }

    void Destroy(T* instance) override {
        if (!instance) return;
        auto* indexer = instance->template GetComponent<ComponentPoolIndexer>();
        if (!indexer) return;
        int32_t index = indexer->Index;
        // Not active here: a second return must not duplicate it or write out of bounds.
        if (index < 0 || index >= static_cast<int32_t>(active_.size()) || active_[index].Get() != instance) return;
        indexer->Index = -1;
        inactive_.push_back(instance);
        size_t last = active_.size() - 1;
        if (static_cast<size_t>(index) != last) {
            active_[index] = active_[last];
            if (T* moved = active_[index].Get())
                moved->template GetComponent<ComponentPoolIndexer>()->Index = index;
        }
        active_.pop_back();
        instance->gameObject()->SetActive(false);
    }

    /// Makes inactive instances until Capacity reaches `capacity`.
    void Reserve(size_t capacity) {
        while (Capacity() < capacity) {
            T* made = Make();
            if (!made) return;
            inactive_.push_back(made);
        }
    }

    size_t Capacity() const { return active_.size() + inactive_.size(); }
    size_t ActiveCount() const { return active_.size(); }
    size_t InactiveCount() const { return inactive_.size(); }
    T* Active(size_t i) const { return active_[i].Get(); }
    const std::shared_ptr<const Host::Template>& Template() const { return template_; }

private:
    T* Make() {
        if (!template_) return nullptr;
        Host::GameObject* go = Host::Instantiate(*template_);
        T* component = go->GetComponent<T>();
        if (!component) {
            Host::Log::Errorf("[ComponentPool] template '{}' has no component of the pooled class", template_->path());
            Host::Destroy(go);
            return nullptr;
        }
        go->AddComponent<ComponentPoolIndexer>();
        go->SetActive(false);
        return component;
    }

    std::shared_ptr<const Host::Template> template_;
    // Active instances (swap-removed through their indexer) and inactive ones (a stack).
    std::vector<Host::Ref<T>> active_;
    std::vector<Host::Ref<T>> inactive_;
};

}  // namespace Engine::Utils
