/*
 * Implements the tap as an in-place GstBaseTransform subclass. create registers the type, makes an
 * element and fills in the client's callbacks and storage before anyone else can hold the element.
 * From then on GStreamer drives it: setCaps settles the format and prepares the client,
 * transformInPlace lends it each buffer, and stop or finalize ends the preparation. isPrepared
 * ties these together, so that each prepare is matched by one unprepare.
 */
#include "platform/media/AudioProcessingTap.h"

#include "platform/media/GStreamer.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

#include <mutex>

namespace zivo::media {

namespace {

constexpr const char* elementName = "zivoaudiotap";

// The parent instance must stay the first member, since GObject casts between the two by address.
struct ZivoAudioTap {
    GstBaseTransform parent;
    AudioProcessingTapCallbacks callbacks;
    void* storage;
    bool isPrepared;
    GstAudioInfo info;
};

struct ZivoAudioTapClass {
    GstBaseTransformClass parent_class;
};

GType zivo_audio_tap_get_type();
G_DEFINE_TYPE(ZivoAudioTap, zivo_audio_tap, GST_TYPE_BASE_TRANSFORM)

ZivoAudioTap* tapOf(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, zivo_audio_tap_get_type(), ZivoAudioTap);
}

// Does nothing when not prepared, so a stop followed by finalize tells the client only once.
void unprepare(ZivoAudioTap* tap)
{
    if (!tap->isPrepared)
        return;
    tap->isPrepared = false;
    tap->callbacks.unprepare(tap->storage);
}

gboolean setCaps(GstBaseTransform* transform, GstCaps* incaps, GstCaps*)
{
    ZivoAudioTap* tap = tapOf(transform);
    GstAudioInfo info;
    if (!gst_audio_info_from_caps(&info, incaps))
        return FALSE;
    // The client lets go of the old format before it is given the new one. Caps that cannot be
    // parsed have already returned above, leaving the earlier preparation as it was.
    unprepare(tap);
    tap->info = info;
    AudioStreamFormat format;
    format.sampleRate = GST_AUDIO_INFO_RATE(&info);
    format.channelsPerFrame = unsigned(GST_AUDIO_INFO_CHANNELS(&info));
    format.bitsPerChannel = unsigned(GST_AUDIO_INFO_WIDTH(&info));
    // Samples of the other byte order are no floats the client could use.
    format.isFloat = GST_AUDIO_INFO_IS_FLOAT(&info) && GST_AUDIO_INFO_ENDIANNESS(&info) == G_BYTE_ORDER;
    format.isNonInterleaved = GST_AUDIO_INFO_LAYOUT(&info) == GST_AUDIO_LAYOUT_NON_INTERLEAVED;
    tap->callbacks.prepare(tap->storage, format);
    tap->isPrepared = true;
    return TRUE;
}

GstFlowReturn transformInPlace(GstBaseTransform* transform, GstBuffer* buffer)
{
    ZivoAudioTap* tap = tapOf(transform);
    const auto channels = unsigned(GST_AUDIO_INFO_CHANNELS(&tap->info));
    // Returning OK without processing passes the buffer on unchanged. The limit holds for
    // interleaved streams too, though they fill just one entry: 65 channels pass by in either
    // layout.
    if (!tap->isPrepared || channels == 0 || channels > AudioBufferList::capacity)
        return GST_FLOW_OK;
    GstAudioBuffer mapped;
    if (!gst_audio_buffer_map(&mapped, &tap->info, buffer, GST_MAP_READWRITE))
        return GST_FLOW_OK;
    AudioBufferList list;
    const bool interleaved = GST_AUDIO_INFO_LAYOUT(&tap->info) == GST_AUDIO_LAYOUT_INTERLEAVED;
    // One sample of one channel takes BPS bytes. For 1024 frames of 32-bit stereo, the interleaved
    // plane has 1024 * 4 * 2 = 8192 bytes, and each of the two separate planes 4096.
    const std::size_t planeBytes = mapped.n_samples * std::size_t(GST_AUDIO_INFO_BPS(&tap->info)) * (interleaved ? channels : 1);
    list.count = unsigned(mapped.n_planes);
    // There is one plane when interleaved and one per channel otherwise, so the channel check
    // above also keeps this index within the list.
    for (unsigned plane = 0; plane < list.count; ++plane)
        list.buffers[plane] = {interleaved ? channels : 1, planeBytes, mapped.planes[plane]};
    tap->callbacks.process(tap->storage, list, mapped.n_samples);
    gst_audio_buffer_unmap(&mapped);
    return GST_FLOW_OK;
}

gboolean stop(GstBaseTransform* transform)
{
    unprepare(tapOf(transform));
    return TRUE;
}

void finalize(GObject* object)
{
    ZivoAudioTap* tap = tapOf(object);
    unprepare(tap);
    // Null until create has filled in the callbacks.
    if (tap->callbacks.finalize)
        tap->callbacks.finalize(tap->storage);
    // Must come last: the parent's finalize tears down the instance that the lines above still
    // use.
    G_OBJECT_CLASS(zivo_audio_tap_parent_class)->finalize(object);
}

void zivo_audio_tap_class_init(ZivoAudioTapClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
    auto* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(elementClass, "Audio processing tap", "Filter/Effect/Audio",
                                          "Hands raw audio to the player's own processing, in place",
                                          "ZIVO Player");
    GstCaps* caps = gst_caps_from_string("audio/x-raw, format=(string)" GST_AUDIO_FORMATS_ALL
                                         ", rate=(int)[1, MAX], channels=(int)[1, MAX], "
                                         "layout=(string){interleaved, non-interleaved}");
    for (const auto direction : {GST_PAD_SINK, GST_PAD_SRC})
        gst_element_class_add_pad_template(elementClass, gst_pad_template_new(direction == GST_PAD_SINK ? "sink" : "src",
                                                                              direction, GST_PAD_ALWAYS, caps));
    // Each pad template holds its own reference to the caps, so ours is dropped.
    gst_caps_unref(caps);
    auto* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->set_caps = setCaps;
    transformClass->transform_ip = transformInPlace;
    transformClass->stop = stop;
}

void zivo_audio_tap_init(ZivoAudioTap* tap)
{
    tap->callbacks = {};
    tap->storage = nullptr;
    tap->isPrepared = false;
    gst_audio_info_init(&tap->info);
    // In place, the base class calls transform_ip with a writable buffer, which the client may
    // then overwrite.
    gst_base_transform_set_in_place(GST_BASE_TRANSFORM(tap), TRUE);
}

// GStreamer must be started before an element can be registered. Rank none keeps automatic
// plugging from choosing the tap, so it is made only by name.
void registerElement()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ensureGStreamer();
        gst_element_register(nullptr, elementName, GST_RANK_NONE, zivo_audio_tap_get_type());
    });
}

} // namespace

std::shared_ptr<AudioProcessingTap> AudioProcessingTap::create(const AudioProcessingTapCallbacks& callbacks)
{
    registerElement();
    GstElement* element = gst_element_factory_make(elementName, nullptr);
    if (!element)
        return nullptr;
    // The factory returns a floating reference. Sinking it makes it ours, to be dropped by the
    // destructor; otherwise the first bin to take the element would claim it.
    ZivoAudioTap* tap = tapOf(gst_object_ref_sink(element));
    tap->callbacks = callbacks;
    tap->storage = callbacks.init(callbacks.clientInfo);
    return std::shared_ptr<AudioProcessingTap>(new AudioProcessingTap(element));
}

AudioProcessingTap::AudioProcessingTap(GstElement* element)
    : m_element(element)
{
}

// Drops only our reference. While a pipeline still holds the element, it lives on, and the
// client's finalize waits for that last reference.
AudioProcessingTap::~AudioProcessingTap()
{
    gst_object_unref(m_element);
}

} // namespace zivo::media
