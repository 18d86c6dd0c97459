// Health bars and damage numbers as the battle shows them: the bar's fill and side, bars that follow
// their unit and hide after their time, the pool of damage texts, and a picture of a statue under
// attack drawn by the host's renderer.
#include "engine/ui/HealthBar.h"

#include <gtest/gtest.h>

#include "engine/FieldTestKit.h"
#include "engine/components/Health.h"
#include "engine/entities/ArcherTower.h"
#include "engine/entities/Statue.h"
#include "engine/ui/DamageTextPool.h"
#include "engine/ui/WorldSprite.h"
#include "engine/ui/WorldText.h"
#include "host/core/TempDir.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/render/Sprite.h"
#include "host/ui/Text.h"

using namespace FieldTest;
using Components::Health;
using Engine::UI::HealthBar;
using Engine::UI::WorldSprite;

namespace {

// A bar built in code: a frame `width` wide and a fill, under an object of its own.
HealthBar* MakeBar(float width) {
    auto* go = Host::GameObject::Create("Bar");
    auto* frame = Host::GameObject::Create("Background", go->transform())->AddComponent<WorldSprite>();
    frame->size = {width, 0.2f};
    auto* fill = Host::GameObject::Create("Fill", go->transform())->AddComponent<WorldSprite>();
    fill->size = {width, 0.1f};
    auto* bar = go->AddComponent<HealthBar>();
    bar->SetSprites(frame, fill);
    return bar;
}

// A damage-text template kept inactive, as scenes keep theirs.
Host::GameObject* InactiveText() {
    auto* text = Host::GameObject::Create("DamageText");
    text->AddComponent<Host::UI::Text>();
    text->AddComponent<Engine::UI::WorldText>();
    text->SetActive(false);
    return text;
}

}  // namespace

TEST(HealthBar, TheFillIsAnchoredAtTheFramesLeftAndChangesOnANewValueOnly) {
    World w;
    HealthBar* bar = MakeBar(2);
    bar->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(bar->Bar()->size.x, 1) << "half of a frame 2 wide";
    EXPECT_FLOAT_EQ(bar->Bar()->transform()->localPosition().x, -0.5f) << "centred half way along the left";
    EXPECT_FLOAT_EQ(bar->Bar()->size.y, 0.1f) << "its own height";
    EXPECT_EQ(bar->Updates(), 1);
    bar->SetProgress(0.5f);
    bar->SetProgress(0.50000001f);
    EXPECT_EQ(bar->Updates(), 1) << "the same fraction again changes nothing";
    bar->SetProgress(0);
    EXPECT_FLOAT_EQ(bar->Bar()->size.x, 0);
    EXPECT_FLOAT_EQ(bar->Bar()->transform()->localPosition().x, -1);

    for (auto [side, path] : {std::pair{FactionType::Ally, "Textures/UI/health_bar_green"},
                              std::pair{FactionType::Enemy, "Textures/UI/health_bar_red"},
                              std::pair{FactionType::Unknown, "Textures/UI/health_bar_red"}}) {
        bar->SetFaction(side);
        EXPECT_EQ(bar->Bar()->sprite.path(), path);
        EXPECT_TRUE(bar->Bar()->sprite.Get()) << "the picture ships: " << path;
    }
}

// The bars of the shipped miner, statue and tower show above their unit after a hit, filled to the
// health left, move with the unit and not with its facing, and hide two seconds after the last hit.
TEST(HealthBar, TheBarsOfTheShippedUnitsFollowTheirUnitAndHideAfterTheirTime) {
    struct Case {
        EntityType type;
        const char* path;
        float above;
    };
    const Case cases[] = {{EntityType::Miner, "Prefabs/Entities/Miner", 1.75f},
                          {EntityType::Statue, "Prefabs/Entities/Statue", 4.6f},
                          {EntityType::ArcherTower, "Prefabs/Entities/ArcherTower", 1.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Field f;
        auto* unit = f.Unit(c.type, c.path, FactionType::Enemy, {5, 0, 0});
        ASSERT_TRUE(unit);
        auto* health = unit->GetComponent<Health>();
        HealthBar* bar = health->Bar();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->gameObject()->activeInHierarchy()) << "hidden until hit";
        EXPECT_EQ(bar->Faction(), FactionType::Enemy);
        health->TakeDamage(health->MaxHealth() / 4);
        EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
        EXPECT_FLOAT_EQ(bar->Progress(), 0.75f);
        EXPECT_FLOAT_EQ(bar->Bar()->size.x, 0.75f * bar->Background()->size.x);
        unit->transform()->SetLocalPosition({8, 1, 0});
        if (auto* move = unit->GetComponent<Components::Move>()) move->FaceToBackward();
        Host::Vector3 at = bar->transform()->position();
        EXPECT_FLOAT_EQ(at.x, 8);
        EXPECT_FLOAT_EQ(at.y, 1 + c.above);
        EXPECT_GT(bar->transform()->lossyScale().x, 0) << "not mirrored with the body";
        for (int step = 1; step <= 122; ++step) {
            f.w.hub->Step(kStep);
            ASSERT_EQ(bar->gameObject()->activeInHierarchy(), step < 121) << step;
        }
    }
}

// The pool makes its texts in advance, hands out the first free one, grows when all are in use and
// keeps what it grew; texts come back inactive at full alpha after their motion and are reused.
// Hits on the same unit within half a second merge into one number.
TEST(DamageTextPool, HandsOutFreeTextsGrowsOnDemandAndTakesThemBack) {
    Field f;
    auto* holder = Host::GameObject::Create("Pool");
    holder->SetActive(false);
    auto* pool = holder->AddComponent<DamageTextPool>();
    pool->amount = 3;
    pool->SetTemplate(InactiveText());
    holder->SetActive(true);  // first active: populated
    ASSERT_EQ(pool->PoolSize(), 3u);
    std::vector<Entities::Entity*> enemies;
    for (int i = 0; i < 4; ++i) {
        auto* e = MakeFighter(f.w, FactionType::Enemy, EntityType::Sword, 100);
        e->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        f.w.hub->AddEntity(e);
        enemies.push_back(e);
    }
    auto* attacker = MakeFighter(f.w, FactionType::Ally);
    f.w.hub->AddEntity(attacker);
    for (auto* e : enemies) e->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 7);
    EXPECT_EQ(pool->PoolSize(), 4u) << "the fourth made on demand";
    std::vector<Host::GameObject*> texts;
    for (auto* e : enemies) {
        Host::GameObject* t = e->GetComponent<Health>()->LastDamageText();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->activeInHierarchy());
        texts.push_back(t);
    }
    EXPECT_EQ(texts[3]->transform()->parent(), pool->transform()) << "kept by the pool";
    f.Tick(6);
    enemies[0]->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 5);
    EXPECT_EQ(enemies[0]->GetComponent<Health>()->LastDamageText(), texts[0]);
    EXPECT_EQ(texts[0]->GetComponent<Host::UI::Text>()->text(), "12") << "merged";
    f.Tick(100);
    for (auto* t : texts) {
        EXPECT_FALSE(t->activeSelf()) << "back in the pool";
        EXPECT_FLOAT_EQ(t->GetComponent<Host::UI::Text>()->color().a, 1) << "ready at full alpha";
    }
    enemies[2]->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 1);
    EXPECT_EQ(pool->PoolSize(), 4u) << "reused, not made";
}

// The first number a unit shows is visible even when the pool made no text in advance and its
// template is kept inactive: a text handed out is in use, and in use is active. A pool that may
// not grow gives none when all are out, and the hit still lands.
TEST(DamageTextPool, TheFirstNumberOfAUnitIsVisibleAndAFullPoolGivesNone) {
    Field f;
    auto* pool = Host::GameObject::Create("Pool")->AddComponent<DamageTextPool>();
    pool->SetTemplate(InactiveText());
    auto* enemy = MakeFighter(f.w, FactionType::Enemy, EntityType::Sword, 100);
    f.w.hub->AddEntity(enemy);
    auto* attacker = MakeFighter(f.w, FactionType::Ally);
    f.w.hub->AddEntity(attacker);
    enemy->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 9);
    Host::GameObject* text = enemy->GetComponent<Health>()->LastDamageText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->activeInHierarchy());
    EXPECT_TRUE(text->GetComponent<Engine::UI::WorldText>()->isActiveAndEnabled()) << "drawn";
    EXPECT_EQ(text->GetComponent<Host::UI::Text>()->text(), "9");

    pool->growOverAmount = false;
    auto* other = MakeFighter(f.w, FactionType::Enemy, EntityType::Sword, 100);
    f.w.hub->AddEntity(other);
    other->GetComponent<Components::DamageReceiver>()->TakeDamage(attacker, 4);
    EXPECT_EQ(other->GetComponent<Health>()->LastDamageText(), nullptr);
    EXPECT_FLOAT_EQ(other->GetComponent<Health>()->TakenDamage(), 4);
}

TEST(DamageTextPool, ANewerPoolReplacesTheOlderAndDestroysIt) {
    World w;
    auto* first = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/DamageTextPool"));
    EXPECT_EQ(DamageTextPool::Instance(), first->GetComponent<DamageTextPool>());
    Host::Ref<Host::GameObject> firstRef(first);
    auto* second = Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/DamageTextPool"));
    EXPECT_EQ(DamageTextPool::Instance(), second->GetComponent<DamageTextPool>());
    w.Frame();
    EXPECT_FALSE(firstRef) << "the older pool's object is gone";
    Host::Destroy(second);
    w.Frame();
    EXPECT_EQ(DamageTextPool::Instance(), nullptr) << "no pool left in use";
}

namespace {

// A world box (centre, size) as the reference-screen rectangle the camera shows it in.
Host::Rect OnScreen(const Host::Render::Camera& camera, Host::Vector2 centre, Host::Vector2 size) {
    Host::Vector2 a = camera.WorldToScreenPoint({centre.x - size.x / 2, centre.y - size.y / 2});
    Host::Vector2 b = camera.WorldToScreenPoint({centre.x + size.x / 2, centre.y + size.y / 2});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace

// The player's statue worn to 60 % by three enemy swordsmen, who take hits of their own: drawn by
// the host's renderer through the battle's world drawables, the statue's bar shows its green fill
// over the left 60 % of its frame, each swordsman a red bar over his head, and the damage numbers
// rise above the swordsmen (two quick hits merged into one number). The picture is written under
// the test output folder as battle/statue-under-attack.png.
TEST(BattlePicture, AStatueUnderAttackWithItsBarsAndTheDamageNumbers) {
    Field f;
    const Host::Color sky{0.62f, 0.8f, 0.93f, 1}, ground{0.45f, 0.6f, 0.32f, 1};
    auto* cameraObject = Host::GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({-17.5f, 2.5f, -10});
    auto* camera = cameraObject->AddComponent<Host::Render::Camera>();
    camera->orthographicSize = 3.4f;
    camera->backgroundColor = sky;
    auto* soil = Host::GameObject::Create("Ground")->AddComponent<WorldSprite>();
    soil->transform()->SetPosition({-17.5f, -0.6f, 5});
    soil->size = {16, 1.2f};
    soil->color = ground;
    soil->sortingLayer = -1;
    Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/DamageTextPool"));

    auto* statue = f.Unit<Entities::Statue>(EntityType::Statue, "Prefabs/Entities/Statue", FactionType::Ally,
                                            {-20.5f, 0, 0});
    statue->GetComponent<Components::SpineAnimation>()->SetSkin("statue2");
    std::vector<Entities::Entity*> swordsmen;
    for (float x : {-18.6f, -17.4f, -16.2f}) {
        auto* s = MakeFighter(f.w, FactionType::Enemy, EntityType::Sword, 120);
        s->transform()->SetParent(f.w.view->transform(), false);
        s->transform()->SetLocalPosition({x, 0, 0});
        AddSkeleton(s, "Skeletons/Sword")->SetSkin("Enemy0");
        s->GetComponent<Components::HasBody>()->Body()->SetLocalScale({-1, 1, 1});  // facing the statue
        Host::GameObject* bar =
            Host::Instantiate(*Host::Resources::LoadTemplateOrThrow("Prefabs/UI/HealthBar"), s->transform());
        bar->transform()->SetLocalPosition({0, 1.75f, 0});
        s->GetComponent<Health>()->SetBar(bar->GetComponent<HealthBar>());
        f.w.hub->AddEntity(s);
        swordsmen.push_back(s);
    }
    for (auto* s : swordsmen) {
        s->GetComponent<Components::SpineAnimation>()->SetAnimation(Components::ActionAnimation::Slash, true);
        statue->GetComponent<Components::DamageReceiver>()->TakeDamage(s, 400.0f / 3);
    }
    const float hits[] = {30, 55, 80};
    for (size_t i = 0; i < swordsmen.size(); ++i)
        swordsmen[i]->GetComponent<Components::DamageReceiver>()->TakeDamage(statue, hits[i]);
    f.Tick(3);
    swordsmen[0]->GetComponent<Components::DamageReceiver>()->TakeDamage(statue, 12);  // merges: 42
    f.Tick(12);

    auto* bar = statue->GetComponent<Health>()->Bar();
    ASSERT_NEAR(bar->Progress(), 0.6f, 0.001f);
    Host::Render::OffscreenRenderer r;
    Host::Render::DrawList::RenderFrame(r);
    auto file = Host::Testing::OutputDir("battle") / "statue-under-attack.png";
    ASSERT_TRUE(r.SavePng(file));
    auto pic = TestKit::Picture::FromPng(file, r.ScreenToDevice());
    EXPECT_TRUE(TestKit::NotBlank(pic));

    // The statue stands inked against the sky.
    EXPECT_TRUE(TestKit::InkCovers(pic, "the statue", OnScreen(*camera, {-20.5f, 2}, {1.4f, 3}), sky, 0.3f));
    // Its bar: a frame 2 wide at 4.6 above it, green over the left 60 %, none past it.
    const Host::Color green{46 / 255.0f, 178 / 255.0f, 64 / 255.0f, 1},
        red{200 / 255.0f, 44 / 255.0f, 40 / 255.0f, 1};
    Host::Vector3 barAt = bar->transform()->position();
    EXPECT_NEAR(barAt.x, -20.5f, 0.001f);
    EXPECT_NEAR(barAt.y, 4.6f, 0.001f);
    auto filled = OnScreen(*camera, {barAt.x - 1 + 0.6f, barAt.y - 0.02f}, {1.1f, 0.03f});
    EXPECT_TRUE(TestKit::ColourCovers(pic, "the statue's fill", filled, green, 0.9f));
    auto emptied = OnScreen(*camera, {barAt.x + 0.6f, barAt.y}, {0.6f, 0.08f});
    EXPECT_TRUE(TestKit::ColourCovers(pic, "the statue's lost health", emptied, green, 0, 0.02f));
    EXPECT_TRUE(TestKit::InkCovers(pic, "the statue's empty frame", emptied, sky, 0.95f));
    for (size_t i = 0; i < swordsmen.size(); ++i) {
        SCOPED_TRACE(i);
        HealthBar* theirs = swordsmen[i]->GetComponent<Health>()->Bar();
        Host::Vector3 at = theirs->transform()->position();
        float left = (1 - theirs->Progress()) / 2;  // the fill's centre, frame 1 wide
        EXPECT_TRUE(TestKit::ColourCovers(
            pic, "a swordsman's red fill",
            OnScreen(*camera, {at.x - left, at.y - 0.02f}, {theirs->Progress() * 0.8f, 0.03f}), red, 0.9f));
        // The number above him: the pool's light text, fading, over its own dark edge.
        Host::GameObject* text = swordsmen[i]->GetComponent<Health>()->LastDamageText();
        ASSERT_TRUE(text);
        Host::Vector3 t = text->transform()->position();
        EXPECT_GT(t.y, 0.3f) << "rising";
        Host::Color c = text->GetComponent<Host::UI::Text>()->color();
        Host::Color edge = text->GetComponent<Engine::UI::WorldText>()->outline;
        EXPECT_LT(c.a, 1) << "fading";
        Host::Color glyph{c.r * c.a + edge.r * (1 - c.a), c.g * c.a + edge.g * (1 - c.a),
                          c.b * c.a + edge.b * (1 - c.a), 1};
        auto around = OnScreen(*camera, {t.x, t.y + 0.3f}, {1.2f, 0.9f});
        EXPECT_TRUE(TestKit::ColourCovers(pic, "a damage number", around, glyph, 0.08f, 0.6f));
    }
    EXPECT_EQ(swordsmen[0]->GetComponent<Health>()->LastDamageText()->GetComponent<Host::UI::Text>()->text(),
              "42");
}
