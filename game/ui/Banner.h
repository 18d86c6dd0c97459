#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/render/Sprite.h"
#include "host/scene/Fields.h"
#include "host/ui/Image.h"

/// A local cross-promotion banner on a banner placeholder, shown where no ad banner is: one of the
/// template's pictures chosen at random, and a press opens the store page of that picture's app.
class Banner : public Host::Component {
public:
    static void Reflect(Host::Fields<Banner>& f);

    /// The promoted apps, in the order of the pictures.
    static constexpr std::array<const char*, 3> Links = {"com.vantorel.quarrytin", "com.vantorel.harborlightduelrank",
                                                         "us.tarvik0.emberfieldhatch"};
    /// A store page is this followed by the app id.
    static constexpr const char* kStoreLinkPrefix = "https://ironvale.example/store/apps?id=";
    /// The pictures drawn for the three apps, by sprite path (registered when a banner wakes).
    static constexpr std::array<const char*, 3> kPictures = {"Promo/Quarrytin", "Promo/HarborlightDuelRank",
                                                             "Promo/EmberfieldHatch"};

    /// Picks one of the pictures at random and keeps its app id; nothing without pictures.
    void Init();
    /// Opens the chosen app's store page; nothing while none is chosen.
    void OnBannerClicked();
    const std::string& Url() const { return _url; }

    /// Makes the three pictures answer to their paths.
    static void RegisterPictures();

    Host::Ref<Host::UI::Image> banner;
    std::vector<Host::Render::SpriteRef> mockSprites;

protected:
    void Awake() override;
    void Start() override { Init(); }

private:
    std::string _url;
};
