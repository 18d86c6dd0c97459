#pragma once

namespace Engine::Activity {

/// One stage of the fixed step; the hub runs its activities from the last added to the first.
class IActivity {
public:
    virtual ~IActivity() = default;
    virtual void ProcessUpdate(float delta) = 0;
};

}  // namespace Engine::Activity
