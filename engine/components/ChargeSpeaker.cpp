/*
 * Starts the source at full volume on an attack order, if it is silent and sound effects are on.
 * Defend and retreat only set a target of zero and a rate; Update then moves the volume frame by
 * frame and stops the source once it is silent.
 */
#include "engine/components/ChargeSpeaker.h"

#include <cmath>

#include "engine/manager/IBattleSettings.h"
#include "engine/manager/ILevelView.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void ChargeSpeaker::Reflect(Host::Fields<ChargeSpeaker>& f) {
    f.Field("m_LevelView", &ChargeSpeaker::m_LevelView)
        .Field("m_Audio", &ChargeSpeaker::m_Audio)
        .Field("m_Delay", &ChargeSpeaker::m_Delay);
}

void ChargeSpeaker::Awake() {
    // Read before any fade touches the source, as this is the reference for the starting level and
    // the fade rate.
    if (auto* audio = m_Audio.Get()) m_Volume = audio->volume();
    auto* view = m_LevelView.Get();
    if (!view) return;
    Host::Ref<ChargeSpeaker> self(this);
    view->EventAttack.Subscribe(self, [self] {
        if (auto* s = self.Get()) s->OnAttack();
    });
    for (auto* event : {&view->EventDefense, &view->EventRetreat})
        event->Subscribe(self, [self] {
            if (auto* s = self.Get()) s->OnDefenseOrRetreat();
        });
}

void ChargeSpeaker::VolumeInterpolation(float towards, float delay) {
    // A full volume of 0.8 faded to 0 over 2 seconds gives a rate of 0.4 per second.
    m_VolumeTowards = towards;
    // From the full volume, not the current one: every fade takes the full volume's pace.
    m_Damping = delay > 0 ? std::fabs(towards - m_Volume) / delay : INFINITY;
}

void ChargeSpeaker::OnAttack() {
    auto* audio = m_Audio.Get();
    if (!audio) return;
    if (audio->isPlaying()) {
        VolumeInterpolation(m_Volume, m_Delay);
    } else if (Manager::IBattleSettings::Current().SoundEnabled()) {
        // The target is reset too, or Update would go on pulling the new sound towards the 0 left
        // by an earlier retreat.
        m_VolumeTowards = m_Volume;
        audio->SetVolume(m_Volume);
        audio->Play();
    }
}

void ChargeSpeaker::OnDefenseOrRetreat() { VolumeInterpolation(0, m_Delay); }

void ChargeSpeaker::Update() {
    auto* audio = m_Audio.Get();
    if (!audio) return;
    float volume = audio->volume();
    float step = m_Damping * Host::Time::DeltaTime();
    // The last step lands exactly on the target: at volume 0.01 with a step of 0.02 the result is
    // 0, not -0.01, and the check below stops the source.
    if (std::fabs(m_VolumeTowards - volume) <= step)
        volume = m_VolumeTowards;
    else
        volume += m_VolumeTowards > volume ? step : -step;
    audio->SetVolume(volume);
    if (!(audio->isPlaying() && audio->volume() > 0)) audio->Stop();
}

HOST_REGISTER_COMPONENT(ChargeSpeaker, "ChargeSpeaker");

}  // namespace Engine::Components
