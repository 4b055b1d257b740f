// The engine's memory video callbacks, with the user data of PixelBufferRendererCallbackContext. The
// engine calls them on an output's video thread: setup once as the output opens (it may open again
// for a new source aspect), then lock and display per picture, cleanup once as it closes. Every
// failure is soft: a refused setup (0), no planes from lock (NULL), a dropped picture.
#pragma once

#include "engine-extension/engine_extension.h"

struct libvlc_media_player_t;

namespace kordo {

// The extended setup: square pixels of exactly the source's display aspect, in a BGRA pool of the
// output's own.
unsigned pixelBufferVideoFormatSetupEx(void** opaque, char* chroma, const libvlc_video_source_geometry_t* geometry,
                                       unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines);
// The classic setup, for an engine without the extension: the size the engine proposes.
unsigned pixelBufferVideoFormatSetup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                     unsigned* lines);
void* pixelBufferVideoLock(void* opaque, void** planes);
void pixelBufferVideoDisplay(void* opaque, void* picture);
void pixelBufferVideoCleanup(void* opaque);

// The one set of callbacks of a native player, with the handle context's user data. The engine takes
// them up for the outputs it opens from then on.
void installPixelBufferVideoCallbacks(libvlc_media_player_t* player, void* opaque);

} // namespace kordo
