/*
 * Checks the choice between Qt's default scene graph and the software one, and then the gathering
 * of the facts it rests on. The choice is tested with facts made by hand, so its results do not
 * depend on the machine. The gathering is tested in two halves: the search for a GPU runs against
 * a temporary folder, the reading of the environment against variables set in this process. That
 * last test changes state shared by the whole process and puts it back at its end.
 */
#include "ZIVOPlayer/App/SceneGraphChoice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using zivo::GraphicsFacts;
using zivo::SceneGraph;

namespace {

// A variable that is not listed stays absent, which differs from one listed with an empty value.
GraphicsFacts facts(std::initializer_list<std::pair<QByteArray, QByteArray>> environment, bool hasGpu)
{
    GraphicsFacts made;
    for (const auto& [name, value] : environment)
        made.environment.insert(name, value);
    made.hasGpu = hasGpu;
    return made;
}

// The cases fix a precedence: a non-empty choice of the user gives qtDefault, even if its value is
// "software"; next, a software switch or driver gives software despite a GPU; otherwise the GPU
// decides. With QSG_RHI_BACKEND=opengl and LIBGL_ALWAYS_SOFTWARE=1 the first rule wins, so
// qtDefault is expected.
TEST(SceneGraphChoice, SoftwareWhereOpenGLCanOnlyRasteriseInSoftwareAndTheUsersChoiceWins)
{
    constexpr bool gpu = true;
    constexpr bool noGpu = false;
    constexpr auto software = SceneGraph::software;
    constexpr auto qt = SceneGraph::qtDefault;
    const struct {
        // Printed when the case fails, as the loop below gives no other hint of the row.
        const char* what;
        GraphicsFacts facts;
        SceneGraph chosen;
    } cases[] = {
        {"a GPU", facts({}, gpu), qt},
        {"no GPU: Mesa's software rasteriser", facts({}, noGpu), software},
        {"the user's scene graph", facts({{"QT_QUICK_BACKEND", "software"}}, gpu), qt},
        {"the user's scene graph without a GPU", facts({{"QT_QUICK_BACKEND", "rhi"}}, noGpu), qt},
        {"the user's scene graph by its older name", facts({{"QMLSCENE_DEVICE", "softwarecontext"}}, noGpu), qt},
        {"the user's graphics API", facts({{"QSG_RHI_BACKEND", "opengl"}}, noGpu), qt},
        {"the user's choice over Mesa's software switch",
         facts({{"QSG_RHI_BACKEND", "opengl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, gpu), qt},
        {"an empty choice is none, as for Qt", facts({{"QT_QUICK_BACKEND", ""}, {"QSG_RHI_BACKEND", ""}}, noGpu), software},
        {"Mesa switched to software", facts({{"LIBGL_ALWAYS_SOFTWARE", "1"}}, gpu), software},
        {"Mesa switched to software in words", facts({{"LIBGL_ALWAYS_SOFTWARE", "True"}}, gpu), software},
        {"Mesa switched to software, briefly", facts({{"LIBGL_ALWAYS_SOFTWARE", "y"}}, gpu), software},
        {"Mesa's software switch off", facts({{"LIBGL_ALWAYS_SOFTWARE", "0"}}, gpu), qt},
        {"Mesa's software switch in words it does not read", facts({{"LIBGL_ALWAYS_SOFTWARE", "sure"}}, gpu), qt},
        {"Mesa's software switch off without a GPU", facts({{"LIBGL_ALWAYS_SOFTWARE", "false"}}, noGpu), software},
        {"llvmpipe", facts({{"GALLIUM_DRIVER", "llvmpipe"}}, gpu), software},
        {"softpipe", facts({{"GALLIUM_DRIVER", "softpipe"}}, gpu), software},
        {"a software driver in capitals", facts({{"GALLIUM_DRIVER", "LLVMpipe"}}, gpu), software},
        {"a GPU's driver", facts({{"GALLIUM_DRIVER", "radeonsi"}}, gpu), qt},
        {"OpenGL over Vulkan", facts({{"GALLIUM_DRIVER", "zink"}}, gpu), qt},
        {"swrast loaded by name", facts({{"MESA_LOADER_DRIVER_OVERRIDE", "swrast"}}, gpu), software},
        {"kms_swrast loaded by name", facts({{"MESA_LOADER_DRIVER_OVERRIDE", "kms_swrast"}}, gpu), software},
        {"a GPU's driver loaded by name", facts({{"MESA_LOADER_DRIVER_OVERRIDE", "iris"}}, gpu), qt},
        {"a name that only contains a software driver's", facts({{"GALLIUM_DRIVER", "llvmpipe2"}}, gpu), qt},
    };
    for (const auto& [what, given, chosen] : cases)
        EXPECT_EQ(zivo::chooseSceneGraph(given), chosen) << what;
}

class Devices : public testing::Test {
protected:
    // Creates an empty regular file in place of a device node. It returns void because the ASSERT
    // macros return from the function they stand in; a failure here does not stop the calling
    // test.
    void add(const QString& path) const
    {
        // For "dri/card0" this makes "dri"; for "nvidiactl" the path is ".", which exists already.
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QFileInfo(path).path()));
        QFile file(m_folder.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Gathers the facts anew on each call, so a test can add a device and ask again.
    bool hasGpu() const { return GraphicsFacts::current(m_folder.path()).hasGpu; }

    QTemporaryDir m_folder;
};

TEST_F(Devices, AGpuIsADRIRenderNodeOrNVIDIAsControlDevice)
{
    EXPECT_FALSE(hasGpu()) << "no devices";
    add(u"dri/card0"_s);
    // An entry one folder deeper must not count as a render node either.
    add(u"dri/by-path/pci-0000:00:02.0-card"_s);
    EXPECT_FALSE(hasGpu()) << "a display without rendering";
    add(u"dri/renderD128"_s);
    EXPECT_TRUE(hasGpu());

    QTemporaryDir other;
    // Starts again with an empty folder, so that renderD128 cannot account for the next result.
    m_folder.swap(other);
    add(u"nvidiactl"_s);
    EXPECT_TRUE(hasGpu());
}

TEST(SceneGraphChoice, ReadsTheEnvironmentThatBearsOnIt)
{
    const QByteArray names[] = {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE",
                                "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE"};
    // The optional keeps an unset variable apart from an empty one, so each can be restored as it
    // was.
    QList<std::pair<QByteArray, std::optional<QByteArray>>> before;
    for (const QByteArray& name : names) {
        before.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        // Each variable gets a value of its own, so one read under another's name would show:
        // GALLIUM_DRIVER holds "gallium_driver".
        qputenv(name, name.toLower());
    }
    // One name is left unset to check that it is absent from the facts, not present with an empty
    // value.
    qunsetenv("QSG_RHI_BACKEND");
    qputenv("ZIVO_UNRELATED", "1");

    const GraphicsFacts read = GraphicsFacts::current();
    for (const QByteArray& name : names) {
        if (name == "QSG_RHI_BACKEND")
            EXPECT_FALSE(read.environment.contains(name)) << name.data();
        else
            EXPECT_EQ(read.environment.value(name), name.toLower()) << name.data();
    }
    EXPECT_FALSE(read.environment.contains("ZIVO_UNRELATED"));

    qunsetenv("ZIVO_UNRELATED");
    // Reached even after a failed check, since EXPECT does not leave the test.
    for (const auto& [name, value] : before) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

} // namespace
