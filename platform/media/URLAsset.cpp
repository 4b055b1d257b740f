/*
 * Examines one file with GStreamer's discoverer and condenses the result into a URLAsset. load()
 * turns the path into a URI, blocks in the discoverer until it answers or times out, then reads
 * duration, track counts and the outermost caps from the info it returned. A failure on the way
 * gives back the asset as filled so far, so a file that cannot be read yields the header's default
 * values. What the discoverer hands over is owned by the smart pointers declared first.
 */
#include "platform/media/URLAsset.h"

#include "platform/media/GStreamer.h"
#include "platform/media/MediaLog.h"

#include <gst/pbutils/pbutils.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>

namespace zivo::media {

namespace {

// The discoverer, its info and its stream infos are plain GObjects, so one deleter serves them.
struct InfoUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
// Such a list holds a reference for each stream; freeing just the list nodes would leak the
// streams.
struct StreamListFree {
    void operator()(GList* list) const { gst_discoverer_stream_info_list_free(list); }
};
using InfoPtr = std::unique_ptr<GstDiscovererInfo, InfoUnref>;
using StreamInfoPtr = std::unique_ptr<GstDiscovererStreamInfo, InfoUnref>;
using StreamListPtr = std::unique_ptr<GList, StreamListFree>;

// Tags in front of the stream, not a container of their own.
bool isTagWrapper(std::string_view name)
{
    return name == "application/x-id3" || name == "application/x-apetag";
}

// The outermost stream that is not a tag wrapper. A wrapper leads on to its stream, or holds it.
StreamInfoPtr outermostStream(GstDiscovererInfo* info)
{
    // An MP3 with a tag in front starts at application/x-id3, steps to audio/mpeg and stops there.
    // A stream without caps also ends the walk and is returned as it is.
    StreamInfoPtr stream(gst_discoverer_info_get_stream_info(info));
    while (stream) {
        const CapsPtr caps(gst_discoverer_stream_info_get_caps(stream.get()));
        if (!caps || gst_caps_is_empty(caps.get()) || !isTagWrapper(gst_structure_get_name(gst_caps_get_structure(caps.get(), 0))))
            break;
        // The call returns a reference of its own, so dropping the wrapper in reset() leaves the
        // next stream alive.
        if (GstDiscovererStreamInfo* next = gst_discoverer_stream_info_get_next(stream.get())) {
            stream.reset(next);
            continue;
        }
        if (!GST_IS_DISCOVERER_CONTAINER_INFO(stream.get()))
            return nullptr;
        const StreamListPtr inner(gst_discoverer_container_info_get_streams(GST_DISCOVERER_CONTAINER_INFO(stream.get())));
        if (!inner)
            return nullptr;
        // The extra reference is needed because inner releases its streams at the end of this
        // pass.
        stream.reset(GST_DISCOVERER_STREAM_INFO(g_object_ref(inner->data)));
    }
    return stream;
}

bool isAllowedContainer(const GstStructure* structure)
{
    static constexpr std::array<std::string_view, 4> containers{"video/quicktime", "audio/x-m4a", "application/x-3gp",
                                                                "audio/x-wav"};
    const std::string_view name = gst_structure_get_name(structure);
    if (std::ranges::find(containers, name) != containers.end())
        return true;
    // The name audio/mpeg covers several formats, told apart by version and layer: version 1 with
    // layer 3 passes, version 1 with layer 2 does not.
    if (name != "audio/mpeg")
        return false;
    // A field missing from the caps leaves its 0 here, which matches no accepted version.
    int version = 0;
    int layer = 0;
    gst_structure_get_int(structure, "mpegversion", &version);
    gst_structure_get_int(structure, "layer", &layer);
    // MP3, or AAC in ADTS or ADIF framing.
    return (version == 1 && layer == 3) || version == 2 || version == 4;
}

bool hasStillImage(GstDiscovererInfo* info)
{
    const StreamListPtr videos(gst_discoverer_info_get_video_streams(info));
    for (GList* entry = videos.get(); entry; entry = entry->next)
        if (gst_discoverer_video_info_is_image(GST_DISCOVERER_VIDEO_INFO(entry->data)))
            return true;
    return false;
}

const char* describe(GstDiscovererResult result)
{
    switch (result) {
    case GST_DISCOVERER_OK: return "read";
    case GST_DISCOVERER_URI_INVALID: return "invalid address";
    case GST_DISCOVERER_ERROR: return "error";
    case GST_DISCOVERER_TIMEOUT: return "timed out";
    case GST_DISCOVERER_BUSY: return "busy";
    case GST_DISCOVERER_MISSING_PLUGINS: return "missing plug-ins";
    }
    return "unknown result";
}

// Takes the list over and frees it; a null list, meaning no such streams, counts as 0.
int countOf(GList* list)
{
    const StreamListPtr owned(list);
    return int(g_list_length(owned.get()));
}

} // namespace

URLAsset URLAsset::load(const QString& path, std::chrono::milliseconds timeout)
{
    URLAsset asset;
    ensureGStreamer();
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    g_clear_error(&error);
    if (!uri)
        return asset;
    // GStreamer counts time in nanoseconds: the default of 10 s becomes 10,000,000,000.
    const std::unique_ptr<GstDiscoverer, InfoUnref> discoverer(
        gst_discoverer_new(GstClockTime(std::chrono::nanoseconds(timeout).count()), &error));
    // A GError pointer must be null when it is passed on, and the next call reuses this one.
    g_clear_error(&error);
    InfoPtr info;
    if (discoverer)
        info.reset(gst_discoverer_discover_uri(discoverer.get(), uri, &error));
    // Copied before the error that owns the text is freed.
    const QString failure = QString::fromUtf8(error ? error->message : "");
    g_clear_error(&error);
    g_free(uri);
    // An info can be returned along with a failed result, such as missing plug-ins, so its
    // presence alone proves nothing.
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) {
        const GstDiscovererResult result = info ? gst_discoverer_info_get_result(info.get()) : GST_DISCOVERER_ERROR;
        qCInfo(gstreamerLog).noquote() << QStringLiteral("The discoverer cannot read %1 (%2): %3")
                                              .arg(path, QLatin1StringView(describe(result)), failure);
        return asset;
    }

    // An unknown length is a reserved value, not 0. A known one is divided as a double and keeps
    // its fraction: 90,500,000,000 ns gives 90.5.
    const GstClockTime duration = gst_discoverer_info_get_duration(info.get());
    if (GST_CLOCK_TIME_IS_VALID(duration))
        asset.m_duration = double(duration) / GST_SECOND;
    asset.m_audioTrackCount = countOf(gst_discoverer_info_get_audio_streams(info.get()));
    const int videoTrackCount = countOf(gst_discoverer_info_get_video_streams(info.get()));
    // An image stream next to an audio track, such as a cover, does not make the file a picture.
    asset.m_isStillImage = hasStillImage(info.get()) && asset.m_audioTrackCount == 0;
    const StreamInfoPtr outermost = outermostStream(info.get());
    const CapsPtr caps(outermost ? gst_discoverer_stream_info_get_caps(outermost.get()) : nullptr);
    // Without caps the container stays empty and the file unplayable, though duration and track
    // count are already filled in.
    if (!caps || gst_caps_is_empty(caps.get()))
        return asset;
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    asset.m_container = QString::fromUtf8(gst_structure_get_name(structure));
    asset.m_isPlayable = isAllowedContainer(structure) && !hasStillImage(info.get())
                         && asset.m_audioTrackCount + videoTrackCount > 0;
    return asset;
}

} // namespace zivo::media
