// The image overlay of a Player: the engine's logo options on the player's current native player.
// The value holds the Player weakly; once the Player is gone it reads 0 and writes nothing. GUI
// thread. Numbers are clamped to the engine's 32 bits.
#pragma once

#include "Kordo/Player/Player.h"
#include "Kordo/Video/OverlayPosition.h"

#include <QPointer>
#include <QString>

#include <cstdint>

namespace kordo {

class Logo {
public:
    explicit Logo(Player& player);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The image file; the Player keeps it for a fresh native player.
    void setFile(const QString& path);
    int x() const;
    void setX(std::int64_t x);
    int y() const;
    void setY(std::int64_t y);
    int delay() const;
    void setDelay(std::int64_t delay);
    int repeatCount() const;
    void setRepeatCount(std::int64_t count);
    int opacity() const;
    void setOpacity(std::int64_t opacity);
    OverlayPosition position() const { return OverlayPosition(rawPosition()); }
    void setPosition(OverlayPosition position) { setRawPosition(position.rawValue()); }
    int rawPosition() const;
    void setRawPosition(std::int64_t position);

    void show(const QString& file, std::int64_t opacity, OverlayPosition position);
    void hide();

private:
    int option(unsigned option) const;
    void setOption(unsigned option, std::int64_t value);

    QPointer<Player> m_player;
};

} // namespace kordo
