#pragma once

#include <string>

#include "host/core/GameObject.h"

namespace Host::UI {

class Button;
class Toggle;

/// Presses a button the way a click on it would, without a window: the button's object must be
/// active, the button interactable and no CanvasGroup above it may block interaction or let
/// raycasts through. Returns whether the click acted (onClick raised).
bool Press(Button* button);
/// Clicks a toggle the same way (flips it, within its group's rule); returns whether it acted.
bool Press(Toggle* toggle);
/// Presses the button or toggle of the object at `path`: "Root/Child/Button", the first segment
/// naming a root object of the active or the persistent scene. False (logged) when none is there.
bool Press(const std::string& path);

/// The object at such a path, or null.
GameObject* FindObject(const std::string& path);

/// The component T of the object at `path`, or null.
template <typename T>
T* Find(const std::string& path) {
    GameObject* go = FindObject(path);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace Host::UI
