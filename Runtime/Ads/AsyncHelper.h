#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/IAd.h"
#include "Runtime/Services/Utils.h"
#include "host/core/Log.h"

namespace Plexo {

/// One asynchronous operation at a time; every caller that arrives while it is in flight gets the
/// same task (its own processor and finalizer are ignored).
///
/// Resolve goes idle before the task's awaiters run, so an awaiter that reacts to the result by
/// starting a new operation starts a real one. The operation in flight always ends:
/// - a processor that throws is logged and the operation settles at once with the failure value;
/// - with a time-out, an operation nobody resolved in time settles with the failure value (one
///   log line); a late Resolve then finds the helper idle and does nothing.
/// Resolve while idle does nothing. The failure value is T's default unless given (false for
/// loads, AdResult::Failed for shows). Main thread only.
template <typename T>
class AsyncHelper final : public IAsyncHelper<T> {
public:
    explicit AsyncHelper(std::optional<float> timeOut = std::nullopt, T failure = T{})
        : _state(std::make_shared<State>()), _timeOut(timeOut), _failure(std::move(failure)) {}

    bool IsProcessing() const override { return _state->source.has_value(); }

    Host::Task<T> Process(std::function<void()> processor, std::function<void(T)> finalizer) override {
        if (_state->source) return _state->source->Task();
        Host::TaskCompletionSource<T> source;
        Host::Task<T> task = source.Task();
        _state->source = source;
        _state->finalizer = std::move(finalizer);
        const uint64_t operation = ++_state->operation;
        if (_timeOut) StartTimer(operation);
        try {
            if (processor) processor();
        } catch (...) {
            Host::Log::Exception(std::current_exception());
            if (_state->operation == operation) Settle(_state, _failure);
        }
        return task;
    }

    void Resolve(T result) override { Settle(_state, std::move(result)); }

    std::optional<float> TimeOut() const { return _timeOut; }

private:
    struct State {
        std::optional<Host::TaskCompletionSource<T>> source;
        std::function<void(T)> finalizer;
        uint64_t operation = 0;
    };

    static void Settle(const std::shared_ptr<State>& state, T result) {
        if (!state->source) return;
        Host::TaskCompletionSource<T> source = std::move(*state->source);
        std::function<void(T)> finalizer = std::move(state->finalizer);
        state->source.reset();
        state->finalizer = nullptr;
        try {
            if (finalizer) finalizer(result);
        } catch (...) {
            Host::Log::Exception(std::current_exception());
        }
        source.TrySetResult(std::move(result));
    }

    static Host::Task<void> Expire(std::weak_ptr<State> weak, uint64_t operation, int64_t milliseconds,
                                   T failure) {
        co_await Internal::WaitMilliseconds(milliseconds);
        auto state = weak.lock();
        if (!state || state->operation != operation || !state->source) co_return;
        Host::Log::Warningf("[Ads] An operation was not answered within {} ms; it ends as failed",
                            milliseconds);
        Settle(state, std::move(failure));
    }

    void StartTimer(uint64_t operation) {
        std::weak_ptr<State> weak = _state;
        const int64_t milliseconds = Internal::WholeMilliseconds(*_timeOut);
        T failure = _failure;
        Utils::NoAwait([weak, operation, milliseconds, failure] {
            return Expire(weak, operation, milliseconds, failure);
        });
    }

    std::shared_ptr<State> _state;
    std::optional<float> _timeOut;
    T _failure;
};

/// Holds the one displayer that every full-screen show of every network passes through, so that
/// one full-screen ad is on screen at a time.
class MediationManager {
public:
    /// How long the displayer waits for a show's close or failure before it ends the show as failed.
    /// A real ad reports long before; a lost report would otherwise block every later show.
    static constexpr float kShowTimeOut = 120.0f;

    /// Made on first use and kept for the life of the process.
    static MediationManager& Instance();

    const std::shared_ptr<IAsyncHelper<AdResult>>& AdDisplayer() const { return _adDisplayer; }

private:
    MediationManager();

    std::shared_ptr<IAsyncHelper<AdResult>> _adDisplayer;
};

}  // namespace Plexo
