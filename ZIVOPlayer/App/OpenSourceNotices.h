// The software inside ZIVO Player on Linux that its licences screen names, each with its licence as
// Debian's packages state it, and the licence of the engine wrapper.
#pragma once

#include <QString>

#include <span>

namespace zivo {

struct SoftwareNotice {
    const char* name;
    const char* licence;
};

// The libraries the program itself uses from the system.
std::span<const SoftwareNotice> programLibraries();
// The fonts carried inside the program.
std::span<const SoftwareNotice> bundledFonts();
// The libraries that libVLC's plug-ins, as Debian ships them, load.
std::span<const SoftwareNotice> engineLibraries();

// "Name (licence), Name (licence), ..." for each list, made once per run.
const QString& programLibrariesText();
const QString& bundledFontsText();
const QString& engineLibrariesText();

// The engine wrapper's licence: the MIT License with its notice line.
QString kordoLicenceText();

// The version of the libVLC the program runs with, such as 3.0.24.
QString libVLCVersion();

} // namespace zivo
