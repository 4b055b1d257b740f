#include "ZIVOPlayer/App/SceneGraphChoice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <system_error>

namespace zivo {

namespace {

// A scene graph or a graphics API the user asked Qt for.
constexpr std::array userChoices{"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"};
// Mesa told to rasterise in software whatever the machine has, or which of its drivers to load; and those
// of its drivers that rasterise in software.
constexpr const char* alwaysSoftware = "LIBGL_ALWAYS_SOFTWARE";
constexpr std::array driverChoices{"GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE"};
constexpr std::array softwareDrivers{"llvmpipe", "softpipe", "swr", "swrast", "kms_swrast"};

// Case aside, as Mesa reads names and switches.
bool isOneOf(const QByteArray& value, std::span<const char* const> words)
{
    return std::ranges::any_of(words, [&value](const char* word) { return value.compare(word, Qt::CaseInsensitive) == 0; });
}

// As Mesa reads its switches: any word but these leaves it off.
constexpr std::array switchOnWords{"1", "true", "y", "yes"};

bool hasRenderNode(const std::filesystem::path& dri)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dri, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().native().starts_with("renderD"))
            return true;
    }
    return false;
}

} // namespace

GraphicsFacts GraphicsFacts::current(const QString& devices)
{
    GraphicsFacts facts;
    const auto read = [&facts](const char* name) {
        if (qEnvironmentVariableIsSet(name))
            facts.environment.insert(name, qgetenv(name));
    };
    std::ranges::for_each(userChoices, read);
    std::ranges::for_each(driverChoices, read);
    read(alwaysSoftware);
    const std::filesystem::path folder = devices.toStdString();
    std::error_code error;
    facts.hasGpu = hasRenderNode(folder / "dri") || std::filesystem::exists(folder / "nvidiactl", error);
    return facts;
}

SceneGraph chooseSceneGraph(const GraphicsFacts& facts)
{
    const auto value = [&facts](const char* name) { return facts.environment.value(name); };
    if (std::ranges::any_of(userChoices, [&](const char* name) { return !value(name).isEmpty(); }))
        return SceneGraph::qtDefault;
    const bool software = !facts.hasGpu || isOneOf(value(alwaysSoftware), switchOnWords)
        || std::ranges::any_of(driverChoices, [&](const char* name) { return isOneOf(value(name), softwareDrivers); });
    return software ? SceneGraph::software : SceneGraph::qtDefault;
}

void applySceneGraphChoice()
{
    if (chooseSceneGraph(GraphicsFacts::current()) == SceneGraph::software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace zivo
