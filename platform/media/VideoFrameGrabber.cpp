/*
 * Grabs one frame by running a short-lived GStreamer pipeline up to PAUSED, seeking it and copying
 * the frame its sink holds. build() assembles the pipeline, but the decoder's video pad appears
 * only once the file is being opened, so padAdded() links it then. settle() waits on the bus after
 * the state change and again after the seek, both against one deadline. The pipeline is set to
 * NULL before its Pipeline struct goes, because the signal handlers hold a pointer to that struct.
 */
#include "platform/media/VideoFrameGrabber.h"

#include "platform/media/GStreamer.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace zivo::media {

namespace {

using Clock = std::chrono::steady_clock;

// The pipeline: uridecodebin (video pads only) -> videoconvertscale -> videoflip (orientation tag)
// -> appsink holding one BGRx frame of square pixels. The frame is converted at no more than twice
// the largest box a caller asks for, so a large video is scaled while it is converted, not after.
struct Pipeline {
    ElementPtr pipeline;
    // Both pointers are borrowed: the pipeline owns the elements once they are added, and they
    // must not be used after it is gone.
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;
    // Atomic because the pad handlers run on GStreamer's streaming threads, not on the caller's.
    std::atomic<bool> linked = false;
};

// Posted by noMorePads() and recognised by settle(), which compares this name.
constexpr const char* noVideoMessage = "zivo-no-video";

// Links the first raw video pad to the converter. Pads of another kind and further video streams
// stay unlinked, since the converter has a single input.
void padAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto* owner = static_cast<Pipeline*>(data);
    const CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps || !gst_caps_is_fixed(caps.get()))
        return;
    const GstStructure* structure = gst_caps_get_structure(caps.get(), 0);
    if (!g_str_has_prefix(gst_structure_get_name(structure), "video/x-raw") || owner->linked)
        return;
    const std::unique_ptr<GstPad, ObjectUnref> sinkPad(gst_element_get_static_pad(owner->convert, "sink"));
    if (gst_pad_link(pad, sinkPad.get()) == GST_PAD_LINK_OK)
        owner->linked = true;
}

// Every stream is exposed: without a decoded video stream the sink would wait for ever to preroll.
void noMorePads(GstElement* source, gpointer data)
{
    auto* owner = static_cast<Pipeline*>(data);
    // The message wakes settle() at once, so a file with audio alone fails here and does not use
    // up its whole timeout.
    if (!owner->linked)
        gst_element_post_message(source, gst_message_new_application(GST_OBJECT(source),
                                                                    gst_structure_new_empty(noVideoMessage)));
}

// One picture is wanted: a decoder that runs frame threads would first decode a frame per thread.
void decodeOnOneThread(GstBin*, GstBin*, GstElement* element, gpointer)
{
    // The signal fires for elements at any depth of the pipeline, and setting a property an
    // element lacks would log a warning, so it is looked up first.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads"))
        g_object_set(element, "max-threads", 1, nullptr);
}

// On false the pipeline is either null or was never started, and grabVideoFrame() copes with both.
// The address of owner goes to the signal handlers, so owner must stay in place while the pipeline
// runs.
bool build(Pipeline& owner, const QString& path, QSize maximumSize)
{
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    // New elements carry a floating reference; sinking it makes this pointer the real owner.
    owner.pipeline.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement* source = gst_element_factory_make("uridecodebin", nullptr);
    owner.convert = gst_element_factory_make("videoconvertscale", nullptr);
    GstElement* flip = gst_element_factory_make("videoflip", nullptr);
    owner.sink = gst_element_factory_make("appsink", nullptr);
    if (!source || !owner.convert || !flip || !owner.sink) {
        // No bin has taken these elements yet, so those that were created must be released by
        // hand.
        for (GstElement* element : {source, owner.convert, flip, owner.sink})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        g_free(uri);
        return false;
    }
    const CapsPtr decoded(gst_caps_from_string("video/x-raw"));
    g_object_set(source, "uri", uri, "caps", decoded.get(), nullptr);
    g_free(uri);
    gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
    const CapsPtr frame(gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1"));
    // With a 320x180 box the bound is 640 for both width and height.
    if (!maximumSize.isEmpty()) {
        // Either side may end up the longer one once the frame is turned upright.
        const int bound = 2 * std::max(maximumSize.width(), maximumSize.height());
        gst_caps_set_simple(frame.get(), "width", gst_int_range_get_type(), 1, bound, "height",
                            gst_int_range_get_type(), 1, bound, nullptr);
    }
    // Without sync the sink does not hold frames back for the clock, and one buffer is enough for
    // one picture.
    g_object_set(owner.sink, "caps", frame.get(), "sync", FALSE, "max-buffers", 1, nullptr);

    gst_bin_add_many(GST_BIN(owner.pipeline.get()), source, owner.convert, flip, owner.sink, nullptr);
    if (!gst_element_link_many(owner.convert, flip, owner.sink, nullptr))
        return false;
    // Connected before the caller starts the pipeline: decoders and pads appear while the file is
    // opened, and a later connection would miss them.
    g_signal_connect(owner.pipeline.get(), "deep-element-added", G_CALLBACK(decodeOnOneThread), nullptr);
    g_signal_connect(source, "pad-added", G_CALLBACK(padAdded), &owner);
    g_signal_connect(source, "no-more-pads", G_CALLBACK(noMorePads), &owner);
    return true;
}

// Waits until the pipeline has settled after a state change or seek; false on an error, the end of
// the stream, a file without video or the deadline.
bool settle(GstElement* pipeline, Clock::time_point deadline)
{
    const BusPtr bus(gst_element_get_bus(pipeline));
    const auto types = static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS
                                                   | GST_MESSAGE_APPLICATION);
    for (;;) {
        // Worked out anew in each round, so a message that is passed over does not extend the
        // wait. A negative rest must not reach the bus call, whose timeout is unsigned and would
        // become enormous.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left <= std::chrono::nanoseconds::zero())
            return false;
        const MessagePtr message(gst_bus_timed_pop_filtered(bus.get(), left.count(), types));
        if (!message)
            return false;
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_ASYNC_DONE:
            return true;
        case GST_MESSAGE_APPLICATION:
            if (gst_message_has_name(message.get(), noVideoMessage))
                return false;
            // An application message of another name is not an answer; the wait goes on.
            break;
        default:
            return false;
        }
    }
}

std::optional<QImage> image(GstSample* sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return std::nullopt;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoFrame frame;
    if (!buffer || !gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return std::nullopt;
    // The view borrows the mapped memory and takes the stride because rows may be padded. It has
    // to be copied before the unmap, after which its pixels are no longer valid.
    const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                      GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    QImage copy = view.copy();
    gst_video_frame_unmap(&frame);
    if (copy.isNull())
        return std::nullopt;
    return copy;
}

} // namespace

std::optional<QImage> grabVideoFrame(const QString& path, const FrameRequest& request)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    ensureGStreamer();
    // One deadline for both waits: if opening takes 12 of 15 seconds, the seek has 3 left.
    const auto deadline = Clock::now() + request.timeout;
    Pipeline owner;
    std::optional<QImage> frame;
    // PAUSED makes the sink take a first frame and hold it, which also makes the file ready to be
    // seeked.
    if (build(owner, path, request.maximumSize) && gst_element_set_state(owner.pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE
        && settle(owner.pipeline.get(), deadline)) {
        const auto target = std::chrono::duration_cast<std::chrono::nanoseconds>(request.time).count();
        // The flush throws away the frame from the opening, so the sink prerolls again and
        // settle() gets a new completion message. With key frames at 0 and 5 s, a request for 1 s
        // gives the frame at 0.
        const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE);
        if (gst_element_seek_simple(owner.pipeline.get(), GST_FORMAT_TIME, flags, target)
            && settle(owner.pipeline.get(), deadline)) {
            // No waiting is needed, as the pipeline has settled and the frame is already there.
            const SamplePtr sample(gst_app_sink_try_pull_preroll(GST_APP_SINK(owner.sink), 0));
            if (sample)
                frame = image(sample.get());
        }
    }
    // Stops the streaming threads, which may still call handlers that use owner, before owner is
    // destroyed.
    if (owner.pipeline)
        gst_element_set_state(owner.pipeline.get(), GST_STATE_NULL);
    // The converter may deliver up to twice the box: 480x270 for a 240x240 box becomes 240x135. A
    // frame that already fits is left alone.
    if (frame && !request.maximumSize.isEmpty()
        && (frame->width() > request.maximumSize.width() || frame->height() > request.maximumSize.height()))
        frame = frame->scaled(request.maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return frame;
}

} // namespace zivo::media
