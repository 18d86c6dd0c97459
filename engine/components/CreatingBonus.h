#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "host/core/Object.h"
#include "host/scene/Fields.h"

namespace Host::UI {
class Image;
class Text;
}  // namespace Host::UI

namespace Engine::Components {

/// A bonus production timer with its own ring and two icons (the first for giants, the second for
/// every other type): counts `Seconds` once and reports the whole count. The ring, the counter and
/// the icons are set on its template. Stepped by its Updater like Creating.
class CreatingBonus : public EntityComponent {
public:
    static void Reflect(Host::Fields<CreatingBonus>& f);
    /// (side, type, count).
    using CreateDoneCallback = std::function<void(FactionType, Entities::EntityType, int32_t)>;

    void Initalize(FactionType factionType, Entities::EntityType entityType,
                   CreateDoneCallback createDoneCallback);
    void StartCreate(float seconds, int32_t total);
    void StopCreate();
    void UpdateCreating(float delta);

    float Seconds() const { return seconds_; }
    int32_t Total() const { return total_; }
    bool IsCreating() const { return isCreating_; }
    bool Initialized() const { return initialized_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetIcon(size_t index, bool active);
    void Fill(float amount);

    // Set on the template.
    std::vector<Host::Ref<Host::GameObject>> icons_;
    Host::Ref<Host::UI::Image> progressRadial_;
    Host::Ref<Host::UI::Text> totalText_;
    // The production.
    FactionType factionType_ = FactionType::Ally;
    Entities::EntityType entityType_ = Entities::EntityType::Unknown;
    bool isCreating_ = false;
    float timeProgress_ = 0;
    float seconds_ = 0;
    int32_t total_ = 0;
    CreateDoneCallback createDoneCallback_;
    bool initialized_ = false;
};

}  // namespace Engine::Components
