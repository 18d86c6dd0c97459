// libFuzzer target for the ads configuration reader, which reads remote configuration.
//
// Build: cmake --preset fuzz && cmake --build --preset fuzz -- -j6 ads_config_fuzz
// Run:   build/fuzz/tests/fuzz/ads_config_fuzz tests/fuzz/corpus/ads_config -max_total_time=60
//
// Any text must either be refused with the reader's or the configuration's own error, or give a
// configuration whose every format builds; and the manager built from it must always come up.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "Runtime/Ads/AdsConfig.h"
#include "Runtime/Ads/DefaultAdsManager.h"
#include "Runtime/Services/Platform.h"
#include "host/core/Log.h"

namespace {

using namespace Plexo;

constexpr AdFormat kFormats[] = {AdFormat::Banner,
                                 AdFormat::Rectangle,
                                 AdFormat::AppOpen,
                                 AdFormat::Interstitial,
                                 AdFormat::RewardedInterstitial,
                                 AdFormat::Rewarded,
                                 AdFormat::Null};

bool Setup() {
    Host::Log::SetConsoleEnabled(false);
    Platform::SetImpl(std::make_unique<Internal::PlatformImplEditor>());  // the generic banner reads the view
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Internal::AdsConfig> config;
    try {
        config = Internal::AdsConfig::Parse(text);
    } catch (const Host::Json::ParseError&) {
    } catch (const Internal::AdsConfigError&) {
    }
    if (config) {
        // No network is started, so every network ad is a null one: the chains are built in full
        // and must never throw.
        for (AdFormat format : kFormats) {
            std::shared_ptr<IAd> ad = config->CreateAd(format);
            if (!ad) std::abort();
            ad->Destroy();
        }
    }
    // The manager never refuses: a refused text becomes an empty configuration.
    DefaultAdsManager manager(text);
    if (!manager.InterstitialAd() || !manager.BannerAd()) std::abort();
    return 0;
}
