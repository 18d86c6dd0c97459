#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/scene/Fields.h"

/// Warms the skeleton cache before a battle needs it: when it first becomes active it loads each
/// skeleton of `preload` (resource paths, "Skeletons/<Name>") in order, so each is parsed once,
/// here. The first that fails to load is logged and ends the walk.
class AnimationPreload : public Host::Component {
public:
    static void Reflect(Host::Fields<AnimationPreload>& f);

    std::vector<std::string> preload;

protected:
    void Start() override;
};
