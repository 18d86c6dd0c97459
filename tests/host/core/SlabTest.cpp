#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Slab.h"
#include "host/core/Transform.h"

namespace {

using Host::Component;
using Host::GameObject;
using Host::Ref;
namespace Slab = Host::Slab;

size_t Rounded(size_t size) { return (size + Slab::kGrain - 1) / Slab::kGrain * Slab::kGrain; }

// A size class no host object falls in, so these tests own it.
class Wide : public Component {
public:
    char payload[920] = {};
};
static_assert(sizeof(Wide) > 900 && sizeof(Wide) <= Slab::kLargest);

class Small : public Component {
public:
    int value = 0;
};

class alignas(64) Aligned : public Component {
public:
    char payload[40] = {};
};

class Huge : public Component {
public:
    char payload[4 * Slab::kLargest] = {};
};

// Exactly the size of a Transform: same size class, other arena.
class TransformSized : public Component {
public:
    char payload[sizeof(Host::Transform) - sizeof(Component)] = {};
};
static_assert(sizeof(TransformSized) == sizeof(Host::Transform));

class Throwing : public Component {
public:
    Throwing() { throw std::runtime_error("refused"); }
};

class SlabTest : public ::testing::Test {
protected:
    void SetUp() override { Host::Log::SetConsoleEnabled(false); }
    Host::HeadlessDriver driver;
};

// Blocks of every class, and around the class limits, made and freed in a shuffled order across
// many slabs: each keeps its own bytes to the end, and the count of objects comes back.
TEST_F(SlabTest, BlocksNeverOverlapThroughAnyMixOfMakingAndFreeing) {
    const size_t sizes[] = {1, 15, 16, 17, 96, 152, 568, Slab::kLargest - 1, Slab::kLargest, Slab::kLargest + 1, 3000};
    struct Block {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    auto check = [](const Block& b) {
        for (size_t i = 0; i < b.size; ++i)
            if (b.p[i] != b.fill) return false;
        return true;
    };
    const Slab::Usage before = Slab::CurrentUsage();
    std::mt19937 random(7);
    std::vector<Block> live;
    unsigned char fill = 0;
    for (int op = 0; op < 20000; ++op) {
        // Grows to a few thousand blocks (dozens of slabs), then drains to nothing.
        bool make = op < 12000 ? random() % 3 != 0 : random() % 3 == 0;
        if (make || live.empty()) {
            size_t size = sizes[random() % std::size(sizes)];
            auto* p = static_cast<unsigned char*>(Slab::Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
            std::memset(p, ++fill, size);
            live.push_back({p, size, fill});
        } else {
            size_t i = random() % live.size();
            ASSERT_TRUE(check(live[i])) << "block of " << live[i].size << " overwritten";
            Slab::Free(live[i].p, live[i].size);
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const Block& b : live) {
        ASSERT_TRUE(check(b)) << "block of " << b.size << " overwritten";
        Slab::Free(b.p, b.size);
    }
    const Slab::Usage after = Slab::CurrentUsage();
    EXPECT_EQ(after.objects, before.objects);
    // At most each class's current slab is kept once everything is freed.
    EXPECT_LE(after.slabs, before.slabs + std::size(sizes));
}

TEST_F(SlabTest, ComponentsOfOneSizeMadeInARowSitInARow) {
    if (!Slab::kPooled) GTEST_SKIP() << "objects come from the global heap in this build";
    GameObject* go = GameObject::Create("row");
    std::vector<Wide*> row;
    for (int i = 0; i < 50; ++i) row.push_back(go->AddComponent<Wide>());
    // Fewer than two slabs' worth: one step to a new slab at most.
    int breaks = 0;
    for (size_t i = 1; i < row.size(); ++i)
        breaks += reinterpret_cast<char*>(row[i]) - reinterpret_cast<char*>(row[i - 1]) !=
                  static_cast<std::ptrdiff_t>(Rounded(sizeof(Wide)));
    EXPECT_LE(breaks, 1);
    Host::DestroyImmediate(go);
}

// The memory of a destroyed object goes to the next one of its size; the handle to the old one
// still reads null, the handle to the new one reads the new one.
TEST_F(SlabTest, AReusedSlotDoesNotReviveTheOldHandle) {
    GameObject* go = GameObject::Create("host");
    Wide* first = go->AddComponent<Wide>();
    Ref<Wide> oldRef(first);
    void* oldAddress = first;
    Host::Destroy(first);
    driver.Step();
    ASSERT_FALSE(oldRef);

    Wide* second = go->AddComponent<Wide>();
    if (Slab::kPooled) {
        EXPECT_EQ(static_cast<void*>(second), oldAddress);
    }
    Ref<Wide> newRef(second);
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(oldRef.Get(), nullptr);
    EXPECT_EQ(newRef.Get(), second);
    EXPECT_FALSE(oldRef == newRef);
    Host::DestroyImmediate(go);
}

TEST_F(SlabTest, AResetSceneGivesItsSlabsBack) {
    GameObject* kept = GameObject::Create("kept");
    Host::DontDestroyOnLoad(kept);
    const Slab::Usage before = Slab::CurrentUsage();
    for (int i = 0; i < 3000; ++i) {
        GameObject* go = GameObject::Create("unit");
        go->AddComponent<Small>();
        go->AddComponent<Wide>();
        GameObject::Create("part", go->transform());
    }
    if (Slab::kPooled) {
        EXPECT_GT(Slab::CurrentUsage().slabs, before.slabs + 40);
    }

    driver.runtime().ResetActiveScene("Next");
    const Slab::Usage after = Slab::CurrentUsage();
    EXPECT_EQ(after.objects, before.objects);
    // Each class the scene used keeps one slab to start over in: game objects, transforms, Small, Wide.
    EXPECT_LE(after.slabs, before.slabs + 4);
    EXPECT_TRUE(Ref<GameObject>(kept));
}

// Objects outside the slab classes (over-aligned, larger than the largest class) and an object whose
// constructor throws get and give back sound memory.
TEST_F(SlabTest, UnusualObjectsGetSoundMemory) {
    GameObject* go = GameObject::Create("host");
    const Slab::Usage before = Slab::CurrentUsage();
    const size_t liveBefore = Host::ObjectTable::LiveCount();

    auto* aligned = go->AddComponent<Aligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    auto* huge = go->AddComponent<Huge>();
    std::memset(huge->payload, 1, sizeof(huge->payload));
    EXPECT_EQ(Slab::CurrentUsage().objects, before.objects);  // neither lives in a slab
    EXPECT_THROW(go->AddComponent<Throwing>(), std::runtime_error);
    EXPECT_EQ(Slab::CurrentUsage().objects, before.objects);
    EXPECT_EQ(Host::ObjectTable::LiveCount(), liveBefore + 2);

    Host::DestroyImmediate(aligned);
    Host::DestroyImmediate(huge);
    driver.Step();
    EXPECT_EQ(Host::ObjectTable::LiveCount(), liveBefore);
    EXPECT_EQ(Slab::CurrentUsage().objects, before.objects);
    Host::DestroyImmediate(go);
}

std::uintptr_t SlabAddress(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{Slab::kSlabBytes} - 1);
}

// Blocks of one size made and freed in turn in every arena, across many slabs: none overlaps
// another, no slab holds two arenas' blocks, and a freed block goes back to its own arena's slab.
TEST_F(SlabTest, ArenasOfOneSizeNeverShareASlab) {
    const Slab::Arena arenas[] = {Slab::Arena::Shared, Slab::Arena::GameObjects, Slab::Arena::Transforms};
    static_assert(std::size(arenas) == Slab::kArenas);
    const size_t sizes[] = {48, 200, Slab::kLargest};
    struct Block {
        unsigned char* p;
        size_t size;
        size_t arena;
        unsigned char fill;
    };
    const Slab::Usage before = Slab::CurrentUsage();
    std::mt19937 random(11);
    std::vector<Block> live;
    unsigned char fill = 0;
    auto checkAll = [&] {
        std::vector<std::set<std::uintptr_t>> slabs(Slab::kArenas);
        for (const Block& b : live) {
            for (size_t i = 0; i < b.size; ++i)
                ASSERT_EQ(b.p[i], b.fill) << "block of " << b.size << " in arena " << b.arena << " overwritten";
            if (Slab::kPooled && b.size <= Slab::kLargest) slabs[b.arena].insert(SlabAddress(b.p));
        }
        for (size_t a = 0; a < Slab::kArenas; ++a)
            for (size_t o = a + 1; o < Slab::kArenas; ++o)
                for (std::uintptr_t s : slabs[a]) ASSERT_EQ(slabs[o].count(s), 0u) << "arenas " << a << ", " << o;
    };
    for (int op = 0; op < 12000; ++op) {
        bool make = op < 7000 ? random() % 3 != 0 : random() % 3 == 0;
        if (make || live.empty()) {
            size_t a = random() % Slab::kArenas;
            size_t size = sizes[random() % std::size(sizes)];
            auto* p = static_cast<unsigned char*>(Slab::Allocate(size, arenas[a]));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            std::memset(p, ++fill, size);
            live.push_back({p, size, a, fill});
        } else {
            size_t i = random() % live.size();
            Slab::Free(live[i].p, live[i].size);
            live[i] = live.back();
            live.pop_back();
        }
        if (op % 1000 == 999) checkAll();
    }
    checkAll();
    for (const Block& b : live) Slab::Free(b.p, b.size);
    const Slab::Usage after = Slab::CurrentUsage();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_LE(after.slabs, before.slabs + Slab::kArenas * std::size(sizes));
}

// Units made one after another, each with a component the size of a transform and a child: the
// game objects sit together, as do the transforms, away from the component of their size.
TEST_F(SlabTest, GameObjectsAndTransformsSitApartFromComponentsOfTheirSize) {
    if (!Slab::kPooled) GTEST_SKIP() << "objects come from the global heap in this build";
    std::vector<GameObject*> units;
    std::set<std::uintptr_t> objectSlabs, transformSlabs, componentSlabs;
    std::vector<TransformSized*> sized;
    for (int i = 0; i < 400; ++i) {
        GameObject* go = GameObject::Create("unit");
        sized.push_back(go->AddComponent<TransformSized>());
        GameObject* part = GameObject::Create("part", go->transform());
        part->AddComponent<TransformSized>();
        units.push_back(go);
        for (GameObject* g : {go, part}) {
            objectSlabs.insert(SlabAddress(g));
            transformSlabs.insert(SlabAddress(g->transform()));
        }
        componentSlabs.insert(SlabAddress(sized.back()));
    }
    for (std::uintptr_t s : objectSlabs) {
        EXPECT_EQ(transformSlabs.count(s), 0u);
        EXPECT_EQ(componentSlabs.count(s), 0u);
    }
    for (std::uintptr_t s : transformSlabs) EXPECT_EQ(componentSlabs.count(s), 0u);
    // 800 of each kind: dense, a slab taking at least 64 of either.
    EXPECT_LE(objectSlabs.size(), 800 * sizeof(GameObject) / (Slab::kSlabBytes - 64) + 2);
    EXPECT_LE(transformSlabs.size(), 800 * sizeof(Host::Transform) / (Slab::kSlabBytes - 64) + 2);
    for (GameObject* go : units) Host::DestroyImmediate(go);
}

}  // namespace
