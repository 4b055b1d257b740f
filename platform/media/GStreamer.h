// Owners of GStreamer objects and the library's one-time start, shared by the media stand-ins. GStreamer is
// loaded on its first call (cmake/ZivoDeferredLibraries.cmake), so none of its variables links: call a type's
// function (gst_int_range_get_type()) rather than a macro that reads one (GST_TYPE_INT_RANGE).
#pragma once

#include <gst/gst.h>

#include <memory>

namespace zivo::media {

// Starts GStreamer once per process; later calls return at once.
void ensureGStreamer();

struct ObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};

using ElementPtr = std::unique_ptr<GstElement, ObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, ObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

} // namespace zivo::media
