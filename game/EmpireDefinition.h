#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/json/Record.h"

namespace Ironvale {

/// A unit shown on an empire's card.
struct SoldierDefintion {
    std::string Icon;
    std::string Text;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("Icon", &SoldierDefintion::Icon), Field("Text", &SoldierDefintion::Text));
    }
};

/// One talent of an empire, with its value.
struct TalentDefinition {
    std::string Id;
    std::string Header;
    std::string Icon;
    std::string Text;
    float Value = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("Id", &TalentDefinition::Id), Field("Header", &TalentDefinition::Header),
                      Field("Icon", &TalentDefinition::Icon), Field("Text", &TalentDefinition::Text),
                      Field("Value", &TalentDefinition::Value));
    }
};

/// An empire's description, one value of the remote-configuration table "empire" (an object from
/// empire identifier to definition); members are named as the fields.
struct EmpireDefinition {
    std::string Name;
    int32_t RequiredLevel = 0;
    std::vector<SoldierDefintion> Soldiers;
    std::vector<TalentDefinition> Talents;
    int32_t UnlockPrice = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("Name", &EmpireDefinition::Name), Field("RequiredLevel", &EmpireDefinition::RequiredLevel),
                      Field("Soldiers", &EmpireDefinition::Soldiers), Field("Talents", &EmpireDefinition::Talents),
                      Field("UnlockPrice", &EmpireDefinition::UnlockPrice));
    }
};

}  // namespace Ironvale
