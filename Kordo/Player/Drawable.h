// A view that a native player's video output draws into. Views are GUI objects: the last reference
// to one is dropped on the GUI thread, and only once no native player can draw into it any more.
#pragma once

struct libvlc_media_player_t;

namespace kordo {

class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;

    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // Gives `player` this view's video callbacks; the player's next video output draws here.
    virtual void bindTo(libvlc_media_player_t* player) = 0;
};

// Makes `player` draw into `drawable`, or into no view at all when it is null: its next video
// output then opens without a picture rather than in a window of the engine's own.
void setNativeDrawable(libvlc_media_player_t* player, Drawable* drawable);

} // namespace kordo
