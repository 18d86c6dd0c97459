/*
 * Loads small scene files through the scene loader and checks what its task delivers: the
 * requested component, an empty reference, or an exception. The fixture writes the scenes into a
 * temporary assets folder and starts the thread layer, and Finish steps frames until a load
 * completes.
 */
#include "Runtime/Scene/SceneLoader.h"

#include <fstream>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"
#include "plexo/services/FrameworkFixture.h"

namespace Plexo {
namespace {

class SceneController final : public Host::Component {
public:
    static void Reflect(Host::Fields<SceneController>&) {}
};
// This name must equal the component type written in the scene file, or the scene cannot create
// the component.
HOST_REGISTER_COMPONENT(SceneController, "PlexoTestSceneController");

class SceneLoaderTest : public Testing::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Host::Paths::SetAssetsDir(dir_.Path());
        std::filesystem::create_directories(dir_ / "Scenes");
        std::ofstream(dir_ / "Scenes/WithController.json")
            << R"({"name":"WithController","objects":[{"name":"Root","components":[{"type":"PlexoTestSceneController"}]}]})";
        std::ofstream(dir_ / "Scenes/Empty.json") << R"({"name":"Empty","objects":[{"name":"Nothing"}]})";
        // The implementation is chosen before Initialize so that the thread layer starts with it.
        // It is static state, which is why TearDown removes it again.
        Thread::SetImpl(Thread::MakeEditorImpl());
        Thread::Initialize();
    }
    void TearDown() override {
        Thread::SetImpl(nullptr);
        Host::Paths::SetAssetsDir({});
    }

    template <typename T>
    void Finish(const Host::Task<T>& task) {
        // Loading needs frames to advance, and the bound keeps a load that never completes from
        // hanging the test.
        ASSERT_TRUE(driver_.RunUntil([&] { return task.IsCompleted(); }, 10));
    }

    DefaultSceneLoader loader_;
};

TEST_F(SceneLoaderTest, GivesTheSceneControllerOrNoneOrTheFailure) {
    EXPECT_TRUE(loader_.Initialize().Result());
    // A second call must succeed as well, so initialising twice is allowed.
    EXPECT_TRUE(loader_.Initialize().Result());

    Host::Task<Host::Ref<SceneController>> loaded = loader_.LoadScene<SceneController>("WithController");
    Finish(loaded);
    ASSERT_TRUE(loaded.Result());
    EXPECT_EQ(loaded.Result()->gameObject()->name(), "Root");
    EXPECT_NE(driver_.runtime().Find("Plexo Main Thread Dispatcher"), nullptr) << "the dispatcher survives the load";

    Host::Task<Host::Ref<SceneController>> none = loader_.LoadScene<SceneController>("Empty");
    Finish(none);
    EXPECT_FALSE(none.Result()) << "the old scene's controller went with its scene";

    Host::LogCapture log;
    Host::Task<Host::Ref<SceneController>> missing = loader_.LoadScene<SceneController>("NoSuchScene");
    Finish(missing);
    // A failed load still completes its task; the error is kept inside and thrown when Result is
    // read.
    EXPECT_THROW(missing.Result(), std::runtime_error);
}

}  // namespace
}  // namespace Plexo
