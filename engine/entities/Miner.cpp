/*
 * Turns hits, death and online messages into calls on a miner's sibling components, and keeps the
 * gold and the queue of miners of a mine. Awake must run before damage arrives, because it caches
 * the components, decides whether the battle is online and installs the callbacks. A hit then goes
 * through TakeDamage to the health, and a miner that is not retreating also leaves its mine in a
 * rage; death ends in KillMe, which frees the mine first. The mine holds its miners by weak
 * handles, so its queries drop destroyed ones before they read the list.
 */
#include "engine/entities/Miner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/behavior/CommonBehavior.h"
#include "engine/components/BeatenComponent.h"
#include "engine/components/Behaviours.h"
#include "engine/components/DamageReceiver.h"
#include "engine/components/FactionComponent.h"
#include "engine/components/Health.h"
#include "engine/components/Mining.h"
#include "engine/components/SpineAnimation.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/IEntityPvp.h"
#include "engine/ui/WorldText.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

using Components::ActionAnimation;
using Components::FactionComponent;
using Components::FactionType;

// ---- Miner ----

void Miner::Reflect(Host::Fields<Miner>& f) {
    ReflectEntity(f);
    f.Field("addGoldText", &Miner::addGoldText_);
}

Components::Health* Miner::GetHealth() const {
    return static_cast<Components::Health*>(health_.Get());
}
Components::Mining* Miner::Mining() const {
    // The lookup repeats on each call until a component is found, so this also works before Awake
    // has run. The cast is needed because mining_, unlike entityPvp_, is not mutable.
    if (!mining_) const_cast<Miner*>(this)->mining_ = GetComponent<Components::Mining>();
    return static_cast<Components::Mining*>(mining_.Get());
}
Components::SpineAnimation* Miner::Animation() const {
    return static_cast<Components::SpineAnimation*>(animation_.Get());
}

Manager::IEntityPvp* Miner::EntityPvp() const {
    if (!entityPvp_) entityPvp_ = GetComponent<Manager::IEntityPvp>();
    return static_cast<Manager::IEntityPvp*>(entityPvp_.Get());
}

bool Miner::IsAlly() const {
    auto* faction = static_cast<FactionComponent*>(faction_.Get());
    // Falls back to a lookup when Awake has not cached the faction yet; a miner without a faction
    // counts as no ally.
    if (!faction) faction = GetComponent<FactionComponent>();
    return faction && faction->Faction() == FactionType::Ally;
}

void Miner::Awake() {
    health_ = GetComponent<Components::Health>();
    faction_ = GetComponent<FactionComponent>();
    mining_ = GetComponent<Components::Mining>();
    animation_ = GetComponent<Components::SpineAnimation>();
    Manager::IOnlineLevelView* online = Manager::IOnlineLevelView::Find();
    // The presence of an online view is the only test for an online battle. The seat taken with it
    // decides later which way IsBehindBase compares; offline it is player 1's.
    isPvp_ = online != nullptr;
    playerId_ = online ? online->Seat() : Manager::PlayerID::PLAYER1;
    Host::Ref<Miner> self(this);
    if (auto* receiver = GetComponent<Components::DamageReceiver>()) {
        if (isPvp_)
            receiver->SetOnTakeDamageFromServer([self](float amount) {
                if (auto* m = self.Get())
                    if (auto* h = m->GetHealth()) h->TakeDamage(amount);
            });
        receiver->SetOnTakeDamage([self](Entity*, float amount) {
            if (auto* m = self.Get()) m->TakeDamage(amount);
        });
    }
    if (auto* health = GetHealth())
        health->SetOnIncapacitated([self] {
            auto* m = self.Get();
            if (!m) return;
            // The death is announced before KillMe runs, while the unit and its online component
            // are still in place.
            if (m->isPvp_)
                if (auto* pvp = m->EntityPvp()) pvp->SendDie();
            m->KillMe();
        });
}

void Miner::Start() {
    if (auto* faction = GetComponent<FactionComponent>()) faction->SetIsBehindTheBase(IsBehindBase());
}

void Miner::TakeDamage(float amount) {
    auto* health = GetHealth();
    // Offline the health drops at once. Online the hit is sent first, and only a miner of the
    // enemy faction also loses health here; an ally's loss comes through the server callback set
    // in Awake.
    if (!isPvp_) {
        if (health) health->TakeDamage(amount);
    } else {
        if (auto* pvp = EntityPvp()) pvp->SendTakeDame(amount);
        auto* faction = GetComponent<FactionComponent>();
        if (health && faction && faction->Faction() == FactionType::Enemy) health->TakeDamage(amount);
    }
    auto* mining = Mining();
    if (!mining) return;
    auto* common = GetComponent<Behavior::CommonBehavior>();
    // Either sign of a retreat is enough, the mining state or the flag of the common behaviour. A
    // retreating miner still takes the damage but keeps its claim on the mine and does not turn to
    // rage.
    bool retreating =
        mining->State() == Components::MiningState::Retreat || (common && common->GetIsRetreat());
    if (retreating) return;
    mining->SetRage(true);
    mining->ReleaseMyMine();
}

bool Miner::KillMe() {
    // The place in the mine is given up while the miner is still whole; otherwise its entry would
    // count against the mine's limit until the object is destroyed and pruned.
    if (auto* mining = Mining()) mining->ReleaseMyMine();
    return Entity::KillMe();
}

bool Miner::IsBehindBase() const {
    auto* hub = EntityManager();
    Host::Transform* left = hub ? hub->LeftBasePoint() : nullptr;
    Host::Transform* right = hub ? hub->RightBasePoint() : nullptr;
    auto* faction = GetComponent<FactionComponent>();
    if (!faction) return false;
    float x = transform()->localPosition().x;
    // Player 2 sees the field mirrored, so each comparison flips. With the left base at x = -10,
    // an ally at -12 is behind it for player 1 but not for player 2. Standing exactly on the base
    // point counts as behind, and a missing faction or base point gives false.
    bool p2 = playerId_ == Manager::PlayerID::PLAYER2;
    if (faction->Faction() == FactionType::Ally) {
        if (!left) return false;
        float l = left->localPosition().x;
        return p2 ? x >= l : x <= l;
    }
    if (!right) return false;
    float r = right->localPosition().x;
    return p2 ? x <= r : x >= r;
}

void Miner::ThrowMe() {
    auto* beaten = GetComponent<Components::BeatenComponent>();
    if (!beaten) return;
    // The integer range leaves out its upper bound, so the draw is 2 or 3. With a draw of 3 at x =
    // 5, an enemy lands at 8 and any other miner at 2.
    int distance = Host::Random::Default().Range(2, 4);
    auto* faction = GetComponent<FactionComponent>();
    bool enemy = faction && faction->Faction() == FactionType::Enemy;
    Host::Vector3 p = transform()->localPosition();
    Host::Vector3 target{p.x + static_cast<float>(enemy ? distance : -distance), p.y, p.z};
    beaten->Thrown(target, {});
}

Host::GameObject* Miner::ShowGoldSpawn(int32_t golds) {
    if (golds <= 0) return nullptr;
    Host::Vector3 at = transform()->localPosition();
    at.y += 1;
    // The text hangs under the miner's parent, not under the miner, so it takes the same local
    // coordinates and does not follow the miner as it walks on.
    return UI::WorldText::Float(addGoldText_, transform()->parent(), at, fmt::format("+{}", golds), 2);
}

void Miner::RemoveAddScoreText(Host::GameObject* text) {
    UI::WorldText::Remove(text);
}

void Miner::PlayLooped(int32_t action) {
    if (auto* animation = Animation())
        animation->SetAnimationForce(static_cast<ActionAnimation>(action), true);
}

void Miner::Working() {
    PlayLooped(static_cast<int32_t>(ActionAnimation::Working));
}
void Miner::Thrown() {
    PlayLooped(static_cast<int32_t>(ActionAnimation::Thrown));
}
void Miner::Die1() {
    PlayLooped(static_cast<int32_t>(ActionAnimation::Die1));
}
void Miner::GoOut() {
    PlayLooped(static_cast<int32_t>(ActionAnimation::GoOut));
}
void Miner::GoBack() {
    PlayLooped(static_cast<int32_t>(ActionAnimation::GoBack));
}

// ---- Mine ----

void Mine::Reflect(Host::Fields<Mine>& f) {
    ReflectEntity(f);
    f.Field("IsFromAlly", &Mine::IsFromAlly);
    f.Property<int32_t>(
        "maxMiner", [](const Mine& m) { return m.maxMiner_; }, [](Mine& m, int32_t v) { m.maxMiner_ = v; });
    // Setting maxGold goes through SetMaxGold, so it also refills the mine and rescales the pile,
    // while maxMiner is a plain store.
    f.Property<int32_t>(
        "maxGold", [](const Mine& m) { return m.maxGold_; }, [](Mine& m, int32_t v) { m.SetMaxGold(v); });
    f.Field("Gold", &Mine::gold_);
}

void Mine::Awake() {
    SetType(EntityType::Mine);
}

void Mine::SetMaxGold(int32_t gold) {
    if (gold < 0) {
        Host::Log::Warningf("[Mine] {}: a maximum of {} gold is read as an empty mine", name(), gold);
        gold = 0;
    }
    maxGold_ = gold;
    currentGold_ = gold;
    RescalePile();
}

void Mine::TakeGold(int32_t value) {
    // Taking a negative amount would put gold into the mine from nothing.
    if (value > 0) currentGold_ = std::max(0, currentGold_ - value);
    // The stock stops at 0: taking 50 from 30 leaves 0, not -20. The caller is not told how much
    // was really there.
    RescalePile();
}

void Mine::RescalePile() {
    Host::Transform* pile = gold_.Get();
    if (!pile) return;
    // An empty maximum has no share to show (0 / 0).
    float share = maxGold_ > 0 ? static_cast<float>(currentGold_) / static_cast<float>(maxGold_) : 0.0f;
    // One share scales all three axes: 25 gold of 100 shows the pile at 0.25 of full size in each
    // direction.
    pile->SetLocalScale({share, share, share});
}

void Mine::Prune() const {
    // Runs inside const queries, which is why miners_ is mutable. Erasing keeps the order of the
    // others, and IsTheFirstMiner depends on that order.
    std::erase_if(miners_, [](const Host::Ref<Miner>& m) { return !m; });
}

void Mine::RemoveMiner(Miner* miner) {
    Prune();
    // AddMiner does not look for duplicates, so a list of A, B, A becomes B, A after removing A,
    // and A still counts as a miner here.
    auto it = std::find(miners_.begin(), miners_.end(), Host::Ref<Miner>(miner));
    if (it != miners_.end()) miners_.erase(it);
}

int32_t Mine::MinerCount() const {
    Prune();
    return static_cast<int32_t>(miners_.size());
}

bool Mine::IsTheFirstMiner(const Entity* miner) const {
    Prune();
    // After the prune no entry is null, so a null miner never matches; an empty mine has no first
    // miner.
    return !miners_.empty() && miners_.front().Get() == miner;
}

bool Mine::IsHadChoiceBy(const Entity* miner) const {
    Prune();
    return std::any_of(miners_.begin(), miners_.end(),
                       [&](const Host::Ref<Miner>& m) { return m.Get() == miner; });
}

bool Mine::IsHadChoiceByAnotherFaction(FactionType side) const {
    Prune();
    return std::any_of(miners_.begin(), miners_.end(), [&](const Host::Ref<Miner>& m) {
        // The handle is used without a null check, which holds only because Prune has just run. A
        // miner without a faction is passed over.
        auto* faction = m->GetComponent<FactionComponent>();
        return faction && faction->Faction() != side;
    });
}

HOST_REGISTER_COMPONENT(Miner, "Miner");
HOST_REGISTER_COMPONENT(Mine, "Mine");

}  // namespace Engine::Entities
