#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Ironvale {

/// What the game was asked to do on its command line.
struct LaunchOptions {
    std::filesystem::path dataDir;    // empty: the default data folder
    std::filesystem::path assetsDir;  // empty: the default assets folder
    std::filesystem::path screenshot;  // empty: no picture
    bool headless = false;
    std::optional<int> frames;  // at least 1 when given
};

/// The command line read: run with the options, print the usage, or refuse with a message.
struct ParsedCommandLine {
    enum class Action { Run, Help, Refuse };
    Action action = Action::Run;
    LaunchOptions options;
    /// Why the command line was refused (one line, no usage text).
    std::string error;
};

/// Reads the arguments that follow the program's name. A folder given with --assets-dir must
/// exist, and so must the folder a --screenshot is written into: neither is created.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

/// The usage text, ending in a line break.
std::string CommandLineUsage();

}  // namespace Ironvale
