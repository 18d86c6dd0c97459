#pragma once

#include <string>

#include "host/core/Math.h"

namespace Host::Input {

/// Keys: printable ones by their lower-case character ('a', '1', ' '), the others named.
enum class Key : int {
    Unknown = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Left = 256,
    Right,
    Up,
    Down,
    Shift,
    Control,
    Alt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// The key for a printable character ('A' and 'a' are the same key).
Key KeyForChar(char c);

// ---- queries (game code) ----

/// Held now.
bool GetKey(Key key);
/// Went down this frame.
bool GetKeyDown(Key key);
/// Went up this frame.
bool GetKeyUp(Key key);
/// The back action this frame (Escape on desktop).
bool BackPressed();
/// Text typed this frame (UTF-8).
const std::string& InputString();

/// Last pointer position in screen pixels (origin lower-left, y up).
Vector2 PointerPosition();
/// The pointer (mouse button or touch) is held.
bool GetPointer();
bool GetPointerDown();
bool GetPointerUp();

// ---- feeding (the window, tests) ----

/// Starts a frame: this frame's downs, ups and text are cleared.
void BeginFrame();
void FeedKeyDown(Key key);
void FeedKeyUp(Key key);
void FeedText(const std::string& utf8);
void FeedPointerDown(Vector2 screen);
void FeedPointerMove(Vector2 screen);
void FeedPointerUp(Vector2 screen);
/// Releases everything (focus lost, tests).
void Reset();

}  // namespace Host::Input
