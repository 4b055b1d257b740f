/*
 * Opens a descriptor as a TagLib stream, lets TagLib find the format and copies title, artist and
 * cover into Qt values. embeddedCover picks the way to the pictures by the file's class, and the
 * helpers for the formats end in cover, which makes the copy. The results hold nothing of
 * TagLib's, so they outlive the file and the stream, which are gone when zivo_tags_read returns.
 */
#include "platform/tags/TagLibReading.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <exception>

namespace zivo::tags {

namespace {

std::optional<QString> text(const TagLib::String& value)
{
    if (value.isEmpty())
        return std::nullopt;
    return QString::fromStdWString(value.toWString());
}

CoverPicture cover(const TagLib::ByteVector& data, const TagLib::String& mimeType)
{
    // QByteArray copies the bytes here; pointing into TagLib's buffer would dangle once the file
    // is closed.
    return {QByteArray(data.data(), static_cast<qsizetype>(data.size())), QString::fromStdWString(mimeType.toWString())};
}

// The first picture marked as the front cover, else the first picture at all.
template <typename Pictures, typename IsFront, typename Make>
std::optional<CoverPicture> choose(const Pictures& pictures, IsFront isFront, Make make)
{
    // Holds the fallback while the search goes on. Of the pictures that are not front covers only
    // the first is copied: with back, artist, front, the back is copied, the artist skipped and
    // the front returned.
    std::optional<CoverPicture> first;
    for (const auto& picture : pictures) {
        if (isFront(picture))
            return make(picture);
        if (!first)
            first = make(picture);
    }
    return first;
}

std::optional<CoverPicture> id3v2Cover(TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    using Frame = TagLib::ID3v2::AttachedPictureFrame;
    // frameList gives frames by their base class; the cast drops those that TagLib did not parse
    // as attached pictures.
    std::vector<const Frame*> frames;
    for (const auto* frame : tag->frameList("APIC"))
        if (const auto* picture = dynamic_cast<const Frame*>(frame))
            frames.push_back(picture);
    return choose(
        frames, [](const Frame* frame) { return frame->type() == Frame::FrontCover; },
        [](const Frame* frame) { return cover(frame->picture(), frame->mimeType()); });
}

std::optional<CoverPicture> flacCover(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    using Picture = TagLib::FLAC::Picture;
    return choose(
        pictures, [](const Picture* picture) { return picture->type() == Picture::FrontCover; },
        [](const Picture* picture) { return cover(picture->data(), picture->mimeType()); });
}

std::optional<CoverPicture> mp4Cover(TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    // MP4 marks no picture as the front cover: the first one is.
    const auto pictures = tag->item("covr").toCoverArtList();
    if (pictures.isEmpty())
        return std::nullopt;
    const auto& picture = pictures.front();
    // A format outside these four gives an empty type, and the data is still returned.
    const char* mimeType = picture.format() == TagLib::MP4::CoverArt::PNG    ? "image/png"
                           : picture.format() == TagLib::MP4::CoverArt::JPEG ? "image/jpeg"
                           : picture.format() == TagLib::MP4::CoverArt::GIF  ? "image/gif"
                           : picture.format() == TagLib::MP4::CoverArt::BMP  ? "image/bmp"
                                                                             : "";
    return cover(picture.data(), mimeType);
}

std::optional<CoverPicture> embeddedCover(TagLib::File* file)
{
    // The class decides where pictures are kept. Ogg FLAC is an Ogg::File in TagLib and not a
    // FLAC::File, so it goes through the comment branch below.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return id3v2Cover(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file))
        return flacCover(flac->pictureList());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file))
        return mp4Cover(mp4->tag());
    // Vorbis, Opus, Speex and Ogg FLAC: METADATA_BLOCK_PICTURE comments.
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) {
        auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(ogg->tag());
        return comment ? flacCover(comment->pictureList()) : std::nullopt;
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return id3v2Cover(wav->ID3v2Tag());
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file))
        return id3v2Cover(aiff->tag());
    return std::nullopt;
}

} // namespace

} // namespace zivo::tags

// The return value is about the descriptor, the optional about the tags: true with no tags means
// the descriptor was taken but reading failed.
extern "C" [[gnu::visibility("default")]] bool zivo_tags_read(int descriptor, std::optional<zivo::tags::TrackTags>& tags)
{
    using namespace zivo::tags;
    // Opened read-only. Declared outside the try block so that it outlives the FileRef, which uses
    // the stream without owning it.
    TagLib::FileStream stream(descriptor, true);
    if (!stream.isOpen())
        return false;
    // A damaged file can make TagLib ask for more memory than there is: that is a file without tags.
    try {
        // Told by its content, not its name: the descriptor carries none.
        const TagLib::FileRef tagged(&stream, false);
        // An unknown format and a file without a tag both give empty tags, which differ from the
        // nothing of a failed read.
        if (tagged.isNull() || !tagged.tag())
            tags = TrackTags{};
        else
            tags = TrackTags{text(tagged.tag()->title()), text(tagged.tag()->artist()), embeddedCover(tagged.file())};
    } catch (const std::exception&) {
        // Clears the result and keeps the exception inside the module. The function still returns
        // true, since the open stream closes the descriptor on the way out.
        tags = std::nullopt;
    }
    return true;
}
