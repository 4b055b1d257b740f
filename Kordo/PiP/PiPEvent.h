// What the subscribers of a Picture in Picture controller receive.
#pragma once

#include "Kordo/PiP/PiPStopReason.h"

#include <QString>

#include <optional>
#include <utility>

namespace kordo {

// A value made of a kind and what belongs to it. The constructor is private, so new events come
// from the factories, which keep the pairing: the stop events carry a reason, a failed start
// carries its error text, and the start events carry neither.
class PiPEvent {
public:
    enum class Kind {
        willStart,
        didStart,
        willStop,
        didStop,
        failedToStart,
    };

    static PiPEvent willStart() { return PiPEvent(Kind::willStart); }
    static PiPEvent didStart() { return PiPEvent(Kind::didStart); }
    static PiPEvent willStop(PiPStopReason reason) { return PiPEvent(Kind::willStop, reason); }
    static PiPEvent didStop(PiPStopReason reason) { return PiPEvent(Kind::didStop, reason); }
    // The window's own error, unchanged.
    static PiPEvent failedToStart(QString error) { return PiPEvent(Kind::failedToStart, std::nullopt, std::move(error)); }

    Kind kind() const { return m_kind; }
    // For the two stop events.
    std::optional<PiPStopReason> reason() const { return m_reason; }
    // For a failed start.
    const QString& error() const { return m_error; }

    // Compares kind, reason and error text, so two failed starts with different texts are unequal.
    friend bool operator==(const PiPEvent&, const PiPEvent&) = default;

private:
    explicit PiPEvent(Kind kind, std::optional<PiPStopReason> reason = std::nullopt, QString error = {})
        : m_kind(kind)
        , m_reason(reason)
        , m_error(std::move(error))
    {
    }

    Kind m_kind;
    // Empty for the kinds other than willStop and didStop; check the kind before dereferencing.
    std::optional<PiPStopReason> m_reason;
    QString m_error;
};

QString description(const PiPEvent& event);

} // namespace kordo
