// libFuzzer target for the ad networks' native answers: failure records, banner sizes, close
// texts and the id-naming events, delivered to live plug-ins with a show or load pending.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target ad_native_fuzz
//   ./build/fuzz/tests/fuzz/ad_native_fuzz tests/fuzz/corpus/ad_native -max_total_time=60
//
// The first byte picks the scenario, the rest is the native text. No input may crash, leave the
// show it answers pending (the game would wait for good), or reward a show it does not say was
// watched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Runtime/Ads/NativeAds.h"
#include "Runtime/Ads/NativeRecords.h"
#include "Runtime/Plugins/IronSourcePlugin.h"
#include "Runtime/Plugins/TableAdPlugins.h"
#include "Runtime/Plugins/UnityAdsPlugin.h"
#include "host/core/Log.h"
#include "host/json/Json.h"

namespace {

using namespace Plexo;
using namespace Plexo::Internal;

/// The native half: every create and query succeeds, except the banner size, which is the input.
class Native final : public IMessageBridgeImpl {
public:
    // Tags are matched by substring, so a size query is caught whatever surrounds that name in its
    // tag.
    std::string Call(const std::string& tag, const std::string&) override {
        if (tag.find("GetBannerAdSize") != std::string::npos) return sizeAnswer;
        return "true";
    }
    std::string sizeAnswer;
};

// Reads the close text independently of the plug-in, to judge its verdict in scenario 5. Only a
// JSON boolean counts: {"ad_id":"u","rewarded":true} is watched, while "rewarded":"true" or
// another id is not.
bool Watched(const std::string& text) {
    auto json = Host::Json::TryParse(text);
    if (!json || !json->is_object()) return false;
    auto rewarded = json->find("rewarded");
    auto id = json->find("ad_id");
    return rewarded != json->end() && rewarded->is_boolean() && rewarded->get<bool>() && id != json->end() &&
           id->is_string() && id->get<std::string>() == "u";
}

// Aborting makes libFuzzer keep the input as a crash, and unlike an exception it can't be
// swallowed by the catch around the scenarios.
void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so the console is silenced on the first input
    // only.
    static const bool quiet = [] {
        Host::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    // The remainder maps every byte to a scenario: 9 picks case 1. The text is built with its
    // length, so zero bytes inside it survive.
    const int scenario = data[0] % 8;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto impl = std::make_unique<Native>();
    // The bridge takes ownership of the native half; this raw pointer stays usable only while the
    // bridge holds it. The answer is set before any banner can ask for its size.
    Native* native = impl.get();
    native->sizeAnswer = text;
    auto bridge = std::make_shared<MessageBridge>(std::move(impl));
    auto logger = std::make_shared<Logger>("Plexo");
    logger->SetLogLevel(LogLevel::Error);
    auto displayer = MediationManager::Instance().AdDisplayer();
    auto admob = std::make_shared<AdMob>(bridge, logger, [] {});
    auto ironSource = std::make_shared<IronSource>(bridge, logger, [] {});
    auto unity = std::make_shared<UnityAds>(bridge, logger, [] {});

    // The results are ignored, since here only a crash or an escaping exception counts as failure.
    // These calls stand outside the try block, where an exception ends the process as well.
    ReadFailure(text, "fuzz");
    GetBannerAdSizeResponse::FromJson(text, "fuzz");
    SetPositionTopLeftRequest::FromJson(text, "fuzz");
    SetSizeRequest::FromJson(text, "fuzz");
    CreateBannerAdRequest::FromJson(text, "fuzz");
    bridge->CallCpp("UnityAdsBridgeOnLoaded", text);

    // Starts a load and then, if a tag is given, delivers the loaded event that answers it. An
    // empty tag sends no event, and the scenario goes from Load straight to Show.
    auto loaded = [&](std::shared_ptr<IFullScreenAd> ad, const std::string& loadedTag) {
        ad->Load();
        if (!loadedTag.empty()) bridge->CallCpp(loadedTag, "");
        return ad;
    };
    try {
        switch (scenario) {
            case 0: {
                auto ad = loaded(admob->CreateInterstitialAd("i"), "AdMobInterstitialAd_onLoaded_i");
                auto show = ad->Show();
                bridge->CallCpp("AdMobInterstitialAd_onClosed_i", text);
                // Closing an interstitial completes the show whatever the text says; no reward
                // depends on it.
                Check(show.IsCompleted() && show.Result() == AdResult::Completed);
                break;
            }
            case 1: {
                auto ad = loaded(admob->CreateRewardedAd("r"), "AdMobRewardedAd_onLoaded_r");
                auto show = ad->Show();
                bridge->CallCpp("AdMobRewardedAd_onFailedToShow_r", text);
                Check(show.IsCompleted() && show.Result() == AdResult::Failed);
                break;
            }
            case 2: {
                auto ad = admob->CreateRewardedAd("r");
                // The load is kept here instead of going through the helper, because the pending
                // load itself is what the failure text must answer.
                auto load = ad->Load();
                bridge->CallCpp("AdMobRewardedAd_onFailedToLoad_r", text);
                Check(load.IsCompleted() && !load.Result());
                break;
            }
            case 3: {
                auto ad = loaded(ironSource->CreateInterstitialAd("i"), "IronSourceBridgeOnInterstitialAdLoaded");
                auto show = ad->Show();
                bridge->CallCpp("IronSourceBridgeOnInterstitialAdFailedToShow", text);
                Check(show.IsCompleted() && show.Result() == AdResult::Failed);
                break;
            }
            case 4: {
                auto ad = loaded(ironSource->CreateRewardedAd("r"), "");
                auto show = ad->Show();
                bridge->CallCpp("IronSourceBridgeOnRewardedAdClosed", text);
                // The reward must match in both directions: exactly "true" gives Completed, and
                // anything else, such as "True" or "true" with a trailing space, must not.
                Check(show.IsCompleted() && (show.Result() == AdResult::Completed) == (text == "true"));
                break;
            }
            case 5: {
                auto ad = loaded(unity->CreateRewardedAd("u"), "");
                auto show = ad->Show();
                bridge->CallCpp("UnityAdsBridgeOnClosed", text);
                // The show must end even when the text is malformed or names another ad. The
                // reward is checked one way only: Completed requires a watched record, but a
                // watched record isn't required to give Completed.
                Check(show.IsCompleted());
                if (show.Result() == AdResult::Completed) Check(Watched(text));
                break;
            }
            case 6: {
                auto ad = loaded(unity->CreateInterstitialAd("u"), "");
                auto show = ad->Show();
                bridge->CallCpp("UnityAdsBridgeOnFailedToShow", text);
                Check(show.IsCompleted() && show.Result() == AdResult::Failed);
                break;
            }
            case 7: {
                auto banner = admob->CreateBannerAd("b", AdMobBannerAdSize::Normal);
                // The input reaches this size through sizeAnswer, so garbage or negative numbers
                // must not come out as a negative width or height.
                if (banner) Check(banner->Size().x >= 0 && banner->Size().y >= 0);
                auto ad = ironSource->CreateInterstitialAd("i");
                auto load = ad->Load();
                bridge->CallCpp("IronSourceBridgeOnInterstitialAdFailedToLoad", text);
                Check(load.IsCompleted() && !load.Result());
                break;
            }
        }
    } catch (const std::exception&) {
        std::abort();  // handlers must not throw on any native text
    }
    // The displayer comes from the shared mediation manager rather than from this run's objects,
    // so a show left in progress here could carry over into the next input.
    Check(!displayer->IsProcessing());
    admob->Destroy();
    ironSource->Destroy();
    unity->Destroy();
    return 0;
}
