#include "platform/audio-graph/VorbisFileReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <unistd.h>

namespace zivo::audio {

namespace {

// libvorbisfile reads through these; the descriptor stays ours, so there is no close.
void* descriptorSource(int descriptor)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor));
}

int descriptorOf(void* source)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(source));
}

std::size_t readDescriptor(void* buffer, std::size_t size, std::size_t count, void* source)
{
    // A failed read leaves errno set, which tells the library it was no end of file.
    const ssize_t got = ::read(descriptorOf(source), buffer, size * count);
    return got < 0 ? 0 : static_cast<std::size_t>(got) / size;
}

int seekDescriptor(void* source, ogg_int64_t offset, int whence)
{
    return ::lseek(descriptorOf(source), static_cast<off_t>(offset), whence) < 0 ? -1 : 0;
}

long tellDescriptor(void* source)
{
    return static_cast<long>(::lseek(descriptorOf(source), 0, SEEK_CUR));
}

const ov_callbacks descriptorCallbacks{readDescriptor, seekDescriptor, nullptr, tellDescriptor};

} // namespace

std::unique_ptr<VorbisFileReader> VorbisFileReader::open(files::RegularFile& descriptor)
{
    auto opening = std::make_unique<OggVorbis_File>();
    if (::lseek(descriptor.descriptor(), 0, SEEK_SET) != 0 ||
        ov_open_callbacks(descriptorSource(descriptor.descriptor()), opening.get(), nullptr, 0, descriptorCallbacks) != 0)
        return nullptr;
    Handle file(opening.release());
    OggVorbis_File* vf = file.get();
    const vorbis_info* first = ov_info(vf, 0);
    if (!ov_seekable(vf) || !first || first->channels <= 0 || first->rate <= 0)
        return nullptr;
    // A chain of streams in different formats cannot be read in one processing format.
    for (long link = 1; link < ov_streams(vf); ++link) {
        const vorbis_info* info = ov_info(vf, static_cast<int>(link));
        if (!info || info->channels != first->channels || info->rate != first->rate)
            return nullptr;
    }
    const ogg_int64_t length = ov_pcm_total(vf, -1);
    if (length < 0)
        return nullptr;
    return std::unique_ptr<VorbisFileReader>(
        new VorbisFileReader(std::move(descriptor), std::move(file), {static_cast<double>(first->rate), first->channels}, length));
}

VorbisFileReader::VorbisFileReader(files::RegularFile descriptor, Handle file, AudioFormat format, std::int64_t length)
    : descriptor_(std::move(descriptor)), file_(std::move(file)), format_(format), length_(length)
{
}

AudioFormat VorbisFileReader::processingFormat() const
{
    return format_;
}

std::int64_t VorbisFileReader::lengthFrames() const
{
    return length_;
}

bool VorbisFileReader::seek(std::int64_t frame)
{
    return frame >= 0 && frame <= length_ && ov_pcm_seek(file_.get(), frame) == 0;
}

std::int64_t VorbisFileReader::read(float* interleaved, std::int64_t frames)
{
    const auto channels = static_cast<std::size_t>(format_.channels);
    // A stream that carries more than its pages announce (streams chained under one serial number) ends
    // at the announced length, as every reader does.
    frames = std::min(frames, length_ - ov_pcm_tell(file_.get()));
    std::int64_t filled = 0;
    while (filled < frames) {
        float** planes = nullptr;
        int link = 0;
        const long got = ov_read_float(file_.get(), &planes,
                                       static_cast<int>(std::min<std::int64_t>(frames - filled, INT_MAX)), &link);
        // A hole is a damaged stretch that decoding resumes after.
        if (got == OV_HOLE)
            continue;
        if (got == 0)
            break;
        if (got < 0)
            return filled > 0 ? filled : -1;
        float* out = interleaved + static_cast<std::size_t>(filled) * channels;
        for (long i = 0; i < got; ++i)
            for (std::size_t ch = 0; ch < channels; ++ch)
                *out++ = planes[ch][i];
        filled += got;
    }
    return filled;
}

} // namespace zivo::audio
