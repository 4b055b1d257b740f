// What the benchmarks of photos share: camera-sized pictures, a Documents folder of their own,
// the process's CPU time and its resident memory.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <ctime>
#include <fstream>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace zivo::bench {

// Photo-like content: smooth gradients with fine detail, so the JPEG is of a camera's size.
inline QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), ((x ^ y) * 7) & 0xff);
    }
    return image;
}

class Documents {
public:
    Documents() { qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.path())); }
    QString path(const QString& name) const { return m_root.filePath(name); }

    MediaItem item(const QString& name, MediaKind kind) const
    {
        return MediaItem{QUuid::createUuid(), name, kind, std::nullopt, name, 800'000'000.0};
    }

private:
    QTemporaryDir m_root;
};

// CPU time of every thread of the process: the decoders' own threads included. On a busy machine
// it tells the work apart from the waiting.
inline double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class ProcessCpu {
public:
    explicit ProcessCpu(benchmark::State& state) : m_state(state), m_start(processCpuMilliseconds()) {}
    // Nothing for a benchmark that ended with an error.
    ~ProcessCpu()
    {
        if (m_state.error_occurred())
            return;
        m_state.counters["process_cpu_ms"] = benchmark::Counter(processCpuMilliseconds() - m_start,
                                                                benchmark::Counter::kAvgIterations);
    }
    ProcessCpu(const ProcessCpu&) = delete;
    ProcessCpu& operator=(const ProcessCpu&) = delete;

private:
    benchmark::State& m_state;
    double m_start;
};

inline double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

} // namespace zivo::bench
