#pragma once

#include <string>

#include "host/core/Event.h"
#include "host/ui/Graphic.h"

/// The loading overlay's animated emblem, drawn as vector shapes: a shield in the colours of a
/// skin (one per empire: "Level0" the basic army, "lama0", "viking0", "japan0", "egypt0",
/// "mongolia0") behind two swords. Its one clip, "Loading", swings the swords apart and crosses
/// them again over 1.2 s; the clip plays on track 0 on unscaled time and reports its end through
/// Complete. Main thread only.
class LoadingSkeleton : public Host::UI::Graphic {
public:
    static constexpr const char* kLoadingClip = "Loading";
    static constexpr float kClipSeconds = 1.2f;

    static void Reflect(Host::Fields<LoadingSkeleton>& f);

    /// The skin by name; an unknown name keeps the current one (logged).
    void SetSkin(const std::string& skin);
    const std::string& Skin() const { return skin_; }
    /// Plays `clip` on track 0 from its start; only "Loading" exists (another name is logged and
    /// reports nothing).
    void SetAnimation(int track, const std::string& clip, bool loop);
    bool IsPlaying() const { return playing_; }
    float ClipTime() const { return time_; }

    /// Raised with the clip's name each time a play of it ends.
    Host::Event<const std::string&> Complete;

protected:
    void Update() override;
    void DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) override;

private:
    std::string skin_ = "Level0";
    bool playing_ = false;
    bool loop_ = false;
    float time_ = 0;
};
