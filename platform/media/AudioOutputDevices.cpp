/*
 * Asks a GStreamer device monitor for the audio sinks and lists those whose own output element
 * names its device; if the monitor cannot start, the list is empty.
 */
#include "platform/media/AudioOutputDevices.h"

#include "platform/media/GStreamer.h"

namespace zivo::media {

QList<AudioOutputDevice> audioOutputDevices()
{
    ensureGStreamer();
    QList<AudioOutputDevice> devices;
    const std::unique_ptr<GstDeviceMonitor, ObjectUnref> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Audio/Sink", nullptr);
    if (!gst_device_monitor_start(monitor.get()))
        return devices;
    GList* found = gst_device_monitor_get_devices(monitor.get());
    for (GList* entry = found; entry; entry = entry->next) {
        auto* device = GST_DEVICE(entry->data);
        // The id is what the device's own output element is set to.
        const ElementPtr element(gst_device_create_element(device, nullptr));
        gchar* id = nullptr;
        // An element without this property leaves id null, and its device is skipped below. Asking
        // for a property that does not exist would log a warning.
        if (element && g_object_class_find_property(G_OBJECT_GET_CLASS(element.get()), "device"))
            g_object_get(element.get(), "device", &id, nullptr);
        gchar* name = gst_device_get_display_name(device);
        if (id)
            devices.append({QString::fromUtf8(id), QString::fromUtf8(name)});
        g_free(id);
        g_free(name);
    }
    // The caller owns both the list and a reference to each device in it.
    g_list_free_full(found, gst_object_unref);
    gst_device_monitor_stop(monitor.get());
    return devices;
}

} // namespace zivo::media
