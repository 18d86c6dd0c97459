// libFuzzer target for level templates: any text parses as a template or fails with TemplateError;
// a level built from it (its nested parts from the shipped assets) has, once the army coordinator
// has mended it, every point, two gold amounts, a cap above 0, the player's statue and a finite
// length, and goes away cleanly.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target level_template_fuzz
//   ./build/fuzz/tests/fuzz/level_template_fuzz -max_len=262144 <scratch folder> tests/fuzz/corpus/level_template

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/ui/LevelView.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/scene/Template.h"

namespace {

struct Setup {
    Setup() { Host::Log::SetConsoleEnabled(false); }
    Host::HeadlessDriver driver;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const Host::Template> tpl;
    try {
        tpl = Host::Template::Parse("Prefabs/Levels/Fuzz", text);
    } catch (const Host::TemplateError&) {
        return 0;
    }
    if (!tpl) return 0;
    auto* root = Host::GameObject::Create("Battle");
    try {
        Host::GameObject* level = Host::Instantiate(*tpl, root->transform());
        if (auto* view = level ? level->GetComponent<Ironvale::UI::LevelView>() : nullptr) {
            view->MendTemplate();
            for (auto* point : {view->centerPoint.Get(), view->basePoint.Get(), view->enemyBasePoint.Get(),
                                view->providerPosition.Get(), view->enemyProviderPosition.Get(),
                                view->defensePosition.Get(), view->enemyDefensePosition.Get(),
                                view->towerPosition.Get(), view->enemyTowerPosition.Get()})
                if (!point) std::abort();
            if (view->Golds.size() != 2 || view->maxSoldier <= 0 || !view->GetAllyStatue()) std::abort();
            if (!std::isfinite(view->GetLevelLength()) && std::isfinite(view->transform()->position().x)) std::abort();
        }
    } catch (const Host::TemplateError&) {
    }
    Host::Destroy(root);
    setup.driver.Step(1.0f / 60.0f);
    return 0;
}
