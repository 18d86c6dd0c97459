/*
 * Turns the command line into launch options, a request for help or a refusal with a message.
 * ParseCommandLine reads the arguments from left to right and stops at the first help flag or
 * error. It checks folders on disk but creates nothing.
 */
#include "game/launcher/LaunchOptions.h"

#include <charconv>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace Ironvale {
namespace {

// Starts from a fresh result, so options read before the error are dropped.
ParsedCommandLine Refuse(std::string error) {
    ParsedCommandLine result;
    result.action = ParsedCommandLine::Action::Refuse;
    result.error = std::move(error);
    return result;
}

// The whole text as a number of frames, or nothing: "5x", "-1", "" and values past int are refused
// rather than read as far as they go or wrapped.
std::optional<int> FrameCount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1) return std::nullopt;
    return value;
}

// The error_code overload does not throw, so a missing or unreadable path simply counts as no
// folder.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string CommandLineUsage() {
    return "usage: ironvale [--data-dir DIR] [--assets-dir DIR] [--headless] [--frames N] [--screenshot FILE.png]\n"
           "\n"
           "  --data-dir DIR         keep the player's data in DIR (created when missing)\n"
           "  --assets-dir DIR       read the game's assets from DIR\n"
           "  --headless             run without a window until the first scene is ready, then exit\n"
           "  --frames N             headless: give up after N frames (default 300);\n"
           "                         with --screenshot: the frame to write (default 1)\n"
           "  --screenshot FILE.png  run without a window and write frame N to FILE.png;\n"
           "                         its folder must exist\n"
           "  -h, --help             show this help\n";
}

// Order matters: "--help --bogus" shows the help, while "--bogus --help" is refused. When an
// option is repeated, the last value wins.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine result;
    LaunchOptions& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            result.action = ParsedCommandLine::Action::Help;
            return result;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg != "--data-dir" && arg != "--assets-dir" && arg != "--frames" && arg != "--screenshot") {
            if (arg.starts_with("-")) return Refuse(fmt::format("unknown option '{}'", arg));
            return Refuse(fmt::format("unexpected argument '{}'", arg));
        }

        // A forgotten value would otherwise swallow the next option as a folder or file name.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
            return Refuse(fmt::format("{} needs a value", arg));
        // Steps over the value so that the loop does not read it as an option. A single dash gets
        // this far, so "--frames -1" is refused by FrameCount with the message about its range.
        const std::string_view value = args[++i];
        if (value.empty()) return Refuse(fmt::format("{} needs a value, not an empty one", arg));

        if (arg == "--frames") {
            options.frames = FrameCount(value);
            // Without --frames the field is left as it was, and the defaults named in the usage
            // text are not filled in here.
            if (!options.frames)
                return Refuse(fmt::format("--frames needs a whole number from 1 to {}, not '{}'",
                                          std::numeric_limits<int>::max(), value));
        } else if (arg == "--data-dir") {
            // Not checked for existence, since the usage text promises that this folder is created
            // when missing.
            options.dataDir = std::filesystem::path(value);
        } else if (arg == "--assets-dir") {
            options.assetsDir = std::filesystem::path(value);
            if (!IsFolder(options.assetsDir))
                return Refuse(fmt::format("--assets-dir: there is no folder '{}'", value));
        } else {
            options.screenshot = std::filesystem::path(value);
            if (IsFolder(options.screenshot))
                return Refuse(fmt::format("--screenshot needs a file name, and '{}' is a folder", value));
            const std::filesystem::path folder = options.screenshot.parent_path();
            // A bare "shot.png" has an empty parent path, meaning the current folder, so there is
            // nothing to check. For "out/shot.png" the folder "out" must already exist.
            if (!folder.empty() && !IsFolder(folder))
                return Refuse(fmt::format("--screenshot: there is no folder '{}' to write '{}' into",
                                          folder.string(), options.screenshot.filename().string()));
        }
    }
    return result;
}

}  // namespace Ironvale
