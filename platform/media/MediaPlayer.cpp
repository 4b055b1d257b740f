/*
 * Plays one item at a time through a playbin pipeline and keeps what the caller wants apart from
 * what the pipeline has reached. Calls on the GUI thread record a wanted rate or seek, load the
 * item paused if nothing has yet, and let applyTargetState do as much as the pipeline can take.
 * Bus messages are read on the thread that posts them and queued to the GUI thread, where handle
 * moves the state on and applies what is still wanted. Pictures go straight from the appsink to
 * the frame handler on a streaming thread. A generation number, raised with each new item, keeps
 * queued news of an old item from touching the next.
 */
#include "platform/media/MediaPlayer.h"

#include "platform/media/AudioProcessingTap.h"
#include "platform/media/GStreamer.h"
#include "platform/media/MediaLog.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QFile>
#include <QLocale>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <mutex>

namespace zivo::media {

namespace {

// playbin's flag that shows the selected subtitle track.
constexpr guint textFlag = 1u << 2;

// Pictures are converted to BGRx of square pixels, turned upright and scaled to the bounds set, all
// before they reach the program.
constexpr const char* videoOutput = "videoconvertscale ! videoflip video-direction=auto ! videoconvertscale ! "
                                    "capsfilter name=bounds caps=\"video/x-raw,format=BGRx,pixel-aspect-ratio=1/1\" ! "
                                    "appsink name=frames sync=true qos=true enable-last-sample=false";

struct TagListUnref {
    void operator()(GstTagList* tags) const { gst_tag_list_unref(tags); }
};
using TagListPtr = std::unique_ptr<GstTagList, TagListUnref>;

// Gives the tag's text, or an empty string when the list is null or lacks the tag. Text of spaces
// alone also comes out empty after trimming, so callers need only one test.
QString tagString(const GstTagList* tags, const char* tag)
{
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value))
        return {};
    QString text = QString::fromUtf8(value).trimmed();
    // The tag list hands out a copy of its string, which is the caller's to free.
    g_free(value);
    return text;
}

// "en" and "eng" both read "English".
QString languageName(const QString& code)
{
    if (code.isEmpty())
        return {};
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    // A code that Qt does not know is shown as it stands rather than lost.
    return language == QLocale::AnyLanguage ? code : QLocale::languageToString(language);
}

// Language "eng" with title "Commentary" gives "English (Commentary)", while the title "English"
// gives just "English". Tracks count from 0 but are shown from 1, so an untagged track 0 reads
// "Track 1".
QString displayName(const GstTagList* tags, int index)
{
    QString language = languageName(tagString(tags, GST_TAG_LANGUAGE_CODE));
    if (language.isEmpty())
        language = tagString(tags, GST_TAG_LANGUAGE_NAME);
    const QString title = tagString(tags, GST_TAG_TITLE);
    if (!language.isEmpty() && !title.isEmpty() && title != language)
        return language + QStringLiteral(" (") + title + u')';
    if (!language.isEmpty())
        return language;
    if (!title.isEmpty())
        return title;
    return QStringLiteral("Track %1").arg(index + 1);
}

// Gives the address in the form playbin's "uri" takes. A local path is encoded as the file system
// spells it and escaped by GStreamer; if that conversion fails the result is empty.
QByteArray uriOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.toEncoded();
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(url.toLocalFile()).constData(), &error);
    g_clear_error(&error);
    const QByteArray result(uri ? uri : "");
    g_free(uri);
    return result;
}

// TRUE turns the unlinked pads at the ends of the chain into pads of the bin, which lets the bin
// be linked like a single element. The result may be null, and its reference is floating until a
// parent or the caller takes it.
GstElement* makeBin(const char* description)
{
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description, TRUE, &error);
    g_clear_error(&error);
    return bin;
}

// The audio output of one item: the time stretcher, so that the pitch stays at every rate, then the
// tap, when there is one, hearing 32-bit floats, then the sink. The tap sits right before the sink:
// playbin's own audio filter would run ahead of a second of queued sound, and a knob would take that
// long to be heard.
GstElement* makeAudioOutput(const QString& sinkDescription, const std::shared_ptr<AudioProcessingTap>& tap)
{
    GstElement* stretch = makeBin("audioconvert ! scaletempo ! audioconvert ! "
                                  "capsfilter caps=\"audio/x-raw,format=F32LE,layout=interleaved\"");
    GstElement* sink = makeBin(sinkDescription.toUtf8().constData());
    if (!stretch || !sink) {
        // Either part may have been made without the other. Nothing has adopted it yet, so its
        // floating reference is first made a real one and then dropped, which frees it.
        for (GstElement* element : {stretch, sink})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return nullptr;
    }
    GstElement* output = gst_bin_new(nullptr);
    // The output bin takes over the floating references of both parts, so from here on freeing the
    // output frees them as well.
    gst_bin_add_many(GST_BIN(output), stretch, sink, nullptr);
    if (tap) {
        // The bin takes a reference of its own: the tap is not floating.
        gst_bin_add(GST_BIN(output), tap->element());
        gst_element_link_many(stretch, tap->element(), sink, nullptr);
    } else {
        gst_element_link(stretch, sink);
    }
    // playbin links to the pad named "sink" of the element it is given, so the stretcher's input
    // is shown on the outer bin under that name.
    const std::unique_ptr<GstPad, ObjectUnref> input(gst_element_get_static_pad(stretch, "sink"));
    gst_element_add_pad(output, gst_ghost_pad_new("sink", input.get()));
    return output;
}

// Asks the element's class for the property first, because GObject warns about setting a property
// that does not exist. The sink flag leaves out sources, which may have a "device" of their own.
bool takesDevice(GstElement* element)
{
    return GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK)
           && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device");
}

void setDevice(GstElement* element, const QString& device)
{
    // Null rather than an empty string stands for the default device.
    g_object_set(element, "device", device.isEmpty() ? nullptr : device.toUtf8().constData(), nullptr);
}

// A decoder's worker threads each hold pictures of their own: every one of them costs several frames
// of memory. Two keep up with pictures up to 1080p at their rate; larger ones get the decoder's own
// choice. Set from the caps, before the decoder opens its codec with them.
GstPadProbeReturn sizeDecoderThreads(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    GstCaps* caps = nullptr;
    // The probe sees every downstream event that passes the pad; caps are the ones that carry the
    // picture size.
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    gst_event_parse_caps(event, &caps);
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    gint width = 0;
    gint height = 0;
    // Caps without a fixed width and height leave the decoder's setting untouched.
    if (!structure || !gst_structure_get_int(structure, "width", &width) || !gst_structure_get_int(structure, "height", &height))
        return GST_PAD_PROBE_OK;
    // The test is on area, so upright pictures count the same as wide ones. 1920 by 1080 is
    // 2073600 pixels, within the limit of 2088960, and gets 2 threads; 3840 by 2160 is 8294400 and
    // gets 0, which leaves the number to the decoder.
    constexpr gint64 fewThreadsPixels = gint64(1920) * 1088;
    const ElementPtr decoder(gst_pad_get_parent_element(pad));
    if (decoder)
        g_object_set(decoder.get(), "max-threads", gint64(width) * height <= fewThreadsPixels ? 2 : 0, nullptr);
    // The event is passed on in each case; dropping it would leave the decoder without its caps.
    return GST_PAD_PROBE_OK;
}

// Only some video decoders have this property, so it is looked up before anyone sets it.
bool takesThreadCount(GstElement* element)
{
    return GST_IS_VIDEO_DECODER(element) && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
}

// The picture size is not known when the decoder is made, so a probe on its input waits for the
// caps. The probe stays on the pad and sizes the threads again if new caps arrive.
void sizeThreadsFromCaps(GstElement* decoder)
{
    const std::unique_ptr<GstPad, ObjectUnref> input(gst_element_get_static_pad(decoder, "sink"));
    if (input)
        gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, sizeDecoderThreads, nullptr, nullptr);
}

} // namespace

// What the GUI thread and the streaming threads share. The mutex guards the handler and the
// device; the generation is atomic and read without it. The appsink's callbacks hold a share of
// their own, so this can outlive the player's.
struct MediaPlayerStreamState {
    std::mutex mutex;
    std::shared_ptr<const VideoFrameHandler> handler;
    // The output device chosen; sinks made on streaming threads take it too.
    QString audioDevice;
    // Stream changes of an item that was replaced since are dropped.
    std::atomic<quint64> generation = 0;

    // Hands one picture to the current handler, on the streaming thread that calls it. Without a
    // handler, a buffer or readable video caps the picture is skipped.
    void deliver(GstSample* sample)
    {
        std::shared_ptr<const VideoFrameHandler> current;
        {
            // The lock covers only the copying of the pointer. The handler then runs unlocked, so
            // a slow one does not hold up setVideoFrameHandler, and the copy keeps it alive if it
            // is replaced meanwhile. A picture already under way can therefore still reach the old
            // handler.
            std::lock_guard lock(mutex);
            current = handler;
        }
        GstVideoInfo info;
        GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
        if (!current || !buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
            return;
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
            return;
        (*current)(VideoFrameView{static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                                  GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                                  std::size_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0))});
        // The pixels are mapped only for the length of the call, so a handler that wants to keep
        // them must copy them before it returns.
        gst_video_frame_unmap(&frame);
    }
};

namespace {

// Runs for each picture while playing. The pull gives null once the sink has stopped or reached
// the end, which deliver accepts.
GstFlowReturn newSample(GstAppSink* sink, gpointer relay)
{
    const SamplePtr sample(gst_app_sink_pull_sample(sink));
    static_cast<std::shared_ptr<MediaPlayerStreamState>*>(relay)->get()->deliver(sample.get());
    return GST_FLOW_OK;
}

// The first picture after loading or after a seek arrives here while the pipeline is still paused.
// It is what lets a paused player show the place it was moved to.
GstFlowReturn newPreroll(GstAppSink* sink, gpointer relay)
{
    const SamplePtr sample(gst_app_sink_pull_preroll(sink));
    static_cast<std::shared_ptr<MediaPlayerStreamState>*>(relay)->get()->deliver(sample.get());
    return GST_FLOW_OK;
}

// The relay is a shared pointer on the heap, made for the appsink in the constructor. Deleting it
// gives up the callbacks' share of the stream state.
void releaseRelay(gpointer relay)
{
    delete static_cast<std::shared_ptr<MediaPlayerStreamState>*>(relay);
}

} // namespace

// On the thread that posts: the message is read here and the GUI thread gets what it says.
struct MediaPlayerBus {
    // MediaPlayer names this struct its friend, which lets the handler reach the pipeline, the
    // stream state and the private event type.
    static GstBusSyncReply message(GstBus*, GstMessage* message, gpointer data);
};

// Picks out the four kinds of message the player acts on and queues each as a BusEvent.
GstBusSyncReply MediaPlayerBus::message(GstBus*, GstMessage* message, gpointer data)
{
    using BusEvent = MediaPlayer::BusEvent;
    auto* player = static_cast<MediaPlayer*>(data);
    // The generation is read when the message is posted and compared when it is handled. An event
    // posted under generation 4 and still queued when a new item makes it 5 is dropped, so an old
    // error cannot fail the new item.
    const auto post = [player, generation = player->m_stream->generation.load()](BusEvent event) {
        QMetaObject::invokeMethod(
            player,
            [player, generation, event = std::move(event)] {
                if (generation == player->m_stream->generation)
                    player->handle(event);
            },
            Qt::QueuedConnection);
    };
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STATE_CHANGED:
        // Every element inside the pipeline reports its own state changes; only the pipeline's own
        // says that the whole of it is playing.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(player->m_pipeline)) {
            GstState state = GST_STATE_NULL;
            gst_message_parse_state_changed(message, nullptr, &state, nullptr);
            if (state == GST_STATE_PLAYING)
                post({BusEvent::Kind::playing, {}});
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        post({BusEvent::Kind::asyncDone, {}});
        break;
    case GST_MESSAGE_EOS:
        post({BusEvent::Kind::endOfStream, {}});
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        // The text is copied into the event, because the GError is freed here, long before the GUI
        // thread reads it.
        post({BusEvent::Kind::error, QString::fromUtf8(error ? error->message : "unknown")});
        g_clear_error(&error);
        break;
    }
    default:
        break;
    }
    // A handler that drops a message gives up the bus's reference to it.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

MediaPlayer::MediaPlayer(PlayerOutputs outputs, QObject* parent)
    : QObject(parent)
    , m_audioSinkDescription(outputs.audioSink.isEmpty() ? QStringLiteral("autoaudiosink") : outputs.audioSink)
    , m_pipeline([] {
        // GStreamer has to be initialised before any element is made, so this runs inside the
        // member's initialiser, ahead of the constructor's body.
        ensureGStreamer();
        // Taking the floating reference makes the player an owner of the pipeline; the destructor
        // gives that reference back.
        return GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("playbin", nullptr)));
    }())
    , m_stream(std::make_shared<MediaPlayerStreamState>())
{
    GstElement* video = makeBin(videoOutput);
    m_frameBounds = gst_bin_get_by_name(GST_BIN(video), "bounds");
    // The lookup by name adds a reference. It is dropped at once because the video bin, and
    // through it the pipeline, keeps the filter alive for as long as the pointer is used.
    gst_object_unref(m_frameBounds);
    const ElementPtr appsink(gst_bin_get_by_name(GST_BIN(video), "frames"));
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = newPreroll;
    callbacks.new_sample = newSample;
    // The callbacks get a shared pointer of their own, which releaseRelay deletes when the appsink
    // lets go of them.
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink.get()), &callbacks, new std::shared_ptr<MediaPlayerStreamState>(m_stream),
                               releaseRelay);
    g_object_set(m_pipeline, "video-sink", video, nullptr);

    const BusPtr bus(gst_element_get_bus(m_pipeline));
    // A sync handler sees messages as they are posted, so the player does not depend on a GLib
    // main loop to collect them.
    gst_bus_set_sync_handler(bus.get(), MediaPlayerBus::message, this, nullptr);
    // The automatic output makes its device's sink only when it starts: the device chosen goes to it
    // then. A video decoder made for an item sizes its threads by the item's pictures.
    g_signal_connect(m_pipeline, "deep-element-added", G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer data) {
                         auto* stream = static_cast<MediaPlayerStreamState*>(data);
                         if (takesThreadCount(element))
                             sizeThreadsFromCaps(element);
                         if (!takesDevice(element))
                             return;
                         // Elements can be added on a streaming thread while the GUI thread
                         // changes the device, so the name is read under the lock.
                         std::lock_guard lock(stream->mutex);
                         // A newly made sink already uses the default device, so an empty choice
                         // needs no setting.
                         if (!stream->audioDevice.isEmpty())
                             setDevice(element, stream->audioDevice);
                     }),
                     m_stream.get());
    for (const char* change : {"audio-changed", "text-changed"})
        g_signal_connect(m_pipeline, change, G_CALLBACK(+[](GstElement*, gpointer data) {
                             auto* player = static_cast<MediaPlayer*>(data);
                             // These signals can come from a streaming thread, so they take the
                             // same route as bus messages: note the generation, queue, and compare
                             // on the GUI thread.
                             const quint64 generation = player->m_stream->generation;
                             QMetaObject::invokeMethod(
                                 player,
                                 [player, generation] {
                                     if (generation == player->m_stream->generation)
                                         emit player->mediaSelectionChanged();
                                 },
                                 Qt::QueuedConnection);
                         }),
                         this);
}

MediaPlayer::~MediaPlayer()
{
    // This comes first because it waits for the streaming threads to stop. After it no callback
    // can be running with the player or its stream state in hand.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Handlers are removed by the data they were connected with, and two kinds of data were used:
    // the player itself and the stream state.
    g_signal_handlers_disconnect_by_data(m_pipeline, this);
    g_signal_handlers_disconnect_by_data(m_pipeline, m_stream.get());
    const BusPtr bus(gst_element_get_bus(m_pipeline));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    gst_object_unref(m_pipeline);
}

// Stops the old item, resets all that belonged to it and leaves the new one idle. Only the default
// rate, the output device, the frame handler and the picture bounds carry over. A null item
// empties the player.
void MediaPlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    Q_ASSERT(QThread::currentThread() == thread());
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Raised only after the pipeline has stopped: whatever the old item posted up to then carries
    // the old number and is dropped when its turn comes.
    ++m_stream->generation;
    // The old item's output goes, and with it its tap.
    g_object_set(m_pipeline, "audio-sink", nullptr, nullptr);
    m_audioOutput = nullptr;
    m_item = std::move(item);
    m_readiness = m_item ? Readiness::idle : Readiness::noItem;
    m_wantsToPlay = false;
    m_isSeeking = false;
    m_isAtEnd = false;
    m_pendingSeek.reset();
    // A newly loaded stream starts with a segment of rate 1; keeping the old item's rate here
    // would hide the need for a rate seek.
    m_segmentRate = 1;
    m_lastPosition = 0;
    if (m_item) {
        guint flags = 0;
        g_object_get(m_pipeline, "flags", &flags, nullptr);
        // Subtitles are switched on again for each item, since select may have cleared the flag
        // during the last one.
        g_object_set(m_pipeline, "uri", uriOf(m_item->url()).constData(), "flags", flags | textFlag, nullptr);
    }
    // Those still waiting for the old item are told false. The signals below follow once every
    // field holds its new value, so listeners read the new state.
    becomeReady(false);
    setRateValue(0);
    setStatus(TimeControlStatus::paused);
    emit mediaSelectionChanged();
    emit timeJumped();
}

// Starts making the item ready, once per item. Only an idle player goes on, and idle is set only
// together with an item, so m_item is not null below.
void MediaPlayer::load()
{
    if (m_readiness != Readiness::idle)
        return;
    m_audioOutput = makeAudioOutput(m_audioSinkDescription, m_item->audioTap());
    g_object_set(m_pipeline, "audio-sink", m_audioOutput, nullptr);
    // Sinks that exist already in the new output get the remembered device here; those made later
    // get it from the "deep-element-added" handler.
    setAudioOutputDevice(audioOutputDevice());
    m_readiness = Readiness::loading;
    // Ready means paused first, so that a seek or rate asked for meanwhile applies before anything plays.
    gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

void MediaPlayer::play()
{
    setRate(m_defaultRate);
}

void MediaPlayer::pause()
{
    setRate(0);
}

// Records the wanted rate and lets applyTargetState bring the pipeline to it. On a fresh item that
// call does nothing yet, as loading has only begun; handle repeats it when the item is ready.
void MediaPlayer::setRate(float rate)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_item || m_readiness == Readiness::failed)
        return;
    // Written as a negation so that a rate that is not a number counts as a pause too, along with
    // zero, negative and infinite rates.
    if (!(rate > 0) || !std::isfinite(rate)) {
        const bool wasPlaying = m_wantsToPlay;
        m_wantsToPlay = false;
        setRateValue(0);
        setStatus(TimeControlStatus::paused);
        applyTargetState();
        if (wasPlaying)
            emit timeJumped();
        return;
    }
    // At the end there is nothing left to play until a seek moves away from it.
    if (m_isAtEnd && !m_pendingSeek)
        return;
    m_wantsToPlay = true;
    setRateValue(rate);
    // A change of rate while playing keeps the status at playing; only a start from pause goes
    // through waiting.
    if (m_status == TimeControlStatus::paused)
        setStatus(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    load();
    applyTargetState();
}

void MediaPlayer::setDefaultRate(float rate)
{
    if (rate > 0 && std::isfinite(rate))
        m_defaultRate = rate;
}

// Answers with the target of a seek not yet started, then with the pipeline's position, and
// otherwise with the last known value. While a seek is under way the pipeline is not asked, so the
// old place does not show through. Nanoseconds become seconds: 2500000000 gives 2.5.
double MediaPlayer::currentTime() const
{
    if (m_pendingSeek)
        return *m_pendingSeek;
    gint64 position = 0;
    if (m_readiness == Readiness::ready && !m_isSeeking && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position)
        && position >= 0)
        m_lastPosition = double(position) / GST_SECOND;
    return m_lastPosition;
}

double MediaPlayer::currentItemDuration() const
{
    gint64 duration = 0;
    if (m_readiness != Readiness::ready || !gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &duration) || duration < 0)
        return std::nan("");
    return double(duration) / GST_SECOND;
}

// Only the latest target is kept. If seeks to 10, 20 and 30 come in quick succession on a ready
// item, the one to 10 starts, 30 replaces 20 while it runs, and 30 starts when 10 has landed.
// Negative and non-finite targets become 0.
void MediaPlayer::seek(double seconds)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_item || m_readiness == Readiness::failed)
        return;
    const double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    m_isAtEnd = false;
    m_lastPosition = target;
    m_pendingSeek = target;
    load();
    applyTargetState();
}

// Sends one flushing seek, which drops queued data so that the new place is reached without
// playing out the old. The seek also sets the segment's rate. If the pipeline refuses it both
// members stay as they were, and the caller carries on without waiting.
void MediaPlayer::startSeek(double seconds, double rate)
{
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    const auto position = gint64(std::llround(seconds * GST_SECOND));
    if (gst_element_seek(m_pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, -1)) {
        m_isSeeking = true;
        m_segmentRate = rate;
    }
}

// Applies, in order, a seek asked for, the rate asked for (a seek of its own) and the state wanted:
// each seek waits for the previous one to land.
void MediaPlayer::applyTargetState()
{
    if (m_readiness != Readiness::ready || m_isSeeking)
        return;
    if (m_pendingSeek) {
        const double target = *m_pendingSeek;
        m_pendingSeek.reset();
        // While paused the rate is 0, which a seek does not accept, so the segment's present rate
        // is used again.
        startSeek(target, m_wantsToPlay ? m_rate : m_segmentRate);
        if (m_isSeeking)
            return;
    }
    // With a segment rate of 1 and a wanted rate of 1.5, this seeks to the current place at 1.5
    // and returns. When that lands, handle calls again, the two rates are equal, and the pipeline
    // is set to playing.
    if (m_wantsToPlay && m_rate != m_segmentRate) {
        startSeek(currentTime(), m_rate);
        if (m_isSeeking)
            return;
    }
    gst_element_set_state(m_pipeline, m_wantsToPlay ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    GstState current = GST_STATE_NULL;
    // The timeout of 0 reads the state without waiting. A pipeline found playing already gets its
    // status here; one still on its way gets it when its state message arrives.
    gst_element_get_state(m_pipeline, &current, nullptr, 0);
    if (m_wantsToPlay && current == GST_STATE_PLAYING)
        setStatus(TimeControlStatus::playing);
}

void MediaPlayer::handle(const BusEvent& event)
{
    switch (event.kind) {
    case BusEvent::Kind::asyncDone:
        // The first of these messages for an item means that its paused start is complete; later
        // ones mean that a seek has landed. Readiness is set before the callbacks run, so they can
        // already ask for the duration and the tracks.
        if (m_readiness == Readiness::loading) {
            m_readiness = Readiness::ready;
            becomeReady(true);
            emit mediaSelectionChanged();
        }
        if (std::exchange(m_isSeeking, false))
            emit timeJumped();
        // What was held back while loading or seeking goes ahead now, one seek for each pass.
        applyTargetState();
        break;
    case BusEvent::Kind::playing:
        // A pause may have been asked for after this message was queued, in which case it no
        // longer counts.
        if (m_wantsToPlay && m_status != TimeControlStatus::playing) {
            setStatus(TimeControlStatus::playing);
            emit timeJumped();
        }
        break;
    case BusEvent::Kind::endOfStream:
        // Makes setRate ignore requests to play until seek clears it or the item is replaced.
        m_isAtEnd = true;
        m_wantsToPlay = false;
        setRateValue(0);
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        setStatus(TimeControlStatus::paused);
        emit timeJumped();
        emit reachedEnd();
        break;
    case BusEvent::Kind::error:
        // One failure per item: the elements that report after the first are not heard.
        if (m_readiness == Readiness::failed)
            break;
        qCWarning(gstreamerLog) << "GStreamer could not play" << m_item->url().toLocalFile() << "-" << event.error;
        // The pipeline is shut down, and the failed state then turns away rates, seeks and loading
        // until another item is set.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        m_readiness = Readiness::failed;
        m_wantsToPlay = false;
        m_isSeeking = false;
        m_pendingSeek.reset();
        becomeReady(false);
        setRateValue(0);
        setStatus(TimeControlStatus::paused);
        emit failedToPlay(event.error);
        break;
    }
}

void MediaPlayer::becomeReady(bool ready)
{
    // The list is emptied before anyone is called, so a callback that calls whenReady again adds
    // to a fresh list and each callback runs only once. Those whose context has been deleted are
    // skipped.
    auto callbacks = std::exchange(m_readyCallbacks, {});
    for (auto& [context, callback] : callbacks)
        if (context)
            callback(ready);
}

void MediaPlayer::whenReady(QObject* context, std::function<void(bool)> callback)
{
    switch (m_readiness) {
    case Readiness::ready:
        callback(true);
        return;
    case Readiness::noItem:
    case Readiness::failed:
        callback(false);
        return;
    case Readiness::idle:
    case Readiness::loading:
        // Queued before loading starts, so that the outcome finds it in the list. When the item is
        // loading already, load does nothing and the callback simply waits with the others.
        m_readyCallbacks.emplace_back(context, std::move(callback));
        load();
        return;
    }
}

void MediaPlayer::addPeriodicTimeObserver(std::chrono::milliseconds interval, QObject* context,
                                          std::function<void(double)> callback)
{
    // The context owns the timer and is the receiver of both connections, so its deletion ends the
    // reports.
    auto* timer = new QTimer(context);
    timer->setInterval(interval);
    const auto report = [this, callback = std::move(callback)] { callback(currentTime()); };
    connect(timer, &QTimer::timeout, context, report);
    connect(this, &MediaPlayer::timeJumped, context, report);
    // The timer also runs while the player waits to play, and stops only when it is paused. The
    // position after stopping still arrives, through timeJumped.
    const auto follow = [this, timer] {
        if (m_status == TimeControlStatus::paused)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    };
    connect(this, &MediaPlayer::timeControlStatusChanged, timer, follow);
    // The timer's report reads this player: it goes with it.
    connect(this, &QObject::destroyed, timer, [timer] { delete timer; });
    // Needed for an observer added during playback, when no change of status would come to start
    // its timer.
    follow();
}

// Asks playbin for the tags of each track of the kind. The list is empty until the item is ready.
// A track may have no tags at all, and displayName then falls back on its number.
QList<MediaSelectionOption> MediaPlayer::options(MediaCharacteristic characteristic) const
{
    QList<MediaSelectionOption> result;
    if (m_readiness != Readiness::ready)
        return result;
    const bool audible = characteristic == MediaCharacteristic::audible;
    gint count = 0;
    g_object_get(m_pipeline, audible ? "n-audio" : "n-text", &count, nullptr);
    for (int index = 0; index < count; ++index) {
        GstTagList* tags = nullptr;
        g_signal_emit_by_name(m_pipeline, audible ? "get-audio-tags" : "get-text-tags", index, &tags);
        const TagListPtr owned(tags);
        result.append({index, displayName(tags, index)});
    }
    return result;
}

std::optional<int> MediaPlayer::selectedOption(MediaCharacteristic characteristic) const
{
    if (m_readiness != Readiness::ready)
        return std::nullopt;
    gint current = -1;
    gint count = 0;
    guint flags = 0;
    const bool audible = characteristic == MediaCharacteristic::audible;
    g_object_get(m_pipeline, audible ? "current-audio" : "current-text", &current, audible ? "n-audio" : "n-text", &count,
                 "flags", &flags, nullptr);
    // Cleared subtitles count as no selection even though playbin still remembers a current text
    // track.
    if (current < 0 || current >= count || (!audible && !(flags & textFlag)))
        return std::nullopt;
    return current;
}

// Changes the selection of a ready item and ignores the call otherwise. Turning subtitles off
// clears only their flag and leaves the other playbin flags alone; choosing a track sets the flag
// again along with the number.
void MediaPlayer::select(MediaCharacteristic characteristic, std::optional<int> index)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_readiness != Readiness::ready)
        return;
    const bool audible = characteristic == MediaCharacteristic::audible;
    if (audible && !index)
        return;
    guint flags = 0;
    g_object_get(m_pipeline, "flags", &flags, nullptr);
    if (audible)
        g_object_set(m_pipeline, "current-audio", *index, nullptr);
    else if (!index)
        g_object_set(m_pipeline, "flags", flags & ~textFlag, nullptr);
    else
        g_object_set(m_pipeline, "current-text", *index, "flags", flags | textFlag, nullptr);
    emit mediaSelectionChanged();
}

void MediaPlayer::setVideoFrameHandler(VideoFrameHandler handler)
{
    // An empty function becomes a null pointer, which deliver takes to mean that nobody wants
    // pictures.
    auto shared = handler ? std::make_shared<const VideoFrameHandler>(std::move(handler)) : nullptr;
    std::lock_guard lock(m_stream->mutex);
    m_stream->handler = std::move(shared);
}

void MediaPlayer::setVideoFrameBounds(QSize bounds)
{
    const CapsPtr caps(gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1"));
    // The size is given as ranges starting at 1, so the scaler can choose one that keeps the
    // shape: a 1440 by 1080 picture within 1280 by 720 becomes 960 by 720. Without ranges the caps
    // fix only the format and the square pixels.
    if (bounds.width() > 0 && bounds.height() > 0)
        gst_caps_set_simple(caps.get(), "width", gst_int_range_get_type(), 1, bounds.width(), "height",
                            gst_int_range_get_type(), 1, bounds.height(), nullptr);
    g_object_set(m_frameBounds, "caps", caps.get(), nullptr);
}

QString MediaPlayer::audioOutputDevice() const
{
    std::lock_guard lock(m_stream->mutex);
    return m_stream->audioDevice;
}

void MediaPlayer::setAudioOutputDevice(const QString& device)
{
    {
        std::lock_guard lock(m_stream->mutex);
        m_stream->audioDevice = device;
    }
    // With no output yet the name is only remembered, and load applies it.
    if (!m_audioOutput)
        return;
    // The search goes down through nested bins, because an automatic output holds the real sink
    // inside itself.
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(m_audioOutput));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        if (takesDevice(element))
            setDevice(element, device);
        // Each item holds a reference to its element, which is given up before the next one is
        // fetched.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
}

void MediaPlayer::setStatus(TimeControlStatus status)
{
    // The new value is stored before the signal goes out, so listeners read it, and setting the
    // same status again stays silent.
    if (std::exchange(m_status, status) != status)
        emit timeControlStatusChanged();
}

void MediaPlayer::setRateValue(float rate)
{
    // Works as setStatus does: a repeated pause, 0 over 0, sends no signal.
    if (std::exchange(m_rate, rate) != rate)
        emit rateChanged();
}

} // namespace zivo::media
