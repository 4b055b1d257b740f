/*
 * Opens a descriptor through libsndfile, turns away what lacks a known length or dependable
 * seeking, then serves frame seeks and interleaved float reads, with format and length answered
 * from the header details kept at opening.
 */
#include "platform/audio-graph/SndFileReader.h"

#include <unistd.h>

namespace zivo::audio {

std::unique_ptr<SndFileReader> SndFileReader::open(files::RegularFile& descriptor)
{
    // An unknown length (SF_COUNT_MAX: a cut-off Ogg stream, say) cannot be scheduled frame-exactly.
    SF_INFO info{};
    // The library reads a descriptor from where it stands.
    if (::lseek(descriptor.descriptor(), 0, SEEK_SET) != 0)
        return nullptr;
    // SF_FALSE keeps sf_close from closing the descriptor, so a refusal below leaves the caller's
    // file open.
    std::unique_ptr<SNDFILE, Close> file(sf_open_fd(descriptor.descriptor(), SFM_READ, &info, SF_FALSE));
    if (!file || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG ||
        (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS || info.channels <= 0 ||
        info.samplerate <= 0 || info.frames < 0 || info.frames == SF_COUNT_MAX)
        return nullptr;
    return std::unique_ptr<SndFileReader>(new SndFileReader(std::move(descriptor), std::move(file), info));
}

SndFileReader::SndFileReader(files::RegularFile descriptor, std::unique_ptr<SNDFILE, Close> file, const SF_INFO& info)
    : descriptor_(std::move(descriptor)), file_(std::move(file)), info_(info)
{
}

AudioFormat SndFileReader::processingFormat() const
{
    return {static_cast<double>(info_.samplerate), info_.channels};
}

std::int64_t SndFileReader::lengthFrames() const
{
    return info_.frames;
}

bool SndFileReader::seek(std::int64_t frame)
{
    // The end itself is a valid target: with 1000 frames, 1000 passes and 1001 fails. sf_seek
    // returns -1 on failure, which never equals `frame` here.
    return frame >= 0 && frame <= info_.frames && sf_seek(file_.get(), frame, SEEK_SET) == frame;
}

std::int64_t SndFileReader::read(float* interleaved, std::int64_t frames)
{
    if (frames <= 0)
        return 0;
    const sf_count_t got = sf_readf_float(file_.get(), interleaved, frames);
    // Zero frames can mean the end or a failure; only the error code tells them apart.
    if (got == 0 && sf_error(file_.get()) != SF_ERR_NO_ERROR)
        return -1;
    return got;
}

} // namespace zivo::audio
