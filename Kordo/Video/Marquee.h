// The text overlay of a Player: the engine's marquee options on the player's current native player.
// The value holds the Player weakly; once the Player is gone it reads 0 and writes nothing. GUI
// thread. Numbers are clamped to the engine's 32 bits. A change of colour, opacity or size while the
// marquee shows makes the engine draw it anew.
#pragma once

#include "Kordo/Player/Player.h"
#include "Kordo/Video/OverlayPosition.h"

#include <QPointer>
#include <QString>

#include <cstdint>

namespace kordo {

class Marquee {
public:
    explicit Marquee(Player& player);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The text; the Player keeps it for a fresh native player.
    void setText(const QString& text);
    int color() const;
    void setColor(std::int64_t color);
    int opacity() const;
    void setOpacity(std::int64_t opacity);
    OverlayPosition position() const { return OverlayPosition(rawPosition()); }
    void setPosition(OverlayPosition position) { setRawPosition(position.rawValue()); }
    int rawPosition() const;
    void setRawPosition(std::int64_t position);
    int refresh() const;
    void setRefresh(std::int64_t refresh);
    int size() const;
    void setSize(std::int64_t size);
    int timeout() const;
    void setTimeout(std::int64_t timeout);
    int x() const;
    void setX(std::int64_t x);
    int y() const;
    void setY(std::int64_t y);

    // Sends the options, then switches the marquee off and on again.
    void show(const QString& text, std::int64_t size, std::int64_t color, std::int64_t opacity, OverlayPosition position,
              std::int64_t timeout);
    void hide();

private:
    int option(unsigned option) const;
    void setOption(unsigned option, std::int64_t value);
    // For the options whose change the engine shows only with a new text.
    void setOptionAndRedraw(unsigned option, std::int64_t value);

    QPointer<Player> m_player;
};

} // namespace kordo
