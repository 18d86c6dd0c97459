/*
 * Keeps keyboard, text and pointer state for polling. The Feed functions record events and the
 * query functions read them; BeginFrame clears the press and release marks and the typed text,
 * while held state and pointer position carry over. BeginFrame therefore has to run before a
 * frame's events are fed, or it would wipe them before they are read.
 */
#include "host/input/Input.h"

#include <bitset>
#include <cctype>

namespace Host::Input {
namespace {

constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct State {
    std::bitset<kKeys> held, down, up;
    std::string text;
    Vector2 pointer;
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
};

State& S() {
    static State s;
    return s;
}

// std::bitset does not check the index given to its operator[], so a key out of range is sent to
// slot 0.
size_t Index(Key k) {
    auto i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
}

}  // namespace

Key KeyForChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 128) return Key::Unknown;
    // 'A' and 'a' both give the key with value 97.
    return static_cast<Key>(std::tolower(u));
}

bool GetKey(Key key) { return S().held[Index(key)]; }
bool GetKeyDown(Key key) { return S().down[Index(key)]; }
bool GetKeyUp(Key key) { return S().up[Index(key)]; }
bool BackPressed() { return GetKeyDown(Key::Escape); }
const std::string& InputString() { return S().text; }

Vector2 PointerPosition() { return S().pointer; }
bool GetPointer() { return S().pointerHeld; }
bool GetPointerDown() { return S().pointerDown; }
bool GetPointerUp() { return S().pointerUp; }

void BeginFrame() {
    auto& s = S();
    s.down.reset();
    s.up.reset();
    s.text.clear();
    s.pointerDown = s.pointerUp = false;
}

void FeedKeyDown(Key key) {
    auto& s = S();
    size_t i = Index(key);
    if (!s.held[i]) s.down[i] = true;  // key repeat is not a new press
    s.held[i] = true;
}

void FeedKeyUp(Key key) {
    auto& s = S();
    size_t i = Index(key);
    // A release without a recorded press, as after Reset, leaves no mark. A press and release
    // within one frame sets both marks, with held already false.
    if (s.held[i]) s.up[i] = true;
    s.held[i] = false;
}

void FeedText(const std::string& utf8) { S().text += utf8; }

void FeedPointerDown(Vector2 screen) {
    auto& s = S();
    s.pointer = screen;
    s.pointerHeld = s.pointerDown = true;
}

void FeedPointerMove(Vector2 screen) { S().pointer = screen; }

void FeedPointerUp(Vector2 screen) {
    auto& s = S();
    s.pointer = screen;
    if (s.pointerHeld) s.pointerUp = true;
    s.pointerHeld = false;
}

void Reset() { S() = State{}; }

}  // namespace Host::Input
