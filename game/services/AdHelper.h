#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/tween/Tween.h"

namespace Ironvale::Services {

/// Drives one ad through three actions set from outside: load, show and hide. A failed load is
/// tried again after a wait that starts at one second and doubles with every failure in a row
/// (kept at the largest 32-bit count once it gets there); a success brings it back to one second.
/// The retry is a timed interval of the tweens; a helper destroyed with a retry pending drops it.
/// Not used by the game. Main thread only.
class AdHelper {
public:
    using Action = std::function<void()>;

    AdHelper();
    ~AdHelper();
    AdHelper(const AdHelper&) = delete;
    AdHelper& operator=(const AdHelper&) = delete;

    void SetLoader(Action loader) { _loader = std::move(loader); }
    void SetDisplayer(Action displayer) { _displayer = std::move(displayer); }
    void SetHider(Action hider) { _hider = std::move(hider); }

    void Load();
    void Show();
    void Hide();
    bool IsLoaded() const { return _isLoadded; }
    void LoadSuccess();
    void LoadFailed();

    /// Seconds the next failure waits before it loads again.
    int32_t TimeWaitForReload() const { return _timeWaitForReload; }

private:
    void CallLoader();

    int32_t _timeWaitForReload = 1;
    Action _loader;
    Action _displayer;
    Action _hider;
    bool _isLoadded = false;
    // Read by pending retries: gone once the helper is.
    std::shared_ptr<AdHelper*> self_;
    std::vector<Host::Tween> retries_;
};

}  // namespace Ironvale::Services
