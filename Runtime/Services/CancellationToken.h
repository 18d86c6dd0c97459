#pragma once

#include <functional>
#include <map>
#include <memory>

namespace Plexo {

namespace Internal {

struct CancellationState {
    bool canceled = false;
    int nextId = 0;
    std::map<int, std::function<void()>> callbacks;  // in registration order
};

}  // namespace Internal

/// Lets work learn that its caller no longer waits for it. A default token is never cancelled.
/// Copies share one state with their source. Main thread only.
class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return state_ && state_->canceled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    /// Calls `callback` on cancellation (at once when already cancelled); returns an id for
    /// Unregister (-1 when it ran at once or the token can never be cancelled).
    int Register(std::function<void()> callback) const;
    void Unregister(int id) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Internal::CancellationState> state)
        : state_(std::move(state)) {}

    std::shared_ptr<Internal::CancellationState> state_;
};

/// Cancels the tokens it hands out.
class CancellationTokenSource {
public:
    CancellationTokenSource() : state_(std::make_shared<Internal::CancellationState>()) {}

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->canceled; }
    /// Runs the registered callbacks in registration order, once; later calls do nothing.
    void Cancel();

private:
    std::shared_ptr<Internal::CancellationState> state_;
};

}  // namespace Plexo
