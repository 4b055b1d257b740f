// A thumbnail made by a process of its own, to time the whole of it against other tools:
// kordo-thumbnail <media file> <seconds> <PNG file>.
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/ThumbnailSeekMode.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <media file> <seconds> <PNG file>\n", argv[0]);
        return 2;
    }
    const auto media = kordo::Media::fromPath(QString::fromLocal8Bit(argv[1]));
    const auto& instance = kordo::VLCInstance::shared();
    if (!media || !instance)
        return 1;
    const auto at = std::chrono::milliseconds(std::llround(std::atof(argv[2]) * 1000));
    const auto png = (*media)->thumbnail(at, 0, 0, false, kordo::ThumbnailSeekMode::precise, std::chrono::seconds(10), **instance);
    if (!png) {
        std::fprintf(stderr, "%s\n", png.error().description().c_str());
        return 1;
    }
    QFile output(QString::fromLocal8Bit(argv[3]));
    return output.open(QIODevice::WriteOnly) && output.write(*png) == png->size() ? 0 : 1;
}
