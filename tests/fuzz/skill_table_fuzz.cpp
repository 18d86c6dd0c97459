// libFuzzer target for the skill tables: any text either reads or fails with ParseError or
// BindError; as all seven remote tables at once it never stops the preload (each falls back to the
// shipped one).
//
//   cmake --preset fuzz && cmake --build --preset fuzz -- -j6 skill_table_fuzz
//   mkdir -p build/fuzz/corpus/skill_table
//   ./build/fuzz/tests/fuzz/skill_table_fuzz -max_total_time=60 build/fuzz/corpus/skill_table tests/fuzz/corpus/skill_table

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/strategy/skill/IDSkill.h"
#include "engine/strategy/skill/SkillConfig.h"
#include "engine/strategy/skill/SkillConfigData.h"
#include "game/manager/NullConfigManager.h"
#include "host/core/Log.h"
#include "host/json/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto table = Engine::Strategy::Skill::SkillConfig::Read(text);
        for (const auto& [type, entity] : table.EntitySkills())
            for (const auto& skill : entity.Skills())
                for (const auto& element : skill.elements) {
                    (void)Engine::Strategy::Skill::ConvertToIDSkill(element.id);
                    (void)Engine::Strategy::Skill::EntitySkill::TargetType(element.target, type);
                }
    } catch (const Host::Json::ParseError&) {
    } catch (const Host::Json::BindError&) {
    }
    Ironvale::Manager::NullConfigManager config;
    for (const char* key : {"entity_skills_v2", "roman_entity_skills", "viking_entity_skills", "japan_entity_skills_v2",
                            "egypt_entity_skills", "mongolia_entity_skills", "mercenary_entity_skills"})
        config.SetDefaultString(key, text);
    Engine::Strategy::Skill::SkillConfigData skills(config);
    for (const char* empire : {"base", "roman", "viking", "japan", "egypt", "mongolia"})
        for (int t = 0; t <= 17; ++t) (void)skills.OfEmpire(empire).Find(Engine::Entities::EntityType(t));
    return 0;
}
