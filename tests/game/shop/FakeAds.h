#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/manager/AdsContoller.h"

namespace Ironvale::Testing {

/// An ads facade whose rewarded ads end as told: granted, closed early or not available.
class FakeAds final : public Manager::AdsContoller {
public:
    enum class Outcome { Granted, ClosedEarly, NoVideo };

    void ShowRewardedAd(Host::UI::Canvas*, const std::string& category, Callback noVideo, Callback reward,
                        Callback closed) override {
        categories.push_back(category);
        const Callback& run = outcome == Outcome::Granted ? reward : outcome == Outcome::ClosedEarly ? closed : noVideo;
        if (run) run();
    }

    Outcome outcome = Outcome::Granted;
    std::vector<std::string> categories;
};

/// Installs a FakeAds for the life of the object.
class ScopedFakeAds {
public:
    ScopedFakeAds() : ads(std::make_shared<FakeAds>()) { previous = Manager::AdsContoller::SetInstance(ads); }
    ~ScopedFakeAds() { Manager::AdsContoller::SetInstance(previous); }
    FakeAds* operator->() const { return ads.get(); }

private:
    std::shared_ptr<FakeAds> ads;
    std::shared_ptr<Manager::AdsContoller> previous;
};

}  // namespace Ironvale::Testing
