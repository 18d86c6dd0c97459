#pragma once

#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/scene/Fields.h"

namespace Engine::Manager {
class ILevelView;
}

namespace Engine::Components {

/// The charge sound: starts at full volume when the player orders the attack and fades out over
/// `m_Delay` seconds on defend or retreat, stopping when silent. Fades always move at the full
/// volume's rate. Runs every frame on the scaled frame time.
class ChargeSpeaker : public Host::Component {
public:
    static void Reflect(Host::Fields<ChargeSpeaker>& fields);

    float VolumeTowards() const { return m_VolumeTowards; }
    void SetVolumeTowards(float value) { VolumeInterpolation(value, m_Delay); }
    void VolumeInterpolation(float towards, float delay);

    void OnAttack();
    void OnDefenseOrRetreat();
    float FullVolume() const { return m_Volume; }
    Host::Audio::AudioSource* Audio() const { return m_Audio.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    Host::Ref<Manager::ILevelView> m_LevelView;
    Host::Ref<Host::Audio::AudioSource> m_Audio;
    float m_Delay = 2;
    float m_Volume = 1;
    float m_VolumeTowards = 0;
    float m_Damping = 0;
};

}  // namespace Engine::Components
