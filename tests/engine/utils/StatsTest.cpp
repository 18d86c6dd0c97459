/*
 * Checks that stat increases add up, negative ones included, and that a stat never increased reads
 * 0.
 */
#include "engine/Stats.h"

#include <gtest/gtest.h>

#include "engine/Dictionary.h"

TEST(Stats, TotalsAreTheSumOfTheirSources) {
    Engine::Stats stats;
    EXPECT_FLOAT_EQ(stats.GetValue(Engine::StatId::TrainingTime), 0);
    stats.Increase(Engine::StatLevel::EmpireTalent, Engine::StatId::TrainingTime, 1.5f);
    stats.Increase(Engine::StatLevel::EmpireTalent, Engine::StatId::TrainingTime, -0.5f);
    EXPECT_FLOAT_EQ(stats.GetValue(Engine::StatId::TrainingTime), 1.0f);
}

TEST(Dictionary, FindInsertIncrease) {
    std::map<std::string, float> dic;
    EXPECT_FLOAT_EQ(Engine::Dictionary::Find(dic, "a"), 0);
    // Increase counts a missing key as 0 and returns the new total, 0 + 2 and then 2 + 3; Insert
    // below replaces the 5 instead of adding to it.
    EXPECT_FLOAT_EQ(Engine::Dictionary::Increase(dic, "a", 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(Engine::Dictionary::Increase(dic, "a", 3.0f), 5.0f);
    Engine::Dictionary::Insert(dic, "a", 1.0f);
    EXPECT_FLOAT_EQ(Engine::Dictionary::Find(dic, "a"), 1.0f);
}
