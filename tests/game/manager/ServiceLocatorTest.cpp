/*
 * Checks that a service is stored under the nearest ServiceName in its class chain and comes back
 * through Resolve as the same object. The fixture classes differ in where that name sits: on a
 * base, at two levels, or nowhere. MessageOf turns a thrown error into text, so failures can be
 * listed in a table. Entries outlive a test, which is why the tests register their own object
 * before they expect to resolve it.
 */
#include "game/manager/ServiceLocator.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

// Names carry a prefix of their own: the registry lives for the whole process and other tests
// of this binary may register the real services.
namespace Fixtures {

using Ironvale::Manager::IService;

// The name sits on the base, so both classes derived from it share one entry, and registering one
// replaces the other. The failure test uses this to have an object of the wrong class under the
// right name.
class StoreManager : public IService {
public:
    static constexpr std::string_view ServiceName = "RegistryTest.StoreManager";
};
class DefaultStoreManager : public StoreManager {
public:
    Host::Task<bool> Initialize() override { co_return true; }
};
class OtherStoreManager : public StoreManager {
public:
    Host::Task<bool> Initialize() override { co_return true; }
};

// A chain with a name at two levels: the nearest one counts.
class Outer : public IService {
public:
    static constexpr std::string_view ServiceName = "RegistryTest.Outer";
};
class Inner : public Outer {
public:
    static constexpr std::string_view ServiceName = "RegistryTest.Inner";
};
// Declares no name of its own, so lookup stops at Inner's, which hides the one in Outer.
class Leaf : public Inner {
public:
    Host::Task<bool> Initialize() override { co_return true; }
};

class NeverRegistered : public IService {
public:
    static constexpr std::string_view ServiceName = "RegistryTest.NeverRegistered";
};

namespace Dialog {
// Has neither a ServiceName nor IService as a base, so resolving it fails at the name, before any
// entry is looked for. The expected message gives the class without its namespaces.
class DialogWaiting {
public:
    virtual ~DialogWaiting() = default;
};
}  // namespace Dialog

class DataManager : public IService {
public:
    static constexpr std::string_view ServiceName = "RegistryTest.DataManager";
    explicit DataManager(int id) : id(id) {}
    Host::Task<bool> Initialize() override { co_return true; }
    int id;
};

}  // namespace Fixtures

namespace Ironvale::Manager {
namespace {

using namespace Fixtures;

// A call that does not throw yields "(no error)", so a missing failure shows up as a readable
// mismatch. Exceptions not derived from std::exception pass through.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(GameServiceLocatorTest, FailuresCarryTheirFixedTexts) {
    // Takes the StoreManager name for another class, which the row resolving DefaultStoreManager
    // needs. The same object must still be there after the null Register.
    ServiceLocator::Register(std::make_shared<OtherStoreManager>());
    const struct {
        const char* label;
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {"type whose chain has no name", [] { ServiceLocator::Resolve<Dialog::DialogWaiting>(); },
         "The requested service is not registered: DialogWaiting"},
        {"the same, asked again (failures are not cached)",
         [] { ServiceLocator::Resolve<Dialog::DialogWaiting>(); },
         "The requested service is not registered: DialogWaiting"},
        {"name of an unnamed type", [] { RegisterService::GetServiceName<Dialog::DialogWaiting>(); },
         "The requested service is not registered: DialogWaiting"},
        {"nothing registered under the name", [] { ServiceLocator::Resolve<NeverRegistered>(); },
         "Cannot find the requested service: RegistryTest.NeverRegistered"},
        {"held object is of another class", [] { ServiceLocator::Resolve<DefaultStoreManager>(); },
         "Cannot find the requested service: RegistryTest.StoreManager"},
        {"null service", [] { ServiceLocator::Register(std::shared_ptr<DefaultStoreManager>()); },
         "Register: the service is null"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.action), c.message) << c.label;
    EXPECT_NE(ServiceLocator::Resolve<OtherStoreManager>(), nullptr) << "a failed Register changes nothing";
}

TEST(GameServiceLocatorTest, ConcreteClassIsRegisteredAndResolvedUnderItsBasesName) {
    auto store = std::make_shared<DefaultStoreManager>();
    ServiceLocator::Register(store);
    EXPECT_EQ(RegisterService::GetServiceName<DefaultStoreManager>(), "RegistryTest.StoreManager");
    EXPECT_EQ(ServiceLocator::Resolve<StoreManager>(), store);
    EXPECT_EQ(ServiceLocator::Resolve<DefaultStoreManager>(), store);
}

TEST(GameServiceLocatorTest, NearestNameInTheChainWins) {
    auto leaf = std::make_shared<Leaf>();
    ServiceLocator::Register(leaf);
    EXPECT_EQ(RegisterService::GetServiceName<Leaf>(), "RegistryTest.Inner");
    EXPECT_EQ(RegisterService::GetServiceName<Outer>(), "RegistryTest.Outer");
    EXPECT_EQ(ServiceLocator::Resolve<Inner>(), leaf);
    // The stored Leaf is an Outer too, but lookup goes by name and does not search for derived
    // classes.
    EXPECT_EQ(MessageOf([] { ServiceLocator::Resolve<Outer>(); }),
              "Cannot find the requested service: RegistryTest.Outer");
}

TEST(GameServiceLocatorTest, SecondRegistrationUnderANameReplacesTheFirst) {
    auto first = std::make_shared<DataManager>(1);
    std::weak_ptr<DataManager> firstAlive = first;
    // Moved and not copied, so the test holds no owner any more and the weak pointer can expire
    // once the registry lets go.
    ServiceLocator::Register(std::move(first));
    ServiceLocator::Register(std::make_shared<DataManager>(2));
    EXPECT_EQ(ServiceLocator::Resolve<DataManager>()->id, 2);
    EXPECT_TRUE(firstAlive.expired()) << "the registry keeps nothing of the replaced service";
}

}  // namespace
}  // namespace Ironvale::Manager
