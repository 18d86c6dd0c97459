/*
 * Checks which messages a Logger lets through at each level and what the lines look like in the
 * host log. A Host::LogCapture, created before the logger writes, collects the lines to be counted
 * or read back. Both tests switch the console off at the start and on again at the end, because
 * that setting outlives a single test.
 */
#include "Runtime/Services/Logger.h"

#include <gtest/gtest.h>

#include "host/core/Log.h"

namespace Plexo {
namespace {

TEST(LoggerTest, EachOperationWritesUpToItsOwnLevel) {
    Host::Log::SetConsoleEnabled(false);
    const struct {
        LogLevel level;
        bool error, warn, debug;
    } cases[] = {
        {LogLevel::Verbose, true, true, true}, {LogLevel::Debug, true, true, true},
        {LogLevel::Info, true, true, false},   {LogLevel::Warning, true, true, false},
        {LogLevel::Error, true, false, false},
    };
    for (const auto& c : cases) {
        Logger logger("Plexo");
        logger.SetLogLevel(c.level);
        // A fresh capture for each row keeps the counts from adding up across levels.
        Host::LogCapture log;
        logger.Error("e");
        logger.Warn("w");
        logger.Debug("d");
        // The flag is compared with a count, so true means exactly one line and false means none.
        EXPECT_EQ(log.Count("Plexo: e"), c.error) << int(c.level);
        EXPECT_EQ(log.Count("Plexo: w"), c.warn) << int(c.level);
        EXPECT_EQ(log.Count("Plexo: d"), c.debug) << int(c.level);
    }
    Host::Log::SetConsoleEnabled(true);
}

TEST(LoggerTest, LinesAreTagColonMessageOnTheirChannels) {
    Host::Log::SetConsoleEnabled(false);
    Logger logger("Plexo");
    EXPECT_EQ(logger.LogLevel(), LogLevel::Verbose);
    Host::LogCapture log;
    logger.Error("broken");
    logger.Warn("odd");
    logger.Debug("AdMob: constructor");
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, Host::LogLevel::Error);
    EXPECT_EQ(entries[0].message, "Plexo: broken");
    EXPECT_EQ(entries[1].level, Host::LogLevel::Warning);
    // Debug lines are expected on the host's Info channel.
    EXPECT_EQ(entries[2].level, Host::LogLevel::Info);
    EXPECT_EQ(entries[2].message, "Plexo: AdMob: constructor");
    Host::Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace Plexo
