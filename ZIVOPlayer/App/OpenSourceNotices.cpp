/*
 * Holds three fixed tables of software names with their licences and turns them into text for
 * display. Each table is reached in two ways: as a span over the rows themselves, or as one line
 * of text that joined() builds from the same rows, so an edit to a table shows in both. The joined
 * lines are built on first use and kept, while the engine wrapper's licence and the libVLC version
 * are put together again at each call.
 */
#include "ZIVOPlayer/App/OpenSourceNotices.h"

#include "Kordo/Base/VLCInstance.h"
#include "ZIVOPlayer/App/BuildSettings.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

// to_array takes the length from the rows, so a row can be added or removed without a count to
// correct. The rows have static storage, which lets the functions below hand out spans that stay
// valid for the whole run. The order here is the order of the joined text.
constexpr auto program = std::to_array<SoftwareNotice>({
    {"Qt 6", "LGPL 3 or GPL 2"},
    {"GStreamer", "LGPL 2+"},
    {"GLib", "LGPL 2.1+"},
    {"SoundTouch", "LGPL 2.1+"},
    {"libsndfile", "LGPL 2.1+"},
    {"mpg123", "LGPL 2.1"},
    {"Vorbis", "BSD 3-clause"},
    {"PulseAudio", "LGPL 2.1+"},
    {"SDL2", "zlib"},
    {"TagLib", "LGPL 2.1 or MPL 1.1"},
});

// Joined, these two rows read "Material Design Icons (Apache 2.0), Dancing Script (OFL 1.1)".
constexpr auto fonts = std::to_array<SoftwareNotice>({
    {"Material Design Icons", "Apache 2.0"},
    {"Dancing Script", "OFL 1.1"},
});

// What the plug-ins load directly, and what FFmpeg loads in turn; the C and C++ runtimes left out.
constexpr auto engine = std::to_array<SoftwareNotice>({
    {"FFmpeg", "GPL 2+, as Debian builds it"},
    {"dav1d", "BSD 2-clause"},
    {"libaom", "BSD 2-clause"},
    {"rav1e", "BSD 2-clause"},
    {"SVT-AV1", "BSD 3-clause clear"},
    {"libvpx", "BSD 3-clause"},
    {"x264", "GPL 2+"},
    {"x265", "GPL 2+"},
    {"Xvid", "GPL 2+"},
    {"Theora", "BSD 3-clause"},
    {"Vorbis", "BSD 3-clause"},
    {"Ogg", "BSD 3-clause"},
    {"Opus", "BSD 3-clause"},
    {"FLAC", "BSD 3-clause"},
    {"Speex", "BSD 3-clause"},
    {"SpeexDSP", "BSD 3-clause"},
    {"mpg123", "LGPL 2.1"},
    {"MAD", "GPL 2+"},
    {"FAAD2", "GPL 2+"},
    {"LAME", "LGPL 2+"},
    {"TwoLAME", "LGPL 2+"},
    {"shine", "LGPL 2"},
    {"GSM", "TU Berlin licence"},
    {"codec2", "LGPL 2.1"},
    {"Musepack", "BSD 3-clause"},
    {"libopenmpt", "BSD 3-clause"},
    {"Game Music Emu", "LGPL 2.1+"},
    {"libsidplay2 and reSID", "GPL 2+"},
    {"OpenJPEG", "BSD 2-clause"},
    {"JPEG XL", "BSD 3-clause"},
    {"WebP", "BSD 3-clause"},
    {"libjpeg-turbo", "IJG, BSD 3-clause and zlib"},
    {"libpng", "libpng licence"},
    {"librsvg", "LGPL 2+"},
    {"cairo", "LGPL 2.1 or MPL 1.1"},
    {"SDL 1.2", "LGPL 2.1+"},
    {"SDL_image 1.2", "zlib"},
    {"libass", "ISC"},
    {"FreeType", "FreeType licence or GPL 2"},
    {"HarfBuzz", "MIT"},
    {"FriBidi", "LGPL 2.1+"},
    {"Fontconfig", "MIT"},
    {"libkate", "BSD 3-clause"},
    {"ZVBI", "GPL 2+ and LGPL 2+"},
    {"aribb24", "LGPL 3+"},
    {"libebml", "LGPL 2.1"},
    {"libmatroska", "LGPL 2.1"},
    {"libdvbpsi", "LGPL 2.1+"},
    {"libbluray", "LGPL 2.1+"},
    {"libdvdnav", "GPL 2+"},
    {"libdvdread", "GPL 2+"},
    {"libcddb", "LGPL 2+"},
    {"libavc1394", "LGPL 2.1+"},
    {"libraw1394", "LGPL 2.1+"},
    {"libdc1394", "LGPL 2.1+"},
    {"libmtp", "LGPL 2.1+"},
    {"libarchive", "BSD 2-clause"},
    {"libnfs", "LGPL 2.1+ and BSD 2-clause"},
    {"libssh2", "BSD 3-clause"},
    {"libssh", "LGPL 2.1"},
    {"libupnp", "BSD 3-clause"},
    {"librist", "BSD 2-clause"},
    {"SRT", "MPL 2.0"},
    {"libshout", "LGPL 2+"},
    {"ZeroMQ", "LGPL 3+ with exceptions"},
    {"librabbitmq", "MIT"},
    {"Avahi", "LGPL 2.1+"},
    {"GnuTLS", "LGPL 2.1+"},
    {"libgcrypt", "LGPL 2.1+"},
    {"libgpg-error", "LGPL 2.1+"},
    {"libsecret", "LGPL 2.1+"},
    {"libxml2", "MIT"},
    {"Protocol Buffers", "BSD 3-clause"},
    {"Chromaprint", "LGPL 2.1+"},
    {"SoX Resampler", "LGPL 2.1+"},
    {"libsamplerate", "BSD 2-clause"},
    {"libspatialaudio", "LGPL 2.1+"},
    {"libva", "MIT"},
    {"VDPAU", "MIT"},
    {"Intel Media SDK", "MIT"},
    {"OpenCL ICD Loader", "BSD 2-clause"},
    {"Snappy", "BSD 3-clause"},
    {"Lua", "MIT"},
    {"LIRC", "GPL 2+"},
    {"PulseAudio", "LGPL 2.1+"},
    {"ALSA", "LGPL 2.1+"},
    {"GLib", "LGPL 2.1+"},
    {"D-Bus", "AFL 2.1 or GPL 2+"},
    {"systemd", "LGPL 2.1+"},
    {"ncurses", "MIT"},
    {"X11 and XCB", "MIT"},
    {"libdrm", "MIT"},
    {"zlib", "zlib"},
    {"bzip2", "BSD-style"},
    {"XZ Utils", "public domain"},
});

// Keeps the order of the rows and drops no duplicates. Vorbis, GLib, mpg123 and PulseAudio stand
// in both the program's and the engine's table, and so appear in both texts. An empty span gives
// an empty string.
QString joined(std::span<const SoftwareNotice> notices)
{
    QStringList entries;
    // The span counts in unsigned size_t and Qt's lists in signed qsizetype, hence the cast.
    entries.reserve(static_cast<qsizetype>(notices.size()));
    // Both values go into one arg() call, which fills the places in a single pass: a percent sign
    // and digit inside a name would not be taken for a place to fill. The first row of the
    // program's table becomes "Qt 6 (LGPL 3 or GPL 2)".
    for (const SoftwareNotice& notice : notices)
        entries.append(u"%1 (%2)"_s.arg(QString::fromUtf8(notice.name), QString::fromUtf8(notice.licence)));
    // The separator goes only between entries, so none trails after the last.
    return entries.join(u", "_s);
}

} // namespace

// The span views the table itself: nothing is copied, and the caller has nothing to free.
std::span<const SoftwareNotice> programLibraries()
{
    return program;
}

std::span<const SoftwareNotice> bundledFonts()
{
    return fonts;
}

std::span<const SoftwareNotice> engineLibraries()
{
    return engine;
}

const QString& programLibrariesText()
{
    // A local static is initialised once, on the first call, even if several threads arrive
    // together; later calls return the same string. That is why a reference can be returned, and
    // why callers should not use it once static objects are being destroyed.
    static const QString text = joined(program);
    return text;
}

const QString& bundledFontsText()
{
    static const QString text = joined(fonts);
    return text;
}

const QString& engineLibrariesText()
{
    static const QString text = joined(engine);
    return text;
}

QString kordoLicenceText()
{
    // The adjacent pieces merge into one UTF-16 literal before the suffix and arg() apply, so the
    // prefix on the first piece serves them all, and %1 and %2 are the years and the author.
    return u"Copyright (c) %1 %2\n\n"
           "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
           "associated documentation files (the \"Software\"), to deal in the Software without restriction, including "
           "without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell "
           "copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to the "
           "following conditions:\n\n"
           "The above copyright notice and this permission notice shall be included in all copies or substantial "
           "portions of the Software.\n\n"
           "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
           "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO "
           "EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER "
           "IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR "
           "THE USE OR OTHER DEALINGS IN THE SOFTWARE."_s.arg(QString::fromUtf8(build::kordoYears),
                                                             QString::fromUtf8(build::kordoAuthor));
}

// Takes the part before the first space; a version without a space comes back whole.
QString libVLCVersion()
{
    // The engine reports its version with its code name after it ("3.0.24 Vetinari").
    return kordo::VLCInstance::version().section(u' ', 0, 0);
}

} // namespace zivo
