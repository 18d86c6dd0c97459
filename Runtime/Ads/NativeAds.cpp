/*
 * Drives native banners and full-screen ads by sending tagged text messages over a bridge and
 * turning the callbacks that come back into finished tasks and observer events. Load and Show hand
 * their native call to an async helper, and a later callback, or the ad's destruction, settles the
 * pending task. Banner geometry is kept as a top-left corner and converted to and from the
 * anchored position on request. Full-screen ads share one displayer, so each keeps its own flag
 * telling whether the pending show is its own. Teardown removes the handlers first and settles
 * pending work after that.
 */
#include "Runtime/Ads/NativeAds.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Services/Utils.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace Plexo::Internal {
namespace {

// Applies to the text and to the detail separately, so one warning can carry up to twice this many
// characters of native data.
constexpr size_t kLoggedTextLimit = 200;

// Rounds toward zero: 12.9 gives 12 and -12.9 gives -12. NaN and the infinities give 0, and values
// beyond the int32 range are clamped, because casting them directly would be undefined behaviour.
int32_t Truncate(float value) {
    if (!std::isfinite(value)) return 0;
    // Compared as double because float cannot hold 2147483647 exactly and would round it up to
    // 2147483648.
    const double t = std::trunc(static_cast<double>(value));
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// The mutex guards the set, whose keys are "source|reason" strings.
struct Warned {
    std::mutex mutex;
    std::set<std::string, std::less<>> seen;
};

// Allocated once and never deleted, so a warning raised while static objects are being destroyed
// still finds a live mutex and set.
Warned& WarnedPairs() {
    static Warned* warned = new Warned();
    return *warned;
}

}  // namespace

void ForgetWarnings() {
    Warned& w = WarnedPairs();
    std::lock_guard lock(w.mutex);
    w.seen.clear();
}

void WarnOnce(std::string_view source, std::string_view reason, std::string_view text, std::string_view detail) {
    Warned& w = WarnedPairs();
    auto& mutex = w.mutex;
    auto& seen = w.seen;
    // Text and detail stay out of the key: a second bad answer with the same source and reason is
    // silent even when its content differs.
    std::string key = fmt::format("{}|{}", source, reason);
    {
        std::lock_guard lock(mutex);
        // The insertion is both the test and the record, so of two threads reporting the same pair
        // only one goes on to log. The lock ends with this block and is not held while the log is
        // written.
        if (!seen.insert(std::move(key)).second) return;
    }
    // A shorter text is taken whole, as substr clamps the count; the dots in the message appear
    // only when something was cut off.
    const std::string_view cut = text.substr(0, kLoggedTextLimit);
    Host::Log::Warningf("[Ads] {}: native answer refused, {}{}{}: '{}'{}", source, reason, detail.empty() ? "" : " ",
                        detail.substr(0, kLoggedTextLimit), cut, text.size() > cut.size() ? "..." : "");
}

// Succeeds only when both members have the right type: {"code": 3, "message": "x"} gives {3, "x"},
// while a missing message or a quoted code gives nothing. When the text is no JSON object,
// ReadJsonObject has already warned.
std::optional<NativeFailure> ReadFailure(std::string_view text, std::string_view source) {
    auto json = ReadJsonObject(text, source);
    if (!json) return std::nullopt;
    auto code = Int32Member(*json, "code");
    auto message = TextMember(*json, "message");
    if (!code || !message) {
        WarnOnce(source, "a failure needs an integer \"code\" and a text \"message\"", text);
        return std::nullopt;
    }
    return NativeFailure{*code, std::move(*message)};
}

void DeregisterEach(IMessageBridge& bridge, std::initializer_list<std::string> tags) {
    for (const std::string& tag : tags) {
        // The try sits inside the loop so that one refused tag does not leave the later handlers
        // registered.
        try {
            bridge.DeregisterHandler(tag);
        } catch (const std::exception& e) {
            Host::Log::Warningf("[Ads] {}", e.what());
        }
    }
}

// The parameters are taken by value because they then live in the coroutine's frame; references
// could dangle once the caller has returned and the answer is still awaited.
Host::Task<bool> AskFlag(std::shared_ptr<IMessageBridge> bridge, std::string tag, std::string message) {
    co_return Utils::ToBool(co_await bridge->CallAsync(tag, message));
}

// ---- BannerAdHelper ---------------------------------------------------------------------------

BannerAdHelper::BannerAdHelper(std::shared_ptr<IMessageBridge> bridge, MessageHelper helper,
                               std::pair<int32_t, int32_t> size)
    : _bridge(std::move(bridge)),
      _helper(std::move(helper)),
      _size{static_cast<float>(size.first), static_cast<float>(size.second)} {}

bool BannerAdHelper::IsLoaded() { return Utils::ToBool(_bridge->Call(_helper.IsLoaded(), "")); }

void BannerAdHelper::Load() { _bridge->Call(_helper.Load(), ""); }

// The flag changes only after the native call returns, so a call that throws leaves the old value.
// IsVisible reports this flag and does not ask the native side.
void BannerAdHelper::SetVisible(bool visible) {
    _bridge->Call(_helper.SetVisible(), Utils::ToString(visible));
    _visible = visible;
}

void BannerAdHelper::SetPositionTopLeft(Host::Vector2 position) {
    _bridge->Call(_helper.SetPosition(),
                  SetPositionTopLeftRequest{Truncate(position.x), Truncate(position.y)}.ToJson());
    // The fraction is kept although native receives whole pixels: 10.7 is sent as 10 but stored as
    // 10.7, so later anchor and size changes do not build up rounding errors.
    _position = position;
}

// Shifts the top-left corner so that Position() stays the same. With size 320x50, corner (100, 0)
// and an anchor going from (0, 0) to (0.5, 0.5), the corner moves to (-60, -25) and Position() is
// still (100, 0).
void BannerAdHelper::SetAnchor(Host::Vector2 anchor) {
    SetPositionTopLeft({_position.x - (anchor.x - _anchor.x) * _size.x, _position.y - (anchor.y - _anchor.y) * _size.y});
    // Must follow the move, which needs the old anchor to work out the difference.
    _anchor = anchor;
}

Host::Vector2 BannerAdHelper::Position() const {
    return {_position.x + _anchor.x * _size.x, _position.y + _anchor.y * _size.y};
}

// The inverse of Position(): for size 320x50 and anchor (0.5, 0.5), position (160, 25) puts the
// corner at (0, 0).
void BannerAdHelper::SetPosition(Host::Vector2 position) {
    SetPositionTopLeft({position.x - _anchor.x * _size.x, position.y - _anchor.y * _size.y});
}

// Resizes around the anchor point, which keeps its place. Growing the width from 320 to 420 with
// anchor x 0.5 moves the left edge 50 pixels left; with anchor x 0 the corner stays. Native gets
// the new position first, then the new size.
void BannerAdHelper::SetSize(Host::Vector2 size) {
    SetPositionTopLeft({_position.x - (size.x - _size.x) * _anchor.x, _position.y - (size.y - _size.y) * _anchor.y});
    _bridge->Call(_helper.SetSize(), SetSizeRequest{Truncate(size.x), Truncate(size.y)}.ToJson());
    // Stored last because the shift above is computed from the old size.
    _size = size;
}

// ---- DefaultBannerAd --------------------------------------------------------------------------

namespace {

// Ends the pending load, if any, and gives the result its observers are told. An unreadable
// failure still ends the load: a load left pending would block every later one.
std::optional<AdLoadResult> EndLoad(AsyncHelper<bool>& loader, const std::string& network, bool loaded,
                                    const std::optional<NativeFailure>& failure = std::nullopt) {
    // A callback that arrives with no load pending yields no result, so observers are not told of
    // a load nobody asked for.
    if (!loader.IsProcessing()) return std::nullopt;
    loader.Resolve(loaded);
    if (loaded) return AdLoadResult{network, true, 0, std::nullopt};
    // Code -1 with a fixed text stands in when the native failure could not be read.
    return AdLoadResult{network, false, failure ? failure->code : -1,
                        failure ? failure->message : std::string("unreadable native failure")};
}

// Handlers hold the ad's liveness token, so a callback after the ad is gone does nothing.
template <typename Ad, typename Method>
MessageHandler Bind(Ad* ad, std::weak_ptr<void> token, Method method) {
    // The raw pointer is touched only after the token check. The handler's signature is tested at
    // compile time, so OnClicked can ignore the message while OnFailedToLoad receives it.
    return [ad, token = std::move(token), method](const std::string& message) {
        if (token.expired()) return;
        if constexpr (std::is_invocable_v<Method, Ad*, const std::string&>)
            (ad->*method)(message);
        else
            (ad->*method)();
    };
}

}  // namespace

// The parameters are moved from, so the tag helper and the geometry helper are built from the
// members. This relies on the prefix, bridge and ad id being declared before them in the class.
DefaultBannerAd::DefaultBannerAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge,
                                 std::shared_ptr<ILogger> logger, std::function<void()> destroyer,
                                 std::string network, std::string adId, std::pair<int32_t, int32_t> size)
    : _prefix(std::move(prefix)),
      _bridge(std::move(bridge)),
      _destroyer(std::move(destroyer)),
      _logger(std::move(logger)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _messageHelper(_prefix, _adId),
      _helper(_bridge, _messageHelper, size) {
    _logger->Debug(fmt::format("{}: constructor: prefix = {} id = {}", kTag, _prefix, _adId));
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultBannerAd::OnLoaded), _messageHelper.OnLoaded());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultBannerAd::OnFailedToLoad), _messageHelper.OnFailedToLoad());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultBannerAd::OnClicked), _messageHelper.OnClicked());
    _registered = true;
}

// Ends a pending load as false but does not run the destroyer; only Destroy does that.
DefaultBannerAd::~DefaultBannerAd() {
    Deregister();
    _loader.Resolve(false);
}

// The flag makes a second call do nothing, so destruction after Destroy does not ask the bridge to
// remove the same tags again.
void DefaultBannerAd::Deregister() {
    if (!_registered) return;
    _registered = false;
    DeregisterEach(*_bridge, {_messageHelper.OnLoaded(), _messageHelper.OnFailedToLoad(), _messageHelper.OnClicked()});
}

void DefaultBannerAd::Destroy() {
    _logger->Debug(fmt::format("{}: Destroy: prefix = {} id = {}", kTag, _prefix, _adId));
    Deregister();
    _loader.Resolve(false);
    if (_destroyer) _destroyer();
}

Host::Task<bool> DefaultBannerAd::Load() {
    _logger->Debug(fmt::format("{}: Load: prefix = {} id = {} loading = {}", kTag, _prefix, _adId,
                               FlagName(_loader.IsProcessing())));
    // The task is finished later by OnLoaded, OnFailedToLoad or teardown, not by the native call
    // itself.
    return _loader.Process([this] { _helper.Load(); }, {});
}

void DefaultBannerAd::OnLoaded() {
    // Read before EndLoad, which settles the load, so the log shows the state on arrival.
    const bool loading = _loader.IsProcessing();
    _logger->Debug(fmt::format("{}: OnLoaded: prefix = {} id = {} loading = {}", kTag, _prefix, _adId, FlagName(loading)));
    auto token = Token().lock();  // keeps the registry while the task's awaiters run
    if (auto result = EndLoad(_loader, _network, true)) DispatchLoadResult(*result);
    // Sent even when no load was pending; in that case it is the only event observers get.
    DispatchLoaded();
}

void DefaultBannerAd::OnFailedToLoad(const std::string& message) {
    const bool loading = _loader.IsProcessing();
    auto failure = ReadFailure(message, _messageHelper.OnFailedToLoad());
    _logger->Debug(fmt::format("{}: OnFailedToLoad: prefix = {} id = {} loading = {} message = {}", kTag, _prefix,
                               _adId, FlagName(loading), failure ? failure->message : std::string("(unreadable)")));
    if (auto result = EndLoad(_loader, _network, false, failure)) DispatchLoadResult(*result);
}

void DefaultBannerAd::OnClicked() {
    _logger->Debug(fmt::format("{}: OnClicked: prefix = {} id = {}", kTag, _prefix, _adId));
    DispatchClicked();
}

// ---- DefaultFullScreenAd ----------------------------------------------------------------------

DefaultFullScreenAd::DefaultFullScreenAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge,
                                         std::shared_ptr<ILogger> logger,
                                         std::shared_ptr<IAsyncHelper<AdResult>> displayer,
                                         std::function<void()> destroyer, ResultParser resultParser,
                                         std::string network, std::string adId)
    : _prefix(std::move(prefix)),
      _bridge(std::move(bridge)),
      _logger(std::move(logger)),
      _displayer(std::move(displayer)),
      _destroyer(std::move(destroyer)),
      _resultParser(std::move(resultParser)),
      _network(std::move(network)),
      _adId(std::move(adId)),
      _messageHelper(_prefix, _adId) {
    _logger->Debug(fmt::format("{}: constructor: prefix = {} id = {}", kTag, _prefix, _adId));
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultFullScreenAd::OnLoaded), _messageHelper.OnLoaded());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultFullScreenAd::OnFailedToLoad),
                             _messageHelper.OnFailedToLoad());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultFullScreenAd::OnFailedToShow),
                             _messageHelper.OnFailedToShow());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultFullScreenAd::OnClicked), _messageHelper.OnClicked());
    _bridge->RegisterHandler(Bind(this, Token(), &DefaultFullScreenAd::OnClosed), _messageHelper.OnClosed());
    _registered = true;
}

DefaultFullScreenAd::~DefaultFullScreenAd() {
    Deregister();
    _loader.Resolve(false);
    if (*_showing) _displayer->Resolve(AdResult::Failed);
}

void DefaultFullScreenAd::Deregister() {
    if (!_registered) return;
    _registered = false;
    // These must match the tags registered in the constructor: one left out here would keep its
    // handler on the bridge after the ad is gone.
    DeregisterEach(*_bridge,
                   {_messageHelper.OnLoaded(), _messageHelper.OnFailedToLoad(),
                    _messageHelper.OnFailedToShow(), _messageHelper.OnClicked(), _messageHelper.OnClosed()});
}

void DefaultFullScreenAd::Destroy() {
    _logger->Debug(fmt::format("{}: Destroy: prefix = {} id = {}", kTag, _prefix, _adId));
    Deregister();
    // No callback can reach this ad any more: end what it left pending.
    _loader.Resolve(false);
    // The displayer is shared, so it is settled only when the pending show belongs to this ad;
    // another ad's show goes on.
    if (*_showing) _displayer->Resolve(AdResult::Failed);
    if (_destroyer) _destroyer();
}

bool DefaultFullScreenAd::IsLoaded() { return Utils::ToBool(_bridge->Call(_messageHelper.IsLoaded(), "")); }

Host::Task<bool> DefaultFullScreenAd::Load() {
    _logger->Debug(fmt::format("{}: Load: prefix = {} id = {} loading = {}", kTag, _prefix, _adId,
                               FlagName(_loader.IsProcessing())));
    return _loader.Process([this] { _bridge->Call(_messageHelper.Load(), ""); }, {});
}

Host::Task<AdResult> DefaultFullScreenAd::Show() {
    _logger->Debug(fmt::format("{}: Show: prefix = {} id = {} displaying = {}", kTag, _prefix, _adId,
                               FlagName(_displayer->IsProcessing())));
    // Both lambdas hold their own reference to the flag, so the finalizer can clear it even after
    // this ad has been destroyed.
    std::shared_ptr<bool> showing = _showing;
    return _displayer->Process(
        [this, showing] {
            *showing = true;
            // The flag is already set here, so a close or failure delivered during this very call
            // is still recognised as belonging to this ad.
            _bridge->Call(_messageHelper.Show(), "");
        },
        [showing](AdResult) { *showing = false; });
}

void DefaultFullScreenAd::OnLoaded() {
    const bool loading = _loader.IsProcessing();
    _logger->Debug(fmt::format("{}: OnLoaded: prefix = {} id = {} loading = {}", kTag, _prefix, _adId, FlagName(loading)));
    auto token = Token().lock();
    if (auto result = EndLoad(_loader, _network, true)) DispatchLoadResult(*result);
    DispatchLoaded();
}

void DefaultFullScreenAd::OnFailedToLoad(const std::string& message) {
    const bool loading = _loader.IsProcessing();
    auto failure = ReadFailure(message, _messageHelper.OnFailedToLoad());
    _logger->Debug(fmt::format("{}: OnFailedToLoad: prefix = {} id = {} loading = {} message = {}", kTag, _prefix,
                               _adId, FlagName(loading), failure ? failure->message : std::string("(unreadable)")));
    if (auto result = EndLoad(_loader, _network, false, failure)) DispatchLoadResult(*result);
}

void DefaultFullScreenAd::OnFailedToShow(const std::string& message) {
    const bool displaying = _displayer->IsProcessing();
    // Used only for the log and the warning; the outcome does not depend on it.
    auto failure = ReadFailure(message, _messageHelper.OnFailedToShow());
    _logger->Debug(fmt::format("{}: OnFailedToShow: prefix = {} id = {} displaying = {} message = {}", kTag, _prefix,
                               _adId, FlagName(displaying), failure ? failure->message : std::string("(unreadable)")));
    // Readable or not, the show this ad started has failed.
    if (displaying && *_showing) _displayer->Resolve(AdResult::Failed);
}

void DefaultFullScreenAd::OnClicked() {
    _logger->Debug(fmt::format("{}: OnClicked: prefix = {} id = {}", kTag, _prefix, _adId));
    DispatchClicked();
}

void DefaultFullScreenAd::OnClosed(const std::string& message) {
    // Without a parser each close counts as Completed.
    const AdResult result = _resultParser ? _resultParser(message) : AdResult::Completed;
    const bool displaying = _displayer->IsProcessing();
    _logger->Debug(fmt::format("{}: OnClosed: prefix = {} id = {} displaying = {}", kTag, _prefix, _adId,
                               FlagName(displaying)));
    // No show is pending on the shared displayer, for instance because it already timed out, so a
    // late close has nothing to settle.
    if (!displaying) return;
    // Some other ad's show is pending. If A is showing and a stray close for B arrives, B stops
    // here and A's task stays open.
    if (!*_showing) {
        WarnOnce(_messageHelper.OnClosed(), "a close for an ad that is not showing, ignored", message);
        return;
    }
    _displayer->Resolve(result);
}

}  // namespace Plexo::Internal
