#include "platform/audio-graph/Mpg123Reader.h"

#include <fcntl.h>
#include <unistd.h>

namespace zivo::audio {

namespace {

constexpr auto sampleSize = static_cast<std::int64_t>(sizeof(float));
constexpr std::size_t streamBufferBytes = 1 << 16;

mpg123_ssize_t readStream(void* stream, void* buffer, std::size_t bytes)
{
    const std::size_t got = std::fread(buffer, 1, bytes, static_cast<std::FILE*>(stream));
    return got == 0 && std::ferror(static_cast<std::FILE*>(stream)) ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t seekStream(void* stream, off_t offset, int whence)
{
    auto* file = static_cast<std::FILE*>(stream);
    // Asked for where it stands, the stream keeps its buffer.
    if (offset == 0 && whence == SEEK_CUR)
        return ftello(file);
    return fseeko(file, offset, whence) == 0 ? ftello(file) : -1;
}

} // namespace

std::unique_ptr<Mpg123Reader> Mpg123Reader::open(files::RegularFile& file)
{
    // Made before the library's handle, which reads from it until its end, and the buffer before the stream.
    auto buffer = std::make_unique_for_overwrite<char[]>(streamBufferBytes);
    const int own = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
    Stream stream(own >= 0 ? ::fdopen(own, "rb") : nullptr);
    if (!stream) {
        if (own >= 0)
            ::close(own);
        return nullptr;
    }
    std::setvbuf(stream.get(), buffer.get(), _IOFBF, streamBufferBytes);
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error));
    if (!handle)
        return nullptr;
    mpg123_handle* h = handle.get();
    // No Frankenstein streams: a file whose format changes midway ends there instead of decoding on
    // in another format than the one reported.
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_NO_FRANKENSTEIN,
                 0);
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (std::fseek(stream.get(), 0, SEEK_SET) != 0 || mpg123_replace_reader_handle(h, readStream, seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, stream.get()) != MPG123_OK || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || channels <= 0)
        return nullptr;
    mpg123_format_none(h);
    mpg123_format(h, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The default search limit stays while the stream is recognised, so that random bytes are not taken
    // for MP3; past that, a damaged stretch of any size is skipped instead of ending the file there.
    mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0);
    if (mpg123_scan(h) != MPG123_OK)
        return nullptr;
    const off_t length = mpg123_length(h);
    if (length < 0)
        return nullptr;
    return std::unique_ptr<Mpg123Reader>(
        new Mpg123Reader(std::move(buffer), std::move(stream), std::move(handle), {static_cast<double>(rate), channels}, length));
}

Mpg123Reader::Mpg123Reader(std::unique_ptr<char[]> buffer, Stream stream, Handle handle, AudioFormat format, std::int64_t length)
    : buffer_(std::move(buffer)), stream_(std::move(stream)), handle_(std::move(handle)), format_(format), length_(length)
{
}

AudioFormat Mpg123Reader::processingFormat() const
{
    return format_;
}

std::int64_t Mpg123Reader::lengthFrames() const
{
    return length_;
}

bool Mpg123Reader::seek(std::int64_t frame)
{
    return frame >= 0 && frame <= length_ && mpg123_seek(handle_.get(), static_cast<off_t>(frame), SEEK_SET) == frame;
}

std::int64_t Mpg123Reader::read(float* interleaved, std::int64_t frames)
{
    const std::int64_t frameSize = format_.channels * sampleSize;
    auto* out = reinterpret_cast<unsigned char*>(interleaved);
    std::int64_t filled = 0;
    while (filled < frames) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_.get(), out + filled * frameSize,
                                       static_cast<std::size_t>((frames - filled) * frameSize), &done);
        filled += static_cast<std::int64_t>(done) / frameSize;
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK)
            return filled > 0 ? filled : -1;
    }
    return filled;
}

} // namespace zivo::audio
