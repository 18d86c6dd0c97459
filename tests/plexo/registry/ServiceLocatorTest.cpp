/*
 * Exercises the registry that maps a service name to one held object, both as separate instances
 * and through the process-wide facade. Small interfaces with, without or with the same ServiceName
 * are implemented by classes that count their Destroy calls. The tests provide such objects,
 * resolve them by interface or by concrete class, and read the counts to see who was destroyed.
 * Failures are compared by their exact message text.
 */
#include "Runtime/Services/ServiceLocator.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using Plexo::Internal::ServiceLocatorImpl;

// ServiceName is the key the service is held under. IService is a virtual base, so a class
// implementing two of these interfaces still has a single IService part.
class IPreloadManager : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "IPreloadManager";
};
class IDialogCaching : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "IDialogCaching";
};
// A second interface that happens to carry the same name.
class IDialogCachingToo : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "IDialogCaching";
};
// Has no ServiceName, so it has no key; the error texts for such types show the type's own name
// instead.
class IUnnamed : public virtual Plexo::IService {};

// Counts Destroy calls; can be told to throw from Destroy.
template <typename Interface>
class Counted : public Interface {
public:
    Host::Task<bool> Initialize() override { co_return true; }
    void Destroy() override {
        // Counted before the throw, so a Destroy that fails is still recorded as called.
        ++destroyed;
        if (throwOnDestroy) throw std::runtime_error("destroy failed");
    }
    int destroyed = 0;
    bool throwOnDestroy = false;
};

class PreloadManager : public Counted<IPreloadManager> {};
class DialogCaching : public Counted<IDialogCaching> {};
// Shares interface and name with DialogCaching but is another class, which lets a test tell a
// match by name from a match by type.
class OtherDialogCaching : public Counted<IDialogCaching> {};
class DialogCachingToo : public Counted<IDialogCachingToo> {};
class UnnamedService : public Counted<IUnnamed> {};

// Implements two named interfaces and says under which name it is provided by its own type.
class BothManagers : public IPreloadManager, public IDialogCaching {
public:
    // Both bases declare a ServiceName, so without this line the name would be ambiguous in this
    // class.
    static constexpr std::string_view ServiceName = IDialogCaching::ServiceName;
    Host::Task<bool> Initialize() override { co_return true; }
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

// Only the facade test uses this name: the process-wide registry is never emptied.
class IFacadeProbe : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "PlexoServiceLocatorTest.FacadeProbe";
};
class FacadeProbe : public Counted<IFacadeProbe> {};

// Returns the exception's text, or a fixed marker when nothing was thrown, so a call that wrongly
// succeeds fails the text comparison instead of passing unnoticed.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PlexoServiceLocatorTest, FailuresCarryTheirFixedTexts) {
    // The actions are generic lambdas, which makes the registry's type dependent; that is why the
    // calls need the template keyword before Resolve.
    const struct {
        const char* label;
        std::function<void(ServiceLocatorImpl&)> action;
        const char* message;
    } cases[] = {
        {"resolve before anything was provided", [](auto& r) { r.template Resolve<IPreloadManager>(); },
         "Cannot find the requested service: IPreloadManager"},
        {"resolve an unnamed interface", [](auto& r) { r.template Resolve<IUnnamed>(); },
         "The requested service is not registered: IUnnamed"},
        {"provide an object whose interfaces have no name",
         [](auto& r) { r.Provide(std::make_shared<UnnamedService>()); },
         "The requested service is not registered: UnnamedService"},
        {"held object is not the requested interface",
         [](auto& r) {
             // The name "IDialogCaching" is found, but the object behind it does not implement
             // IDialogCachingToo. A wrong type gives the same text as an absent service.
             r.Provide(std::make_shared<DialogCaching>());
             r.template Resolve<IDialogCachingToo>();
         },
         "Cannot find the requested service: IDialogCaching"},
        {"held object is not the requested class",
         [](auto& r) {
             r.Provide(std::make_shared<DialogCaching>());
             r.template Resolve<OtherDialogCaching>();
         },
         "Cannot find the requested service: IDialogCaching"},
    };
    for (const auto& c : cases) {
        // A new registry for each case, so a service provided by one case cannot satisfy a later
        // one.
        ServiceLocatorImpl registry;
        EXPECT_EQ(MessageOf([&] { c.action(registry); }), c.message) << c.label;
    }
}

TEST(PlexoServiceLocatorTest, UnnamedTypeFailsEveryTimeAndFailedProvideChangesNothing) {
    ServiceLocatorImpl registry;
    auto held = std::make_shared<PreloadManager>();
    registry.Provide(held);
    // Repeated to show that a failed call leaves nothing behind that would change the outcome or
    // the text of the next one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MessageOf([&] { registry.Resolve<IUnnamed>(); }),
                  "The requested service is not registered: IUnnamed");
        EXPECT_EQ(MessageOf([&] { registry.Provide(std::make_shared<UnnamedService>()); }),
                  "The requested service is not registered: UnnamedService");
    }
    // A typed null pointer has a valid name, so it must be refused for being null, before the held
    // service is touched. The checks below confirm that service is neither replaced nor destroyed.
    EXPECT_THROW(registry.Provide(std::shared_ptr<PreloadManager>()), std::invalid_argument);
    EXPECT_EQ(registry.Resolve<IPreloadManager>(), held);
    EXPECT_EQ(held->destroyed, 0);
}

TEST(PlexoServiceLocatorTest, ProvidingUnderAHeldNameDestroysAndReplacesTheOldService) {
    ServiceLocatorImpl registry;
    auto first = std::make_shared<DialogCaching>();
    auto second = std::make_shared<OtherDialogCaching>();
    registry.Provide(first);
    registry.Provide(second);
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(second->destroyed, 0);
    EXPECT_EQ(registry.Resolve<IDialogCaching>(), second);
    EXPECT_EQ(registry.Resolve<OtherDialogCaching>(), second) << "resolve by the concrete class";
    // The slot is occupied, but by an OtherDialogCaching, so asking for the replaced class fails
    // although the name matches.
    EXPECT_EQ(MessageOf([&] { registry.Resolve<DialogCaching>(); }),
              "Cannot find the requested service: IDialogCaching");
}

TEST(PlexoServiceLocatorTest, ProvidingTheHeldServiceAgainKeepsItAlive) {
    ServiceLocatorImpl registry;
    auto service = std::make_shared<DialogCaching>();
    registry.Provide(service);
    registry.Provide(service);
    // The same object through a pointer of another static type must still be recognised as the
    // held one.
    registry.Provide(std::static_pointer_cast<IDialogCaching>(service));
    EXPECT_EQ(service->destroyed, 0) << "a provided service must not be destroyed by its own re-provide";
    EXPECT_EQ(registry.Resolve<IDialogCaching>(), service);

    // The same object reached through another interface of a class with two of them.
    auto both = std::make_shared<BothManagers>();
    registry.Provide(both);
    // BothManagers goes by the name IDialogCaching, so providing it pushes out the service held
    // there.
    EXPECT_EQ(service->destroyed, 1);
    registry.Provide(std::static_pointer_cast<IDialogCaching>(both));
    // Casts to different bases can give different addresses for one object, so comparing raw
    // interface addresses would not do to recognise it. Afterwards it answers under both names
    // without having been destroyed.
    registry.Provide(std::static_pointer_cast<IPreloadManager>(both));
    EXPECT_EQ(both->destroyed, 0);
    EXPECT_EQ(registry.Resolve<IDialogCaching>(), both);
    EXPECT_EQ(registry.Resolve<IPreloadManager>(), both);
}

TEST(PlexoServiceLocatorTest, InterfacesSharingANameShareOneSlot) {
    ServiceLocatorImpl registry;
    auto first = std::make_shared<DialogCaching>();
    auto second = std::make_shared<DialogCachingToo>();
    registry.Provide(first);
    registry.Provide(second);
    EXPECT_EQ(first->destroyed, 1);
    EXPECT_EQ(registry.Resolve<IDialogCachingToo>(), second);
    // The shared slot now holds the second object, which does not implement IDialogCaching. The
    // first interface can no longer be resolved, even though its name is taken.
    EXPECT_EQ(MessageOf([&] { registry.Resolve<IDialogCaching>(); }),
              "Cannot find the requested service: IDialogCaching");
}

TEST(PlexoServiceLocatorTest, ThrowingDestroyPropagatesAndKeepsTheOldEntry) {
    ServiceLocatorImpl registry;
    auto old = std::make_shared<PreloadManager>();
    old->throwOnDestroy = true;
    registry.Provide(old);
    // The exception from the old service's Destroy reaches the caller of Provide, and the new
    // service does not take the slot. Replacement therefore takes effect only when Destroy returns
    // normally.
    EXPECT_EQ(MessageOf([&] { registry.Provide(std::make_shared<PreloadManager>()); }), "destroy failed");
    EXPECT_EQ(registry.Resolve<IPreloadManager>(), old);
}

TEST(PlexoServiceLocatorTest, FacadeKeepsOneRegistryForTheProcess) {
    auto probe = std::make_shared<FacadeProbe>();
    Plexo::ServiceLocator::Provide(probe);
    EXPECT_EQ(Plexo::ServiceLocator::Resolve<IFacadeProbe>(), probe);
    EXPECT_EQ(Plexo::ServiceLocator::Resolve<FacadeProbe>(), probe);

    // A registry of one's own is another registry: what it holds never reaches the facade.
    {
        // This registry holds a service under the very name the facade uses, so a shared table
        // would show up as a replaced or destroyed probe.
        ServiceLocatorImpl own;
        auto elsewhere = std::make_shared<FacadeProbe>();
        own.Provide(elsewhere);
        EXPECT_EQ(Plexo::ServiceLocator::Resolve<IFacadeProbe>(), probe);
        EXPECT_EQ(probe->destroyed, 0);
    }

    // Calls through the facade meet the same registry each time: a later provide under the name
    // replaces the earlier service and destroys it; the held one provided again stays.
    auto next = std::make_shared<FacadeProbe>();
    // Provided through the interface here and through the concrete class below; both must lead to
    // the same slot and the same object.
    Plexo::ServiceLocator::Provide(std::static_pointer_cast<IFacadeProbe>(next));
    EXPECT_EQ(probe->destroyed, 1);
    EXPECT_EQ(Plexo::ServiceLocator::Resolve<IFacadeProbe>(), next);
    Plexo::ServiceLocator::Provide(next);
    EXPECT_EQ(next->destroyed, 0);
    EXPECT_EQ(Plexo::ServiceLocator::Resolve<FacadeProbe>(), next);
}

}  // namespace
