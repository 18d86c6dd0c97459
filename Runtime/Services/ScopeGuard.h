#pragma once

#include <functional>

namespace Plexo {

/// Runs an undo action once, when disposed. Disposing again does nothing once the undo has
/// completed; an undo that throws leaves the guard undisposed, so a later Dispose tries again.
/// Destroying a guard does not run the undo (the ObserverHandle that holds guards does).
class ScopeGuard {
public:
    explicit ScopeGuard(std::function<void()> undoFunction) : undoFunction_(std::move(undoFunction)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    virtual ~ScopeGuard() = default;

    /// Runs the undo unless it already completed.
    virtual void Dispose();

    bool IsDisposed() const { return disposed_; }

private:
    bool disposed_ = false;
    std::function<void()> undoFunction_;
};

}  // namespace Plexo
