#pragma once

#include <filesystem>
#include <string>

#include "host/core/Runtime.h"
#include "host/window/GameWindow.h"

namespace Host::Window {

/// Runs the game in a window until the player closes it: a runtime on real time, the mixer's
/// sound (silence when there is no audio device), `firstScene` loaded, then frames at
/// Time::TargetFrameRate (or the display's rate when it is not set). Returns the exit code
/// (1 when no window can be opened or the scene is missing).
int RunWindowed(const std::string& firstScene, const GameWindow::Options& options = {});

/// Steps `frames` frames on `driver` (whatever it already runs) and writes the last one, drawn by
/// the off-screen renderer, as a PNG. False (logged) when the file cannot be written.
bool CaptureAfterFrames(HeadlessDriver& driver, int frames, const std::filesystem::path& png);

/// Draws the current state of every drawable into a PNG now (tests).
bool Screenshot(const std::filesystem::path& png);

}  // namespace Host::Window
