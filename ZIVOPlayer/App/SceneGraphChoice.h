// Which scene graph draws the windows. Where OpenGL can only be a software rasteriser, Qt Quick's own
// software scene graph draws the same windows for about half the CPU, and never loads the rasteriser's
// code compiler. A machine with a GPU keeps OpenGL, and a backend the user chose is left to Qt.
//
// Decided without asking OpenGL: reading its renderer's name would load the very rasteriser this avoids
// before the first window does. Mesa draws on hardware only through a DRI render node, and NVIDIA's own
// driver through its control device; without either, or with Mesa told to rasterise in software, it is
// software.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>

namespace zivo {

enum class SceneGraph : std::uint8_t { qtDefault, software };

struct GraphicsFacts {
    // The environment variables that bear on the choice, by name; those unset are absent.
    QHash<QByteArray, QByteArray> environment;
    // A device that OpenGL draws on in hardware.
    bool hasGpu = false;

    // This process's environment, and the devices in `devices` (the system's /dev by default).
    static GraphicsFacts current(const QString& devices = QStringLiteral("/dev"));
};

SceneGraph chooseSceneGraph(const GraphicsFacts& facts);

// Chooses for this process and machine; before the first window, and before the application object so
// that nothing of OpenGL is set up for nothing.
void applySceneGraphChoice();

} // namespace zivo
