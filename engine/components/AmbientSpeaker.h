#pragma once

#include <cstdint>
#include <vector>

#include "host/audio/AudioSource.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/scene/Fields.h"

namespace Engine::Entities {
class Soldier;
}
namespace Engine::Manager {
class ILevelView;
}

namespace Engine::Components {

/// A looping crowd sound that plays while more than `m_Trigger` of the player's soldiers started a
/// shot within the last `m_Timelife` seconds, placed in the middle of them. Runs every frame on
/// the scaled frame time, not on the battle step; it starts its source only while sound effects
/// are on. Soldiers are held weakly and the subscriptions to their events are bound to the
/// speaker, so either may go first.
class AmbientSpeaker : public Host::Component {
public:
    struct SoldierInfo {
        Host::Ref<Entities::Soldier> soldier;
        float Timelife = 0;
    };

    static void Reflect(Host::Fields<AmbientSpeaker>& fields) { ReflectSpeaker(fields); }
    template <typename T>
    static void ReflectSpeaker(Host::Fields<T>& f) {
        f.template Property<Host::Ref<Host::Audio::AudioSource>>(
            "m_Audio", [](const T& s) { return s.m_Audio; }, [](T& s, Host::Ref<Host::Audio::AudioSource> v) { s.m_Audio = v; });
        f.template Property<float>("m_Timelife", [](const T& s) { return s.m_Timelife; }, [](T& s, float v) { s.m_Timelife = v; });
        f.template Property<int32_t>("m_Trigger", [](const T& s) { return s.m_Trigger; }, [](T& s, int32_t v) { s.m_Trigger = v; });
        f.template Property<int32_t>("m_Distance", [](const T& s) { return s.m_Distance; }, [](T& s, int32_t v) { s.m_Distance = v; });
    }

    /// More records than the trigger count.
    virtual bool Triggered() const { return static_cast<int32_t>(m_SoldierInfos.size()) > m_Trigger; }
    /// Ages every record by the frame time and drops the expired ones.
    virtual void UpdateInfo(float delta);
    /// Starts following a soldier of the player's side (others are ignored).
    virtual void AddSoldier(Entities::Soldier* soldier, bool ally);
    virtual void onSoldierAttacked(Entities::Soldier* soldier);
    virtual void onSoldierDied(Entities::Soldier* soldier);
    /// Moves the speaker to the middle of the counted soldiers and sets its reach to cover them.
    void UpdatePosition();
    bool Active() const;
    void SetActive(bool active);
    void OnSFXChanged(bool enabled);

    const std::vector<SoldierInfo>& SoldierInfos() const { return m_SoldierInfos; }
    Host::Audio::AudioSource* Audio() const { return m_Audio.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    Host::Ref<Host::Audio::AudioSource> m_Audio;
    float m_Timelife = 2;
    int32_t m_Trigger = 4;
    int32_t m_Distance = 6;
    std::vector<SoldierInfo> m_SoldierInfos;

private:
    int sfxSubscription_ = -1;
};

/// The battle's ambience: follows every soldier the battle view spawns.
class BattleAmbientSpeaker : public AmbientSpeaker {
public:
    static void Reflect(Host::Fields<BattleAmbientSpeaker>& fields);

protected:
    void Awake() override;

private:
    Host::Ref<Manager::ILevelView> m_LevelView;
};

/// The ambience of one ambush call: counts its soldiers as fighting from their arrival and goes
/// away with the last of them.
class AmbushAmbientSpeaker : public AmbientSpeaker {
public:
    static void Reflect(Host::Fields<AmbushAmbientSpeaker>& fields) { ReflectSpeaker(fields); }
    /// A new speaker from the template "Prefabs/Other/AmbushAmbientSpeaker" (null, with a log line,
    /// when the template gives none).
    static AmbushAmbientSpeaker* Create();

    void AddSoldier(Entities::Soldier* soldier, bool ally) override;
    void onSoldierDied(Entities::Soldier* soldier) override;

    size_t SoldierCount() const { return m_Soldiers.size(); }

private:
    std::vector<Host::Ref<Entities::Soldier>> m_Soldiers;
};

}  // namespace Engine::Components
