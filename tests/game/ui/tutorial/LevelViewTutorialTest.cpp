// The tutorial battle's army coordinator as templates see it: the tutorial level builds with it on
// its root, and it takes every template field the ordinary coordinator takes, so the level can be
// the ordinary level with its root's type changed.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/ui/LevelView.h"
#include "game/ui/tutorial/LevelViewTutorial.h"
#include "host/scene/Fields.h"
#include "host/scene/Template.h"

namespace {

template <typename T>
std::set<std::string> FieldNames() {
    std::set<std::string> names;
    for (const auto& entry : Host::Fields<T>::Of().All()) names.insert(entry.name);
    return names;
}

TEST(LevelViewTutorialTest, TakesEveryFieldOfTheOrdinaryViewAndCarriesTheTutorialLevel) {
    EXPECT_EQ(FieldNames<LevelViewTutorial>(), FieldNames<Ironvale::UI::LevelView>());
    auto level = Host::Resources::LoadTemplateOrThrow("Prefabs/Levels/LevelTutorial");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->root().at("components").at(0).at("type"), "LevelViewTutorial");
    // The same level as the ordinary one otherwise.
    auto ordinary = Host::Resources::LoadTemplateOrThrow("Prefabs/Levels/Level");
    auto a = level->root(), b = ordinary->root();
    a.erase("name");
    b.erase("name");
    a["components"][0].erase("type");
    b["components"][0].erase("type");
    EXPECT_EQ(a, b) << "the tutorial level has drifted from the ordinary level";
}

}  // namespace
