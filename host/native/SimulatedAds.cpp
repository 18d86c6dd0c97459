/*
 * Plays several ad networks on a desktop by answering their bridge tags and showing test overlays
 * and banner strips. Creating an ad stores a record under its id and registers tags for it; a load
 * posts a delayed finish that draws the outcome; a show spends a loaded ad on a full-screen
 * overlay whose close button reports the result. Events pass through one emitter, which spells
 * them the way the network's layout wants. The ad records are shared between threads under the
 * core's mutex, which is released before an event is sent, while scene objects belong to the main
 * thread.
 */
#include "host/native/SimulatedAds.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include <fmt/format.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"
#include "host/json/Json.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/scene/Template.h"
#include "host/ui/Selectable.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Host::Native {
namespace {

using Json = Host::Json::OrderedJson;

// ---- Settings ---------------------------------------------------------------------------------

// IRONVALE_SIMULATED_ADS=fill|nofill|fail|mostly picks the outcome of loads for play sessions.
SimulatedAdSettings FromEnvironment() {
    SimulatedAdSettings settings;
    const char* value = std::getenv("IRONVALE_SIMULATED_ADS");
    // Unset and empty both keep the default settings. An unknown word also keeps them but logs a
    // warning with at most 40 characters of the text.
    if (!value || !*value) return settings;
    const std::string fill(value);
    if (fill == "fill") settings.fill = SimulatedAdSettings::Fill::Fill;
    else if (fill == "nofill") settings.fill = SimulatedAdSettings::Fill::NoFill;
    else if (fill == "fail") settings.fill = SimulatedAdSettings::Fill::Fail;
    else if (fill != "mostly")
        Log::Warningf("[native] IRONVALE_SIMULATED_ADS='{}' is not fill, nofill, fail or mostly; mostly used",
                      fill.substr(0, 40));
    return settings;
}

// One mutex guards the settings and the random engine, since a draw changes the engine's state and
// may come from another thread than Configure.
struct SettingsState {
    std::mutex mutex;
    SimulatedAdSettings settings = FromEnvironment();
    std::mt19937 random{static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

SettingsState& Shared() {
    static SettingsState* state = new SettingsState();  // read by the looper thread until it is joined
    return *state;
}

enum class Outcome { Fill, NoFill, Fail };

Outcome DrawOutcome() {
    SettingsState& s = Shared();
    std::lock_guard lock(s.mutex);
    switch (s.settings.fill) {
        case SimulatedAdSettings::Fill::Fill: return Outcome::Fill;
        case SimulatedAdSettings::Fill::NoFill: return Outcome::NoFill;
        case SimulatedAdSettings::Fill::Fail: return Outcome::Fail;
        case SimulatedAdSettings::Fill::Mostly: break;
    }
    // The range includes both ends, so there are ten equally likely numbers: 0 gives no fill, 1 to
    // 9 give a fill. This mode does not produce Fail; that outcome has to be configured.
    return std::uniform_int_distribution<int>(0, 9)(s.random) == 0 ? Outcome::NoFill : Outcome::Fill;
}

// The codes are told apart by the callers here: 0 internal error, 1 no ad loaded, 2 another ad
// showing, 3 no fill, 4 no screen, 5 overlay not built.
std::string FailureJson(int code, const std::string& message) {
    Json json;
    json["code"] = code;
    json["message"] = message;
    return Host::Json::Dump(json);
}

std::string SizeJson(std::pair<int, int> size) {
    Json json;
    json["width"] = size.first;
    json["height"] = size.second;
    return Host::Json::Dump(json);
}

// ---- Overlays (main thread) -------------------------------------------------------------------

constexpr int kOverlayOrder = 30000;

// Starts both lists as empty arrays so that callers can push into them. Two anchor patterns are
// used: (0,0) to (1,1) with zero size fills the parent, and (0.5,0.5) twice gives a box of the
// stated size, offset from the parent's centre.
Json Rect(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 size, Vector2 position) {
    Json node;
    node["name"] = name;
    node["transform"] = {{"type", "RectTransform"},
                         {"anchorMin", {anchorMin.x, anchorMin.y}},
                         {"anchorMax", {anchorMax.x, anchorMax.y}},
                         {"sizeDelta", {size.x, size.y}},
                         {"anchoredPosition", {position.x, position.y}}};
    node["components"] = Json::array();
    node["children"] = Json::array();
    return node;
}

Json ImageComponent(const char* sprite, std::array<float, 4> color) {
    return {{"type", "Image"}, {"sprite", sprite}, {"imageType", "Sliced"}, {"color", color}};
}

Json TextComponent(const std::string& text, int size, const char* style, std::array<float, 4> color) {
    // Text is no raycast target, so a caption lying over the button does not take the press
    // itself.
    return {{"type", "Text"},      {"text", text},           {"fontSize", size},          {"fontStyle", style},
            {"alignment", "MiddleCenter"}, {"color", color}, {"raycastTarget", false}};
}

Json Label(const char* name, const std::string& text, int size, const char* style, std::array<float, 4> color,
           Vector2 sizeDelta, Vector2 position) {
    Json node = Rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, sizeDelta, position);
    node["components"].push_back(TextComponent(text, size, style, color));
    return node;
}

// Goes through text so that overlays take the same path as other templates. Returns null when
// parsing or instantiation yields nothing, which callers must allow for. The object is kept across
// scene loads, so whoever shows it must also destroy it.
GameObject* Build(const std::string& name, const Json& root) {
    auto parsed = Template::Parse(name, Host::Json::Dump(root));
    if (!parsed) return nullptr;
    GameObject* object = Host::Instantiate(*parsed);
    if (object) DontDestroyOnLoad(object);
    return object;
}

/// Counts a full-screen ad down on unscaled frame time and tells the close button what a close
/// gives now.
class AdCountdown final : public Component {
public:
    float remaining = 0;
    bool rewarded = false;

    void Update() override {
        // Clamped at zero, which is what Finished tests for: with 0.01 left, a frame of 0.016
        // seconds ends the ad. Unscaled time keeps the countdown running while the game's time
        // scale is zero.
        if (remaining > 0) remaining = std::max(0.0f, remaining - Time::UnscaledDeltaTime());
        Refresh();
    }
    bool Finished() const { return remaining <= 0; }
    // Finds its texts by path, so the names must match the nodes made in MakeFullScreenOverlay; a
    // path that is not found is skipped. The seconds are rounded up: 4.2 left shows "Ends in 5"
    // and 0.3 shows "Ends in 1", so zero is not shown while the ad still runs.
    void Refresh() {
        auto* root = gameObject()->transform();
        if (auto* t = root->Find("Card/Countdown")) {
            if (auto* text = t->gameObject()->GetComponent<UI::Text>())
                text->SetText(Finished() ? (rewarded ? "Reward earned" : "Ad finished")
                                         : fmt::format("Ends in {}", static_cast<int>(std::ceil(remaining))));
        }
        if (auto* t = root->Find("Card/Close/Label")) {
            if (auto* text = t->gameObject()->GetComponent<UI::Text>())
                text->SetText(!Finished() && rewarded ? "Skip (no reward)" : "Close");
        }
    }
};

/// The full-screen card of an interstitial or rewarded ad. `onClose(finished)` runs once, when the
/// close button is pressed, after the overlay has gone.
GameObject* MakeFullScreenOverlay(const std::string& network, const std::string& kind, const std::string& adId,
                                  bool rewarded, float seconds, std::function<void(bool finished)> onClose) {
    const std::array<float, 4> ink{0.12f, 0.12f, 0.16f, 1}, paper{0.96f, 0.95f, 0.9f, 1};
    Json root = Rect(SimulatedAds::kOverlayName, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    root["components"] = Json::array({{{"type", "Canvas"}, {"sortingOrder", kOverlayOrder}}});
    Json dim = Rect("Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim["components"].push_back(ImageComponent("UI/Square", {0.05f, 0.05f, 0.08f, 0.92f}));
    root["children"].push_back(dim);
    // The card is 460 high, so its top edge lies 230 above the centre. The stripe is 90 high and
    // centred at 185, and 185 + 45 = 230 puts it flush with that edge.
    Json card = Rect("Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 460}, {0, 0});
    card["components"].push_back(ImageComponent("UI/RoundedRect", paper));
    Json stripe = Rect("Stripe", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 90}, {0, 185});
    stripe["components"].push_back(ImageComponent("UI/Square", {0.95f, 0.78f, 0.2f, 1}));
    card["children"].push_back(stripe);
    card["children"].push_back(Label("Title", "Test ad", 54, "Bold", ink, {700, 80}, {0, 185}));
    card["children"].push_back(Label("Network", fmt::format("{} {} (simulated)", network, kind), 30, "Normal", ink,
                                     {700, 50}, {0, 80}));
    card["children"].push_back(Label("AdId", "ad id: " + adId, 22, "Normal", {0.35f, 0.35f, 0.4f, 1}, {700, 40},
                                     {0, 35}));
    card["children"].push_back(Label("Countdown", "", 36, "Bold", {0.2f, 0.45f, 0.75f, 1}, {700, 60}, {0, -40}));
    Json close = Rect("Close", {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 72}, {0, -150});
    close["components"].push_back(ImageComponent("UI/RoundedRect", {0.82f, 0.27f, 0.2f, 1}));
    close["components"].push_back({{"type", "Button"}});
    Json label = Rect("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label["components"].push_back(TextComponent("Close", 30, "Bold", {1, 1, 1, 1}));
    // push_back stores a copy, so a node must be complete before it goes into its parent: label
    // into button, button into card, card into root.
    close["children"].push_back(label);
    card["children"].push_back(close);
    root["children"].push_back(card);

    GameObject* overlay = Build("simulated-ad-overlay", root);
    if (!overlay) return nullptr;
    auto* clock = overlay->AddComponent<AdCountdown>();
    // A zero or negative length gives an ad that is finished from the start, so closing it at once
    // counts as watched.
    clock->remaining = seconds > 0 ? seconds : 0;
    clock->rewarded = rewarded;
    // Fills in the countdown text now, since the template leaves it empty and the first Update is
    // still to come.
    clock->Refresh();
    auto* button = overlay->transform()->Find("Card/Close")->gameObject()->GetComponent<UI::Button>();
    Ref<GameObject> self(overlay);
    Ref<AdCountdown> countdown(clock);
    // Shared rather than captured by value, so copies of the handler see one flag and a second
    // press before the overlay is gone does nothing.
    auto done = std::make_shared<bool>(false);
    button->onClick.Subscribe([self, countdown, done, onClose = std::move(onClose)] {
        if (*done) return;
        *done = true;
        // Asked before Destroy, because the countdown is a component of the overlay being
        // destroyed. A countdown that is already gone counts as unfinished, which means no reward.
        const bool finished = countdown ? countdown->Finished() : false;
        if (self) Destroy(self.Get());
        onClose(finished);
    });
    return overlay;
}

/// A banner strip; placed and shown by Place.
GameObject* MakeBannerStrip(const std::string& network, const std::string& adId) {
    Json root = Rect("", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Set after Rect because the name is put together from the prefix and the ad id, which keeps
    // the banners of different ads apart.
    root["name"] = SimulatedAds::kBannerPrefix + adId;
    // One below the full-screen order, 29999 against 30000, so an interstitial or rewarded overlay
    // covers the banners.
    root["components"] = Json::array({{{"type", "Canvas"}, {"sortingOrder", kOverlayOrder - 1}}});
    // The size is a starting value; Place sets the real one from the ad's record.
    Json strip = Rect("Strip", {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 50}, {0, 0});
    strip["components"].push_back(ImageComponent("UI/Square", {0.95f, 0.78f, 0.2f, 1}));
    Json label = Rect("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Json text = TextComponent(fmt::format("Test ad - {} banner", network), 20, "Bold", {0.12f, 0.12f, 0.16f, 1});
    // Lets the caption shrink to size 8 when the strip is made small.
    text["bestFit"] = true;
    text["minSize"] = 8;
    label["components"].push_back(text);
    strip["children"].push_back(label);
    root["children"].push_back(strip);
    return Build("simulated-ad-banner", root);
}

// ---- One simulated network --------------------------------------------------------------------

enum class Event { Loaded, FailedToLoad, FailedToShow, Closed };

// The state of one ad. `loaded` and `loading` are separate because a loaded banner can be loading
// again. `kind` is also the tag prefix for ads with their own tags, so it must equal the prefix
// those tags were registered with.
struct SimAd {
    std::string id;
    std::string kind;    // the per-ad tag prefix, or "interstitial" / "rewarded"
    bool banner = false;
    bool rewarded = false;
    bool loaded = false;
    bool loading = false;
    // Banners, in native pixels from the top-left corner; placed at the bottom centre until moved.
    bool visible = false;
    bool placed = false;
    float x = 0, y = 0, w = 320, h = 50;
    // Stays empty for full-screen ads and for banners created while no runtime exists.
    Ref<GameObject> strip;
};

SimAd NewAd(std::string id, std::string kind, bool banner, bool rewarded) {
    SimAd ad;
    ad.id = std::move(id);
    ad.kind = std::move(kind);
    ad.banner = banner;
    ad.rewarded = rewarded;
    return ad;
}

/// How a network names its tags and events.
enum class Layout { PerAdTags, IronSource, UnityAds };

// One class plays the different networks, with names, ad kinds and layout passed in as data. What
// delayed work and event handlers need lives in a shared Core, so a posted load can hold a weak
// pointer to it and do nothing once it is gone. Some tag handlers capture `this`, so Detach has to
// run before the plug-in is destroyed.
class SimulatedNetwork final : public NativePlugin {
public:
    struct Kind {
        const char* createVerb;  // "CreateInterstitialAd"
        const char* prefix;      // "AdMobInterstitialAd"
        bool banner;
        bool rewarded;
    };

    SimulatedNetwork(std::string name, std::string bridgePrefix, Layout layout, std::vector<Kind> kinds,
                     std::vector<std::string> plainCalls)
        : core_(std::make_shared<Core>()) {
        core_->name = std::move(name);
        core_->prefix = std::move(bridgePrefix);
        core_->layout = layout;
        kinds_ = std::move(kinds);
        plainCalls_ = std::move(plainCalls);
    }

    void Attach(NativeHost& host) override {
        {
            std::lock_guard lock(core_->mutex);
            // Stored before the tags are registered, because the create and load paths refuse to
            // work without a host.
            core_->host = &host;
        }
        const std::string& p = core_->prefix;
        auto core = core_;
        host.RegisterAsyncCall(p + "Initialize", [core](const std::string&, Reply reply) {
            reply("true");  // the message carries the app key: never logged
            // This layout has no tag for loading a rewarded ad, so the first load starts here;
            // closing a rewarded ad starts the next.
            if (core->layout == Layout::IronSource) Core::Load(core, "rewarded");
        });
        Register(host, p + "GetBannerAdSize", [core](const std::string& m) {
            // Text that is not a number leaves 0, which BannerSize maps to 320 by 50.
            int value = 0;
            try {
                value = std::stoi(m);
            } catch (...) {
            }
            return SizeJson(SimulatedAds::BannerSize(core->name, value));
        });
        Register(host, p + "CreateBannerAd", [this](const std::string& m) { return CreateBanner(m); });
        Register(host, p + "DestroyAd", [this](const std::string& m) { return Core::ToText(DestroyAd(m)); });
        // These calls are accepted and answered with empty text; they change nothing here.
        for (const std::string& call : plainCalls_) Register(host, p + call, [](const std::string&) {
            return std::string();
        });
        if (core_->layout == Layout::PerAdTags) {
            for (const Kind& kind : kinds_) {
                // Banners are skipped because CreateBannerAd is registered above for all layouts,
                // and its message is a JSON request rather than a bare id.
                if (kind.banner) continue;
                Register(host, p + kind.createVerb, [this, kind](const std::string& id) {
                    return Core::ToText(CreateFullScreen(kind, id));
                });
            }
            if (core_->name == "AdMob")
                Register(host, p + "GetEmulatorTestDeviceHash", [](const std::string&) { return std::string("SIMULATED0TEST0DEVICE"); });
            if (core_->name == "FacebookAds")
                Register(host, p + "GetTestDeviceHash", [](const std::string&) { return std::string("simulated-test-device"); });
        } else if (core_->layout == Layout::IronSource) {
            // This layout has one fixed ad per kind, stored under the kind's name. The messages
            // are therefore ignored, and the tags carry no id.
            Register(host, p + "HasInterstitialAd", [core](const std::string&) { return Core::ToText(Core::IsLoaded(core, "interstitial")); });
            Register(host, p + "LoadInterstitialAd", [core](const std::string&) { Core::Load(core, "interstitial"); return std::string(); });
            Register(host, p + "ShowInterstitialAd", [core](const std::string&) { Core::Show(core, "interstitial"); return std::string(); });
            Register(host, p + "HasRewardedAd", [core](const std::string&) { return Core::ToText(Core::IsLoaded(core, "rewarded")); });
            Register(host, p + "ShowRewardedAd", [core](const std::string&) { Core::Show(core, "rewarded"); return std::string(); });
            // Taken after the Register calls, since Register locks the same non-recursive mutex.
            std::lock_guard lock(core_->mutex);
            core_->ads["interstitial"] = NewAd("interstitial", "interstitial", false, false);
            core_->ads["rewarded"] = NewAd("rewarded", "rewarded", false, true);
        } else {
            Register(host, p + "SetDebugModeEnabled", [](const std::string&) { return std::string(); });
            // Rewarded ads have no create call in this layout, so the first query, load or show
            // that names an id makes its record.
            Register(host, p + "HasRewardedAd", [core](const std::string& id) {
                Core::Ensure(core, id);
                return Core::ToText(Core::IsLoaded(core, id));
            });
            host.RegisterAsyncCall(p + "LoadRewardedAd", [core](const std::string& id, Reply reply) {
                Core::Ensure(core, id);
                Core::Load(core, id);
                // Says that the request was taken, not that an ad was filled. The outcome is an
                // event: later for a fresh load, or already sent by now when the ad was loaded
                // before.
                reply("true");
            });
            Register(host, p + "ShowRewardedAd", [core](const std::string& id) {
                Core::Ensure(core, id);
                Core::Show(core, id);
                return std::string();
            });
        }
    }

    // Collects tags and objects under the lock and acts on them after releasing it. Clearing the
    // host stops new loads, creations and events, and a load still waiting finds no record when
    // its time comes. An overlay that is up is destroyed without its close handler running.
    void Detach(NativeHost& host) override {
        std::vector<std::string> tags;
        std::vector<Ref<GameObject>> objects;
        {
            std::lock_guard lock(core_->mutex);
            core_->host = nullptr;
            tags = std::move(registered_);
            // A moved-from vector has an unspecified content, so it is emptied explicitly for a
            // later Attach.
            registered_.clear();
            for (auto& [key, ad] : core_->ads) objects.push_back(ad.strip);
            core_->ads.clear();
            objects.push_back(core_->overlay);
        }
        for (const std::string& tag : tags) host.Unregister(tag);
        // Scene objects are touched only while a runtime exists, and a reference whose object is
        // already gone is skipped.
        if (Runtime::Exists())
            for (auto& object : objects)
                if (object) Destroy(object.Get());
    }

private:
    struct Core {
        // Guards `host` and `ads` here and the plug-in's `registered_`. The name, prefix and
        // layout are set in the constructor and not changed afterwards, so they are read without
        // it.
        std::mutex mutex;
        NativeHost* host = nullptr;
        std::string name, prefix;
        Layout layout = Layout::PerAdTags;
        std::map<std::string, SimAd> ads;  // by ad id (ironSource: by kind)
        Ref<GameObject> overlay;           // main thread

        static std::string ToText(bool flag) { return flag ? "true" : "false"; }

        static void Ensure(const std::shared_ptr<Core>& core, const std::string& id) {
            std::lock_guard lock(core->mutex);
            // An existing record is left alone, so a repeated call does not lose its loaded state.
            if (!core->ads.count(id)) core->ads[id] = NewAd(id, "ad", false, true);
        }

        static bool IsLoaded(const std::shared_ptr<Core>& core, const std::string& id) {
            std::lock_guard lock(core->mutex);
            auto it = core->ads.find(id);
            // An unknown id counts as not loaded.
            return it != core->ads.end() && it->second.loaded;
        }

        // Answers on the native half's own thread after the configured time, as a network does.
        static void Load(const std::shared_ptr<Core>& core, const std::string& id) {
            NativeHost* host;
            {
                std::lock_guard lock(core->mutex);
                auto it = core->ads.find(id);
                // A load for an unknown id or a detached network ends silently, and so does one
                // that overlaps a running load, so two quick calls lead to one outcome.
                if (!core->host || it == core->ads.end() || it->second.loading) return;
                // A full-screen ad that is still unused is reported as loaded at once. A loaded
                // banner goes the long way instead, as a refresh.
                if (it->second.loaded && !it->second.banner) {
                    host = core->host;
                } else {
                    it->second.loading = true;
                    host = core->host;
                    // The weak pointer keeps waiting work from holding the core alive. The ad is
                    // named by id and looked up again later, since its record may be erased in the
                    // meantime.
                    host->Post([weak = std::weak_ptr<Core>(core), id] {
                        if (auto c = weak.lock()) Finish(c, id);
                    }, SimulatedAds::Settings().loadSeconds);
                    return;
                }
            }
            // Sent after the lock is released, because Emit locks the same mutex.
            Emit(core, id, Event::Loaded, "");  // already holds one
        }

        static void Finish(const std::shared_ptr<Core>& core, const std::string& id) {
            const Outcome outcome = DrawOutcome();
            {
                std::lock_guard lock(core->mutex);
                auto it = core->ads.find(id);
                // The ad was destroyed while it was loading, so no event follows.
                if (it == core->ads.end()) return;
                it->second.loading = false;
                // A failed refresh does not take away a banner that was loaded: banner with no
                // fill stays loaded, an interstitial with no fill does not. The failure event is
                // sent in both cases.
                it->second.loaded = outcome == Outcome::Fill || (it->second.banner && it->second.loaded);
            }
            if (outcome == Outcome::Fill)
                Emit(core, id, Event::Loaded, "");
            else if (outcome == Outcome::NoFill)
                Emit(core, id, Event::FailedToLoad, FailureJson(3, "No fill"));
            else
                Emit(core, id, Event::FailedToLoad, FailureJson(0, "Internal error"));
        }

        // Main thread: the show call comes from the framework's main thread.
        static void Show(const std::shared_ptr<Core>& core, const std::string& id) {
            // An empty kind doubles as the mark for "unknown or not loaded", which works because
            // the records made here have a non-empty one. Four refusals can follow, each sent as a
            // FailedToShow event rather than returned.
            std::string kind;
            bool rewarded = false;
            {
                std::lock_guard lock(core->mutex);
                auto it = core->ads.find(id);
                if (it == core->ads.end() || !it->second.loaded) {
                    kind.clear();
                } else {
                    kind = it->second.kind;
                    rewarded = it->second.rewarded;
                }
            }
            if (kind.empty()) return Emit(core, id, Event::FailedToShow, FailureJson(1, "No ad loaded"));
            // One full-screen ad at a time per network. The reference turns empty when the closed
            // overlay is destroyed, which lets the next show through.
            if (core->overlay) return Emit(core, id, Event::FailedToShow, FailureJson(2, "Another ad is showing"));
            if (!Runtime::Exists()) return Emit(core, id, Event::FailedToShow, FailureJson(4, "No screen to show on"));
            {
                std::lock_guard lock(core->mutex);
                // Showing spends the ad, so another show needs another load. The earlier refusals
                // return before this point and leave the ad loaded.
                core->ads[id].loaded = false;
            }
            std::weak_ptr<Core> weak = core;
            GameObject* overlay = MakeFullScreenOverlay(
                core->name, KindName(kind), id, rewarded, SimulatedAds::Settings().countdownSeconds,
                [weak, id, rewarded](bool finished) {
                    // The overlay may outlive the core, and a close then has nobody to report to.
                    auto c = weak.lock();
                    if (!c) return;
                    // A rewarded ad reports "true" when its countdown ran out and "false" when it
                    // was skipped; other ads send an empty message.
                    Emit(c, id, Event::Closed, rewarded ? ToText(finished) : "");
                    if (c->layout == Layout::IronSource && id == "rewarded") Load(c, id);  // videos reload by themselves
                });
            if (!overlay) return Emit(core, id, Event::FailedToShow, FailureJson(5, "The overlay could not be built"));
            core->overlay = Ref<GameObject>(overlay);
        }

        static std::string KindName(const std::string& kind) {
            // The longer name is tested first because it contains "Rewarded" too:
            // "AdMobRewardedInterstitialAd" must give "rewarded interstitial", while
            // "AdMobRewardedAd" falls through to "rewarded ad".
            if (kind.find("RewardedInterstitial") != std::string::npos) return "rewarded interstitial";
            if (kind.find("Rewarded") != std::string::npos || kind == "rewarded") return "rewarded ad";
            if (kind.find("AppOpen") != std::string::npos) return "app-open ad";
            if (kind == "ad") return "video ad";
            return "interstitial";
        }

        // Copies the host and the kind under the lock and sends after releasing it, since the
        // receiver may call back into this network. Without a host the event is dropped.
        static void Emit(const std::shared_ptr<Core>& core, const std::string& id, Event event,
                         const std::string& message) {
            NativeHost* host;
            std::string kind;
            {
                std::lock_guard lock(core->mutex);
                host = core->host;
                auto it = core->ads.find(id);
                kind = it == core->ads.end() ? std::string() : it->second.kind;
            }
            if (!host) return;
            // Indexed by the Event value, so these lists and the two below must keep the order of
            // its enumerators: FailedToShow is 2 and picks "_onFailedToShow_".
            const char* verbs[] = {"_onLoaded_", "_onFailedToLoad_", "_onFailedToShow_", "_onClosed_"};
            const int e = static_cast<int>(event);
            // Banners use tags of their own in all layouts, recognised by "BannerAd" in their
            // prefix. The tag joins prefix, verb and id: a closed AdMob rewarded ad "42" is sent
            // as "AdMobRewardedAd_onClosed_42". An ad whose record is gone has no prefix and sends
            // nothing here.
            if (core->layout == Layout::PerAdTags || kind.find("BannerAd") != std::string::npos) {
                if (!kind.empty()) host->Send(kind + verbs[e] + id, message);
                return;
            }
            if (core->layout == Layout::IronSource) {
                const char* interstitial[] = {"OnInterstitialAdLoaded", "OnInterstitialAdFailedToLoad",
                                              "OnInterstitialAdFailedToShow", "OnInterstitialAdClosed"};
                // The null entry stands for an event this layout does not report for rewarded ads:
                // a failed load.
                const char* rewarded[] = {"OnRewardedAdLoaded", nullptr, "OnRewardedAdFailedToShow",
                                          "OnRewardedAdClosed"};
                const char* verb = id == "rewarded" ? rewarded[e] : interstitial[e];
                if (verb) host->Send(core->prefix + verb, message);
                return;
            }
            // Unity Ads: the events name the ad id.
            Json json;
            switch (event) {
                case Event::Loaded: host->Send(core->prefix + "OnLoaded", id); return;
                case Event::FailedToLoad: return;  // this network reports no load failures
                case Event::FailedToShow: {
                    // The failure arrives as the JSON text made by FailureJson. Its message is
                    // taken out and passed on with the ad id, and its code is left behind; without
                    // a message an empty text is sent.
                    auto failure = Host::Json::TryParse(message);
                    json["ad_id"] = id;
                    json["message"] = failure && failure->contains("message") ? (*failure)["message"] : Json("");
                    host->Send(core->prefix + "OnFailedToShow", Host::Json::Dump(json));
                    return;
                }
                case Event::Closed:
                    json["ad_id"] = id;
                    // Turns the "true" or "false" text of the close handler into a JSON boolean.
                    json["rewarded"] = message == "true";
                    host->Send(core->prefix + "OnClosed", Host::Json::Dump(json));
                    return;
            }
        }
    };

    // Remembers the tag so that Detach can unregister it. Callers must not hold the core's mutex,
    // which is locked here after the host has taken the handler.
    void Register(NativeHost& host, std::string tag, NativeHost::CallHandler handler) {
        host.RegisterCall(tag, std::move(handler));
        std::lock_guard lock(core_->mutex);
        registered_.push_back(std::move(tag));
    }

    std::string BannerPrefix() const {
        for (const Kind& kind : kinds_)
            if (kind.banner) return kind.prefix;
        // Keeps "BannerAd" in the prefix even without a banner kind, since Emit recognises banners
        // by that text.
        return core_->name + "BannerAd";
    }

    // Takes a request such as {"adId":"top","adSize":1}, which on AdMob gives a banner of 320 by
    // 100. The record is stored first, then the strip is built and placed, and the tags come last,
    // so their handlers find a complete ad.
    std::string CreateBanner(const std::string& message) {
        auto request = Host::Json::TryParse(message);
        // The object test comes first because a key lookup on another JSON type throws. A missing
        // key reads as null and then fails the type test.
        if (!request || !request->is_object() || !(*request)["adId"].is_string() ||
            !(*request)["adSize"].is_number_integer()) {
            Log::Warningf("[native] {}: malformed banner request; refused", core_->name);
            return "false";
        }
        const std::string id = (*request)["adId"].get<std::string>();
        const auto size = SimulatedAds::BannerSize(core_->name, (*request)["adSize"].get<int>());
        const std::string prefix = BannerPrefix();
        NativeHost* host;
        {
            std::lock_guard lock(core_->mutex);
            // An id already in use is refused, so a second create cannot replace a living ad.
            if (core_->ads.count(id) || !core_->host) return "false";
            SimAd ad = NewAd(id, prefix, true, false);
            ad.w = static_cast<float>(size.first);
            ad.h = static_cast<float>(size.second);
            core_->ads[id] = ad;
            host = core_->host;
        }
        // The strip is built without the lock and stored under it. With no runtime the banner
        // still loads and sends events, with nothing to see.
        if (Runtime::Exists()) {
            GameObject* strip = MakeBannerStrip(core_->name, id);
            std::lock_guard lock(core_->mutex);
            core_->ads[id].strip = Ref<GameObject>(strip);
        }
        // A new banner is not visible yet, so this also hides the strip until a _setVisible_ call
        // with "true".
        Place(id);
        auto core = core_;
        const std::string tagBase = prefix;
        Register(*host, tagBase + "_isLoaded_" + id, [core, id](const std::string&) { return Core::ToText(Core::IsLoaded(core, id)); });
        Register(*host, tagBase + "_load_" + id, [core, id](const std::string&) { Core::Load(core, id); return std::string(); });
        Register(*host, tagBase + "_setVisible_" + id, [this, id](const std::string& m) {
            Update(id, [&](SimAd& ad) { ad.visible = m == "true"; });
            return std::string();
        });
        Register(*host, tagBase + "_setPosition_" + id, [this, id](const std::string& m) {
            auto p = Host::Json::TryParse(m);
            // A malformed position is ignored and the old one stays.
            if (!p || !p->is_object() || !(*p)["x"].is_number_integer() || !(*p)["y"].is_number_integer()) return std::string();
            // Once `placed` is set, Place uses these coordinates instead of working out the bottom
            // centre.
            Update(id, [&](SimAd& ad) { ad.x = (*p)["x"].get<float>(); ad.y = (*p)["y"].get<float>(); ad.placed = true; });
            return std::string();
        });
        Register(*host, tagBase + "_setSize_" + id, [this, id](const std::string& m) {
            auto s = Host::Json::TryParse(m);
            if (!s || !s->is_object() || !(*s)["width"].is_number_integer() || !(*s)["height"].is_number_integer()) return std::string();
            // `placed` is left as it was, so a banner that has not been moved is centred again for
            // its new size.
            Update(id, [&](SimAd& ad) { ad.w = (*s)["width"].get<float>(); ad.h = (*s)["height"].get<float>(); });
            return std::string();
        });
        return "true";
    }

    // The message is the bare ad id. The record goes into the map before the tags are registered,
    // so a load that comes right after finds it; a used id or a missing host gives false.
    bool CreateFullScreen(const Kind& kind, const std::string& id) {
        NativeHost* host;
        {
            std::lock_guard lock(core_->mutex);
            if (core_->ads.count(id) || !core_->host) return false;
            core_->ads[id] = NewAd(id, kind.prefix, false, kind.rewarded);
            host = core_->host;
        }
        auto core = core_;
        const std::string base = kind.prefix;
        Register(*host, base + "_isLoaded_" + id, [core, id](const std::string&) { return Core::ToText(Core::IsLoaded(core, id)); });
        Register(*host, base + "_load_" + id, [core, id](const std::string&) { Core::Load(core, id); return std::string(); });
        Register(*host, base + "_show_" + id, [core, id](const std::string&) { Core::Show(core, id); return std::string(); });
        return true;
    }

    bool DestroyAd(const std::string& id) {
        NativeHost* host;
        SimAd ad;
        {
            std::lock_guard lock(core_->mutex);
            auto it = core_->ads.find(id);
            if (it == core_->ads.end() || !core_->host) return false;
            // Copied because the kind and the strip are still needed after the record is erased.
            ad = it->second;
            core_->ads.erase(it);
            host = core_->host;
        }
        // The list joins both sets of per-ad tags: a banner has the first two and the three
        // setters, a full-screen ad has the first three.
        for (const char* verb : {"_isLoaded_", "_load_", "_show_", "_setVisible_", "_setPosition_", "_setSize_"})
            host->Unregister(ad.kind + verb + id);
        if (ad.strip && Runtime::Exists()) Destroy(ad.strip.Get());
        return true;
    }

    // Runs `change` under the core's mutex, so it must not call anything that locks it again.
    // Place locks for itself and therefore follows after the release.
    void Update(const std::string& id, const std::function<void(SimAd&)>& change) {
        {
            std::lock_guard lock(core_->mutex);
            auto it = core_->ads.find(id);
            if (it == core_->ads.end()) return;
            change(it->second);
        }
        Place(id);
    }

    // Main thread. The strip shows while the banner is visible; the loaded state decides only
    // what it says, so a visible banner is never an empty hole.
    void Place(const std::string& id) {
        // Works on a copy, so the lock is not held during the calls into the scene.
        SimAd ad;
        {
            std::lock_guard lock(core_->mutex);
            auto it = core_->ads.find(id);
            if (it == core_->ads.end()) return;
            ad = it->second;
        }
        if (!ad.strip) return;
        const DisplayInfo display = DesktopNativeHalf::Display();
        const float width = static_cast<float>(display.width), height = static_cast<float>(display.height);
        // Native pixels count from the top-left corner. On a 1280 by 720 display an unmoved 320 by
        // 50 banner gets x = (1280 - 320) / 2 = 480 and y = 720 - 50 = 670.
        const float x = ad.placed ? ad.x : (width - ad.w) / 2, y = ad.placed ? ad.y : height - ad.h;
        Transform* strip = ad.strip->transform()->Find("Strip");
        if (!strip) return;
        // A hidden strip is still sized and positioned below, so it appears in the right place
        // when it is shown.
        strip->gameObject()->SetActive(ad.visible);
        if (auto* rect = dynamic_cast<UI::RectTransform*>(strip)) {
            rect->SetSizeDelta({ad.w, ad.h});
            // Converts the top-left corner to the strip's centre measured from the screen's
            // centre, with y pointing up. In the example above: 480 + 160 - 640 = 0 and 360 - (670
            // + 25) = -335, so the lower edge sits at -360, the bottom of the screen.
            rect->SetAnchoredPosition({x + ad.w / 2 - width / 2, height / 2 - (y + ad.h / 2)});
        }
    }

    std::shared_ptr<Core> core_;
    std::vector<Kind> kinds_;
    std::vector<std::string> plainCalls_;
    std::vector<std::string> registered_;
};

}  // namespace

// A seed other than zero restarts the random sequence, which makes the outcomes repeatable; zero
// lets the present sequence run on. Loads already waiting keep their delay but use the new fill
// mode, because the outcome is drawn when they finish.
void SimulatedAds::Configure(SimulatedAdSettings settings) {
    SettingsState& s = Shared();
    std::lock_guard lock(s.mutex);
    s.settings = settings;
    if (settings.seed != 0) s.random.seed(settings.seed);
}

// Returns a copy, so callers read one consistent set without holding the lock.
SimulatedAdSettings SimulatedAds::Settings() {
    SettingsState& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.settings;
}

// Sizes are width, then height. The same number means different sizes per network: 2 is 728 by 90
// for AdMob, 320 by 480 for FacebookAds and 300 by 250 for IronSource. Unlisted numbers and other
// networks, UnityAds among them, get 320 by 50.
std::pair<int, int> SimulatedAds::BannerSize(const std::string& network, int value) {
    if (network == "AdMob") {
        switch (value) {
            case 1: return {320, 100};
            case 2: return {728, 90};
            case 3: return {300, 250};
            default: return {320, 50};
        }
    }
    if (network == "FacebookAds") {
        switch (value) {
            case 1: return {320, 90};
            case 2: return {320, 480};
            case 3: return {300, 250};
            default: return {320, 50};
        }
    }
    if (network == "IronSource") {
        switch (value) {
            case 1: return {320, 90};
            case 2: return {300, 250};
            default: return {320, 50};
        }
    }
    return {320, 50};
}

std::unique_ptr<NativePlugin> MakeAdMobPlugin() {
    // A kind's first text is appended to the bridge prefix to form the create tag, such as
    // "AdMobBridgeCreateRewardedAd"; its second starts the ad's own tags. The two flags are banner
    // and rewarded.
    return std::make_unique<SimulatedNetwork>(
        "AdMob", "AdMobBridge", Layout::PerAdTags,
        std::vector<SimulatedNetwork::Kind>{{"CreateBannerAd", "AdMobBannerAd", true, false},
                                            {"CreateAppOpenAd", "AdMobAppOpenAd", false, false},
                                            {"CreateInterstitialAd", "AdMobInterstitialAd", false, false},
                                            {"CreateRewardedInterstitialAd", "AdMobRewardedInterstitialAd", false, true},
                                            {"CreateRewardedAd", "AdMobRewardedAd", false, true}},
        std::vector<std::string>{"AddTestDevice", "OpenTestSuite"});
}

std::unique_ptr<NativePlugin> MakeFacebookAdsPlugin() {
    // The ads' own tags begin with "Facebook", not with the network's name "FacebookAds", so the
    // prefixes are spelled out in full.
    return std::make_unique<SimulatedNetwork>(
        "FacebookAds", "FacebookAdsBridge", Layout::PerAdTags,
        std::vector<SimulatedNetwork::Kind>{{"CreateBannerAd", "FacebookBannerAd", true, false},
                                            {"CreateInterstitialAd", "FacebookInterstitialAd", false, false},
                                            {"CreateRewardedAd", "FacebookRewardedAd", false, true}},
        std::vector<std::string>{"AddTestDevice", "ClearTestDevices"});
}

std::unique_ptr<NativePlugin> MakeIronSourcePlugin() {
    // Lists the banner alone, because Attach makes the interstitial and the rewarded ad for this
    // layout itself.
    return std::make_unique<SimulatedNetwork>(
        "IronSource", "IronSourceBridge", Layout::IronSource,
        std::vector<SimulatedNetwork::Kind>{{"CreateBannerAd", "IronSourceBannerAd", true, false}},
        std::vector<std::string>{});
}

std::unique_ptr<NativePlugin> MakeUnityAdsPlugin() {
    // The banner kind supplies the tag prefix here; rewarded ads get their records when an id is
    // first used.
    return std::make_unique<SimulatedNetwork>(
        "UnityAds", "UnityAdsBridge", Layout::UnityAds,
        std::vector<SimulatedNetwork::Kind>{{"CreateBannerAd", "UnityBannerAd", true, false}},
        std::vector<std::string>{});
}

}  // namespace Host::Native
