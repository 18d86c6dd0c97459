/*
 * Drives the engine frame by frame: hooks and queued actions first, then Start, Update, LateUpdate
 * and finally destruction. Component callbacks go through SafeCall, so one that throws is logged
 * and the frame carries on. Destruction normally has two steps: QueueDestroy marks objects at
 * once, and DestructionPass runs their callbacks and frees them near the end of the frame. Lists
 * that outlive a call hold Refs, which read null once their object is freed. Only one Runtime may
 * exist at a time.
 */
#include "host/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"

namespace Host {
namespace {

Runtime* g_current = nullptr;

double ReadClock(void* context) { return static_cast<FrameClock*>(context)->Now(); }

// Parents come before their children in out. The pointers are raw, so they hold only until
// something in the subtree is freed.
void CollectSubtree(GameObject* root, std::vector<GameObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

Runtime::Runtime(FrameClock* clock) : clock_(clock) {
    // Throwing before g_current is assigned leaves the existing runtime current, as no destructor
    // runs for the failed one.
    if (g_current) throw std::logic_error("a Host::Runtime already exists");
    // A clock passed in is borrowed and must outlive the runtime, whose destructor hands it to
    // Time again.
    if (!clock_) {
        ownClock_ = std::make_unique<SettableClock>();
        clock_ = ownClock_.get();
    }
    g_current = this;
    ResetEngineState();
    active_.reset(new Scene("Untitled"));
    persistent_.reset(new Scene("DontDestroyOnLoad"));
}

Runtime::~Runtime() {
    DestroyScene(active_.get());
    DestroyScene(persistent_.get());
    // Objects created by OnDestroy calls above are freed without lifecycle calls.
    active_.reset();
    persistent_.reset();
    ResetEngineState();
    // Cleared last, so OnDestroy callbacks run during the teardown can still call Current().
    g_current = nullptr;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no Host::Runtime exists");
    return *g_current;
}

bool Runtime::Exists() { return g_current != nullptr; }

void Runtime::ResetEngineState() {
    Time::Reset();
    Time::SetRealtimeSource(&ReadClock, clock_);
    ResetEngineSystems();
}

void Runtime::RunFrame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    RunHooks(Phase::Input);

    std::vector<std::function<void()>> actions;
    // Swapped out first, so an action that calls RunNextFrame queues for the following frame
    // instead of growing the vector being walked.
    actions.swap(nextFrame_);
    for (auto& a : actions) {
        try {
            a();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }

    RunStarts();
    RunUpdates(false);
    PumpEngineSystems();
    RunHooks(Phase::Tasks);
    RunUpdates(true);
    RunHooks(Phase::Render);

    double now = Time::TimeSinceStart();
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        // An object queued at time 10 with a delay of 0.5 goes in the first frame whose time
        // reaches 10.5. If it was freed meanwhile, Get() gives null, which QueueDestroy ignores.
        if (it->dueTime <= now) {
            QueueDestroy(it->object.Get(), 0);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    DestructionPass();
    RunHooks(Phase::EndOfFrame);

    // Entries are erased only here, after the update passes, because those walk the lists by index
    // and erasing would shift the entries under them.
    if (sweepUpdaters_) {
        sweepUpdaters_ = false;
        std::erase_if(updaters_, [](const Ref<Component>& r) { return !r; });
        std::erase_if(lateUpdaters_, [](const Ref<Component>& r) { return !r; });
    }
    // Hooks added without an owner stay until RemoveHook.
    std::erase_if(hooks_, [](const Hook& h) { return h.owned && !h.owner; });
}

void Runtime::RunHooks(Phase phase) {
    // Index loop: hooks may add hooks; those run from the next frame.
    size_t n = hooks_.size();
    // The second bound matters when a hook calls RemoveHook, which shrinks the vector during the
    // walk.
    for (size_t i = 0; i < n && i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
        if (hooks_[i].owned && !hooks_[i].owner) continue;
        // Called through a copy: the hook may add or remove hooks, which could move or destroy the
        // stored function while it runs.
        auto fn = hooks_[i].fn;
        try {
            fn();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

int Runtime::AddHook(Phase phase, std::function<void()> hook, Ref<Object> owner) {
    int id = nextHookId_++;
    // The last field records that an owner was given, which tells a hook whose owner has died from
    // one that never had any.
    hooks_.push_back(Hook{id, phase, std::move(hook), owner, owner.Id().generation != 0});
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.fn = nullptr;
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void Runtime::RunNextFrame(std::function<void()> action) { nextFrame_.push_back(std::move(action)); }

// Catches whatever the callback throws, so callers must not take a return as a sign that it
// completed.
void Runtime::SafeCall(Component* c, const char* what, void (Component::*call)()) {
    try {
        (c->*call)();
    } catch (...) {
        Log::Write(LogLevel::Exception, fmt::format("{} of '{}' ({}) threw: {}", what, c->name(),
                                                    c->TypeName(), Log::Describe(std::current_exception())));
    }
}

void Runtime::OnComponentAttached(Component* c) {
    // Joins both lists whether active or not, since RunUpdates filters on each pass. Attach order
    // is therefore update order.
    updaters_.push_back(Ref<Component>(c));
    lateUpdaters_.push_back(Ref<Component>(c));
    if (!LifecycleSuspended() && c->gameObject()->activeInHierarchy()) Activate(c);
}

void Runtime::ActivateTree(GameObject* root) {
    if (!root->activeInHierarchy()) return;
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    for (GameObject* go : objects) {
        // Checked again per object, because an Awake earlier in the loop may have destroyed or
        // deactivated this one.
        if (go->IsDestroying() || !go->activeInHierarchy()) continue;
        // Index loop: Awake may add components, which are activated by AddComponent itself.
        size_t n = go->components_.size();
        for (size_t i = 0; i < n; ++i) Activate(go->components_[i].get());
    }
}

// Awake runs once, even for a disabled component, while OnEnable runs after each Deactivate that
// is followed by another activation. The flags are set before the callbacks, so a callback that
// leads back here does not trigger itself again.
void Runtime::Activate(Component* c) {
    if (c->destroyed_ || c->destroying_) return;
    GameObject* go = c->gameObject();
    if (!go->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, "Awake", &Component::Awake);
        // Awake may have destroyed the component or switched its object off; OnEnable must then
        // not follow.
        if (c->destroying_ || !go->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall(c, "OnEnable", &Component::OnEnable);
        QueueStart(c);
    }
}

// Pairs each OnDisable with an earlier OnEnable; a component that was never enabled gets neither.
void Runtime::Deactivate(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    SafeCall(c, "OnDisable", &Component::OnDisable);
}

void Runtime::QueueStart(Component* c) {
    // Toggling a component several times before its Start still leaves a single queue entry.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
}

void Runtime::RunStarts() {
    // Components created by a Start get their own Start in this same pass, before any Update.
    // The two buffers trade places each round, so queueing allocates nothing once they have grown.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>>& queue = startRound_;
        queue.swap(startQueue_);
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks below, so a component skipped for being inactive can be
            // queued again by its next OnEnable.
            c->startQueued_ = false;
            if (c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            SafeCall(c, "Start", &Component::Start);
        }
        queue.clear();
    }
}

void Runtime::RunUpdates(bool late) {
    std::vector<Ref<Component>>& list = late ? lateUpdaters_ : updaters_;
    // Index loop: components added during the pass run from the next frame.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i].Get();
        // A component that was inactive during RunStarts has not started yet, so it gets no Update
        // before its Start.
        if (!c || !c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
        if (late)
            SafeCall(c, "LateUpdate", &Component::LateUpdate);
        else
            SafeCall(c, "Update", &Component::Update);
        // A class that keeps the empty base call has nothing to do in this phase, ever.
        if (late ? c->noLateUpdate_ : c->noUpdate_) {
            // Blanked rather than erased to keep the indexes of this pass valid; RunFrame sweeps
            // it out later.
            list[i] = Ref<Component>();
            sweepUpdaters_ = true;
        }
    }
}

// Marks the whole subtree right away, so Start and Update skip it for the rest of the frame, but
// queues just the object given. A second request for a marked object does nothing.
void Runtime::QueueDestroy(Object* object, float delay) {
    // A delayed destroy marks nothing yet: the object keeps updating until it is due.
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<Object>(object), Time::TimeSinceStart() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroying_) return;
        std::vector<GameObject*> objects;
        CollectSubtree(go, objects);
        for (GameObject* o : objects) {
            o->destroying_ = true;
            for (auto& c : o->components_) c->destroying_ = true;
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroying_) return;
        // Subtree walks go through transforms, so a game object has to keep its own for as long as
        // it lives.
        if (c == c->gameObject()->transform()) {
            Log::Errorf("[Runtime] a Transform cannot be destroyed on its own ('{}')", c->name());
            return;
        }
        c->destroying_ = true;
    } else {
        return;
    }
    destroyQueue_.push_back(Ref<Object>(object));
}

void Runtime::DestructionPass() {
    // OnDestroy may destroy more objects; those go in this same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>>& queue = destroyRound_;
        queue.swap(destroyQueue_);
        for (auto& ref : queue) {
            Object* o = ref.Get();
            // Null when something else, such as DestroyNow, freed the object after it was queued.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyGameObjectTree(go, true);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponent(c);
        }
        queue.clear();
    }
}

// Frees before returning, unlike QueueDestroy, so pointers the caller holds into the subtree
// dangle afterwards.
void Runtime::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        std::vector<GameObject*> objects;
        CollectSubtree(go, objects);
        for (GameObject* o : objects) {
            o->destroying_ = true;
            for (auto& c : o->components_) c->destroying_ = true;
        }
        DestroyGameObjectTree(go, true);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c == c->gameObject()->transform()) return;
        c->destroying_ = true;
        DestroyComponent(c);
    }
}

// Works in three rounds: OnDisable over the whole tree, then OnDestroy from the root down, then
// freeing from the leaves up. Callbacks in the first two rounds can thus still reach the rest of
// the tree.
void Runtime::DestroyGameObjectTree(GameObject* root, bool detach) {
    sweepUpdaters_ = true;
    std::vector<GameObject*> objects;
    CollectSubtree(root, objects);
    // Refs, because an OnDestroy may free other objects of the tree with DestroyNow.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (GameObject* go : objects)
        for (auto& c : go->components_) Deactivate(c.get());
    for (auto& r : refs) {
        GameObject* go = r.Get();
        if (!go) continue;
        // The size is read again each time, so components added by an OnDestroy are covered too.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            // Set before the callback, so a nested destroy cannot call OnDestroy twice.
            c->destroyed_ = true;
            go->ForgetContactListener(c);
            if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
        }
    }
    if (!root->transform()) return;
    if (detach) {
        if (Transform* p = root->transform()->parent()) {
            auto& s = p->children_;
            // Otherwise the surviving parent would keep a pointer to a freed transform.
            s.erase(std::remove(s.begin(), s.end(), root->transform()), s.end());
            root->transform()->parent_ = nullptr;
        }
    }
    // Children first, so no freed object is ever reachable from a live one.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go) continue;
        Scene* scene = go->scene();
        if (scene) scene->Release(go);  // frees
    }
}

void Runtime::DestroyComponent(Component* c) {
    sweepUpdaters_ = true;
    GameObject* go = c->gameObject();
    Deactivate(c);
    if (!c->destroyed_) {
        c->destroyed_ = true;
        go->ForgetContactListener(c);
        if (c->awoken_) SafeCall(c, "OnDestroy", &Component::OnDestroy);
    }
    auto& list = go->components_;
    // Searched for only after the callbacks, which may have changed the list. Once erased, c must
    // not be used.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            list.erase(it);
            break;
        }
    }
}

void Runtime::MoveToPersistent(GameObject* object) {
    // Starts from the root so that the whole hierarchy changes scene together, not a child without
    // its parent.
    MoveToScene(object->transform()->root()->gameObject(), persistent_.get());
}

void Runtime::MoveToScene(GameObject* object, Scene* scene) {
    if (!scene) return;
    std::vector<GameObject*> objects;
    CollectSubtree(object, objects);
    for (GameObject* go : objects) {
        Scene* from = go->scene();
        // Ownership passes straight from one scene to the other, so the object is never freed and
        // Refs to it stay valid.
        if (from && from != scene) scene->Adopt(from->Release(go));
    }
}

void Runtime::DestroyScene(Scene* scene) {
    if (!scene) return;
    sweepUpdaters_ = true;
    for (GameObject* root : scene->RootObjects()) {
        QueueDestroy(root, 0);
    }
    std::vector<Ref<Object>> queue;
    // Takes the whole queue, including requests made earlier in the frame, and puts back whatever
    // this scene does not own.
    queue.swap(destroyQueue_);
    for (auto& ref : queue) {
        if (auto* go = dynamic_cast<GameObject*>(ref.Get())) {
            if (go->scene() == scene)
                DestroyGameObjectTree(go, true);
            else
                destroyQueue_.push_back(ref);  // belongs to another scene: keep for the pass
        } else if (ref) {
            // A queued component goes back as well; if its game object is freed with this scene,
            // the Ref reads null and DestructionPass skips it.
            destroyQueue_.push_back(ref);
        }
    }
    // Whatever OnDestroy created in this scene goes without lifecycle calls.
    while (!scene->objects_.empty()) scene->objects_.pop_back();
}

// Pointers to the previous active scene dangle after this. Objects in the persistent scene
// survive, and the runtime owns the scene returned.
Scene* Runtime::ResetActiveScene(const std::string& name) {
    DestroyScene(active_.get());
    active_.reset(new Scene(name));
    return active_.get();
}

// fn runs while the object and component lists are being iterated, so it must not add or free
// entries in them.
void Runtime::ForEachComponent(const std::function<void(Component*)>& fn, bool includeInactive) const {
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        for (auto& go : scene->objects_) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (auto& c : go->components_)
                if (!c->destroyed_ && !c->destroying_) fn(c.get());
        }
    }
}

// Searches the active scene before the persistent one and returns the first match, so with
// duplicate names the active scene wins.
GameObject* Runtime::Find(const std::string& name) const {
    for (Scene* scene : {active_.get(), persistent_.get()})
        for (auto& go : scene->objects_)
            if (go->name() == name && !go->IsDestroying() && go->activeInHierarchy()) return go.get();
    return nullptr;
}

HeadlessDriver::HeadlessDriver(float frameSeconds) : frameSeconds_(frameSeconds), runtime_(&clock_) {}

void HeadlessDriver::Step(float seconds) {
    // Any negative value selects the default length, while 0 runs a real frame of zero length.
    float dt = seconds < 0 ? frameSeconds_ : seconds;
    // Advanced before the frame, so the clock already shows the new time when callbacks read it.
    clock_.Advance(dt);
    runtime_.RunFrame(dt);
}

void HeadlessDriver::RunFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) Step(seconds);
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, int maxFrames, float seconds) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(seconds);
    }
    // Checks once more after the last frame: with maxFrames 3, done is asked up to four times
    // around three frames. With 0 it is asked once and no frame runs.
    return done();
}

}  // namespace Host
