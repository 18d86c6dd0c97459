/*
 * Moves one sound source to the middle of the soldiers that attacked lately and plays it while
 * Triggered holds. Attack events start or renew a soldier's countdown, death removes its entry,
 * and Update runs the countdowns, places the source and switches the sound. The battle variant
 * receives its soldiers from the level view; the ambush variant is given them directly and
 * destroys itself when the last one on its list has died. Soldiers are held weakly, so an entry
 * may outlive its object.
 */
#include "engine/components/AmbientSpeaker.h"

#include <algorithm>
#include <cmath>

#include "engine/entities/Soldier.h"
#include "engine/manager/IBattleSettings.h"
#include "engine/manager/ILevelView.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"

namespace Engine::Components {

// ---- AmbientSpeaker ----

void AmbientSpeaker::Awake() {
    // The callback holds the speaker weakly, so an event arriving after its destruction does
    // nothing.
    Host::Ref<AmbientSpeaker> self(this);
    sfxSubscription_ = Manager::IBattleSettings::Current().EventSFXChanged().Subscribe(self, [self](bool enabled) {
        if (auto* s = self.Get()) s->OnSFXChanged(enabled);
    });
}

void AmbientSpeaker::OnDestroy() {
    // A negative id means there is no subscription; resetting it keeps a second call from
    // unsubscribing again.
    if (sfxSubscription_ >= 0) Manager::IBattleSettings::Current().EventSFXChanged().Unsubscribe(sfxSubscription_);
    sfxSubscription_ = -1;
}

void AmbientSpeaker::OnSFXChanged(bool enabled) {
    if (auto* audio = m_Audio.Get()) audio->SetEnabled(enabled);
}

void AmbientSpeaker::AddSoldier(Entities::Soldier* soldier, bool ally) {
    // Only allied soldiers are followed, so enemy attacks never reach the list through these
    // events.
    if (!soldier || !ally) return;
    Host::Ref<AmbientSpeaker> self(this);
    Host::Ref<Entities::Soldier> who(soldier);
    soldier->EventShootBegan.Subscribe(self, [self, who] {
        auto* s = self.Get();
        if (s && who) s->onSoldierAttacked(who.Get());
    });
    soldier->onDie.Subscribe(self, [self, who](Entities::EntityType) {
        if (auto* s = self.Get()) s->onSoldierDied(who.Get());
    });
}

void AmbientSpeaker::onSoldierAttacked(Entities::Soldier* soldier) {
    // One entry per soldier: a further attack resets the countdown to m_Timelife instead of adding
    // to it or making a second entry.
    for (auto& info : m_SoldierInfos)
        if (info.soldier.Get() == soldier) {
            info.Timelife = m_Timelife;
            return;
        }
    m_SoldierInfos.push_back({soldier, m_Timelife});
}

void AmbientSpeaker::onSoldierDied(Entities::Soldier* soldier) {
    auto it = std::find_if(m_SoldierInfos.begin(), m_SoldierInfos.end(),
                           [soldier](const SoldierInfo& i) { return i.soldier.Get() == soldier; });
    if (it != m_SoldierInfos.end()) m_SoldierInfos.erase(it);
}

// An entry with 0.5 seconds left and a delta of 0.5 reaches 0 and is removed in the same call.
// Entries of vanished soldiers also stay until their time runs out.
void AmbientSpeaker::UpdateInfo(float delta) {
    for (auto& info : m_SoldierInfos) info.Timelife -= delta;
    std::erase_if(m_SoldierInfos, [](const SoldierInfo& i) { return i.Timelife <= 0; });
}

void AmbientSpeaker::UpdatePosition() {
    const Entities::Soldier* lowest = nullptr;
    const Entities::Soldier* highest = nullptr;
    for (const auto& info : m_SoldierInfos) {
        const Entities::Soldier* s = info.soldier.Get();
        if (!s) continue;
        // Only x decides who is outermost; with a single live soldier it is both lowest and
        // highest.
        float x = s->transform()->position().x;
        if (!lowest || x < lowest->transform()->position().x) lowest = s;
        if (!highest || x > highest->transform()->position().x) highest = s;
    }
    // Every counted soldier may be gone already: then there is nowhere to move to.
    if (!lowest || !highest) return;
    Host::Vector3 a = lowest->transform()->position(), b = highest->transform()->position();
    // With soldiers at x 2 and 10 and m_Distance 5, the source stands at x 6 and is heard up to 4
    // + 5 = 9 away, so the range reaches m_Distance beyond the outermost soldiers.
    transform()->SetPosition((a + b) * 0.5f);
    if (auto* audio = m_Audio.Get()) audio->SetMaxDistance(std::fabs(b.x - a.x) * 0.5f + static_cast<float>(m_Distance));
}

bool AmbientSpeaker::Active() const {
    auto* audio = m_Audio.Get();
    return audio && audio->isPlaying();
}

void AmbientSpeaker::SetActive(bool active) {
    auto* audio = m_Audio.Get();
    if (!audio) return;
    if (!active) {
        audio->Stop();
        return;
    }
    // Called every frame, so a playing sound must not be started again. The setting is consulted
    // only for starting.
    if (Manager::IBattleSettings::Current().SoundEnabled() && !audio->isPlaying()) audio->Play();
}

// Countdowns run first, so expired attacks do not count for Triggered. The source is moved before
// it is switched on, so it starts from the right place.
void AmbientSpeaker::Update() {
    UpdateInfo(Host::Time::DeltaTime());
    bool triggered = Triggered();
    if (triggered) UpdatePosition();
    SetActive(triggered);
}

// ---- BattleAmbientSpeaker ----

void BattleAmbientSpeaker::Reflect(Host::Fields<BattleAmbientSpeaker>& f) {
    ReflectSpeaker(f);
    f.Field("m_LevelView", &BattleAmbientSpeaker::m_LevelView);
}

void BattleAmbientSpeaker::Awake() {
    // The base call makes the sound-setting subscription and must stay ahead of the early return,
    // so a speaker without a level view still follows that setting.
    AmbientSpeaker::Awake();
    auto* view = m_LevelView.Get();
    if (!view) return;
    Host::Ref<BattleAmbientSpeaker> self(this);
    view->EventSoldierSpawned.Subscribe(self, [self](Entities::Soldier* soldier, bool ally) {
        if (auto* s = self.Get()) s->AddSoldier(soldier, ally);
    });
}

// ---- AmbushAmbientSpeaker ----

AmbushAmbientSpeaker* AmbushAmbientSpeaker::Create() {
    // Callers must expect null: the template may be missing, fail to instantiate or carry no
    // speaker. In the last case the new object is destroyed so that it does not stay in the scene.
    auto t = Host::Resources::LoadTemplate("Prefabs/Other/AmbushAmbientSpeaker");
    Host::GameObject* go = nullptr;
    try {
        go = t ? Host::Instantiate(*t) : nullptr;
    } catch (const std::exception& e) {
        Host::Log::Errorf("[AmbushAmbientSpeaker] the template does not instantiate: {}", e.what());
        return nullptr;
    }
    auto* speaker = go ? go->GetComponent<AmbushAmbientSpeaker>() : nullptr;
    if (!speaker) {
        Host::Log::Error("[AmbushAmbientSpeaker] \"Prefabs/Other/AmbushAmbientSpeaker\" gives no speaker: the ambush is silent");
        if (go) Host::Destroy(go);
    }
    return speaker;
}

void AmbushAmbientSpeaker::AddSoldier(Entities::Soldier* soldier, bool ally) {
    if (!soldier) return;
    // An ambushing soldier counts from the moment it is added, before its first attack. m_Soldiers
    // keeps it after this countdown ends, so silence alone does not end the speaker.
    m_SoldierInfos.push_back({soldier, m_Timelife});
    m_Soldiers.emplace_back(soldier);
    AmbientSpeaker::AddSoldier(soldier, ally);
}

void AmbushAmbientSpeaker::onSoldierDied(Entities::Soldier* soldier) {
    AmbientSpeaker::onSoldierDied(soldier);
    auto it = std::find(m_Soldiers.begin(), m_Soldiers.end(), Host::Ref<Entities::Soldier>(soldier));
    if (it != m_Soldiers.end()) m_Soldiers.erase(it);
    // The whole object goes with the last listed soldier, so holders of the pointer from Create
    // must not rely on it after that.
    if (m_Soldiers.empty()) Host::Destroy(gameObject());
}

HOST_REGISTER_COMPONENT(AmbientSpeaker, "AmbientSpeaker");
HOST_REGISTER_COMPONENT(BattleAmbientSpeaker, "BattleAmbientSpeaker");
HOST_REGISTER_COMPONENT(AmbushAmbientSpeaker, "AmbushAmbientSpeaker");

}  // namespace Engine::Components
