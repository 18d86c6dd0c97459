#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Runtime/Ads/AdObservers.h"
#include "Runtime/Ads/AsyncHelper.h"
#include "Runtime/Services/Logger.h"
#include "Runtime/Services/MessageBridge.h"

namespace Plexo::Internal {

/// The per-ad tags: prefix + verb + ad id.
class MessageHelper {
public:
    MessageHelper(std::string prefix, std::string adId) : _prefix(std::move(prefix)), _adId(std::move(adId)) {}

    std::string IsLoaded() const { return Tag("_isLoaded_"); }
    std::string Load() const { return Tag("_load_"); }
    std::string Show() const { return Tag("_show_"); }
    std::string SetVisible() const { return Tag("_setVisible_"); }
    std::string SetPosition() const { return Tag("_setPosition_"); }
    std::string SetSize() const { return Tag("_setSize_"); }
    std::string OnLoaded() const { return Tag("_onLoaded_"); }
    std::string OnFailedToLoad() const { return Tag("_onFailedToLoad_"); }
    std::string OnFailedToShow() const { return Tag("_onFailedToShow_"); }
    std::string OnClicked() const { return Tag("_onClicked_"); }
    std::string OnClosed() const { return Tag("_onClosed_"); }

private:
    std::string Tag(std::string_view verb) const { return _prefix + std::string(verb) + _adId; }

    std::string _prefix;
    std::string _adId;
};

/// What a native load or show failure carries.
struct NativeFailure {
    int32_t code = 0;
    std::string message;
};

/// Native answers are outside data. These readers never throw: a text that is not the expected
/// JSON gives nothing, and one warning per `source` and reason goes to the log.
std::optional<NativeFailure> ReadFailure(std::string_view text, std::string_view source);
/// Writes each distinct (source, reason) pair once; `detail` is logged but does not make a pair
/// new. Values are cut to a few hundred characters.
void WarnOnce(std::string_view source, std::string_view reason, std::string_view text, std::string_view detail = {});
/// Lets every pair be written once more (tests).
void ForgetWarnings();
/// Removes each tag's handler; a tag the bridge refuses is logged, and the rest still go.
void DeregisterEach(IMessageBridge& bridge, std::initializer_list<std::string> tags);
/// The bridge's asynchronous answer to `tag` read as a flag: true only for "true".
Host::Task<bool> AskFlag(std::shared_ptr<IMessageBridge> bridge, std::string tag, std::string message);

/// A banner's visibility, anchor, top-left position and size; every change is one native call.
/// Positions are native screen pixels from the top-left corner, y down.
class BannerAdHelper {
public:
    BannerAdHelper(std::shared_ptr<IMessageBridge> bridge, MessageHelper helper, std::pair<int32_t, int32_t> size);

    bool IsLoaded();
    void Load();
    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible);
    void SetPositionTopLeft(Host::Vector2 position);
    Host::Vector2 Anchor() const { return _anchor; }
    void SetAnchor(Host::Vector2 anchor);
    Host::Vector2 Position() const;
    void SetPosition(Host::Vector2 position);
    Host::Vector2 Size() const { return _size; }
    void SetSize(Host::Vector2 size);

private:
    std::shared_ptr<IMessageBridge> _bridge;
    MessageHelper _helper;
    bool _visible = false;
    Host::Vector2 _anchor{0, 0};
    Host::Vector2 _position{0, 0};
    Host::Vector2 _size{0, 0};
};

/// The framework side of one native banner. Registers its three callback tags at construction and
/// removes them at Destroy (or destruction). A load pending when it is destroyed ends false.
class DefaultBannerAd final : public AdObservers, public virtual IBannerAd {
public:
    static constexpr const char* kTag = "DefaultBannerAd";

    DefaultBannerAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                    std::function<void()> destroyer, std::string network, std::string adId,
                    std::pair<int32_t, int32_t> size);
    ~DefaultBannerAd() override;

    void Destroy() override;
    bool IsLoaded() override { return _helper.IsLoaded(); }
    Host::Task<bool> Load() override;

    bool IsVisible() override { return _helper.IsVisible(); }
    void SetVisible(bool visible) override { _helper.SetVisible(visible); }
    Host::Vector2 Anchor() override { return _helper.Anchor(); }
    void SetAnchor(Host::Vector2 anchor) override { _helper.SetAnchor(anchor); }
    Host::Vector2 Position() override { return _helper.Position(); }
    void SetPosition(Host::Vector2 position) override { _helper.SetPosition(position); }
    Host::Vector2 Size() override { return _helper.Size(); }
    void SetSize(Host::Vector2 size) override { _helper.SetSize(size); }

private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnClicked();
    void Deregister();

    std::string _prefix;
    std::shared_ptr<IMessageBridge> _bridge;
    std::function<void()> _destroyer;
    std::shared_ptr<ILogger> _logger;
    std::string _network;
    std::string _adId;
    MessageHelper _messageHelper;
    BannerAdHelper _helper;
    AsyncHelper<bool> _loader;
    bool _registered = false;
};

/// The framework side of one native full-screen ad. Shows run through the shared displayer; a close
/// or show failure settles the pending show only when this ad started it (a stray close of another
/// ad must not end, let alone reward, someone else's show). A close text goes through the plug-in's
/// result parser; a show failure, whatever its text, ends the show as Failed.
class DefaultFullScreenAd final : public AdObservers, public virtual IFullScreenAd {
public:
    static constexpr const char* kTag = "DefaultFullScreenAd";
    using ResultParser = std::function<AdResult(const std::string& closeText)>;

    DefaultFullScreenAd(std::string prefix, std::shared_ptr<IMessageBridge> bridge, std::shared_ptr<ILogger> logger,
                        std::shared_ptr<IAsyncHelper<AdResult>> displayer, std::function<void()> destroyer,
                        ResultParser resultParser, std::string network, std::string adId);
    ~DefaultFullScreenAd() override;

    Host::Task<AdResult> Show() override;
    void Destroy() override;
    bool IsLoaded() override;
    Host::Task<bool> Load() override;

    /// This ad's show is the one pending on the displayer.
    bool IsShowing() const { return *_showing; }

private:
    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    void OnFailedToShow(const std::string& message);
    void OnClicked();
    void OnClosed(const std::string& message);
    void Deregister();

    std::string _prefix;
    std::shared_ptr<IMessageBridge> _bridge;
    std::shared_ptr<ILogger> _logger;
    std::shared_ptr<IAsyncHelper<AdResult>> _displayer;
    std::function<void()> _destroyer;
    ResultParser _resultParser;
    std::string _network;
    std::string _adId;
    MessageHelper _messageHelper;
    AsyncHelper<bool> _loader;
    // Shared with the displayer's finalizer, which clears it however the show ends (time-out included).
    std::shared_ptr<bool> _showing = std::make_shared<bool>(false);
    bool _registered = false;
};

/// "True" / "False", as the proxies' debug lines print flags.
inline const char* FlagName(bool flag) { return flag ? "True" : "False"; }

}  // namespace Plexo::Internal
