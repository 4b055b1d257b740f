// One callback of the engine's dialogs as its subscribers receive it.
#pragma once

#include "Kordo/Media/DialogID.h"
#include "Kordo/Media/DialogRequests.h"

#include <QString>

#include <optional>
#include <variant>

namespace kordo {

// A closed set of dialog events held in one variant. The factories fix which payload goes with
// which kind, and a receiver asks for the kind or tries the accessors, of which exactly one yields
// a value.
class DialogEvent {
public:
    // Each position must equal the index of its payload in Value; reordering one list alone would
    // make kind() report the wrong event.
    enum class Kind { login, question, progress, progressUpdated, cancel, error };

    struct ErrorDetails {
        QString title;
        QString message;
    };

    static DialogEvent login(LoginRequest request) { return DialogEvent(std::move(request)); }
    static DialogEvent question(QuestionRequest request) { return DialogEvent(std::move(request)); }
    static DialogEvent progress(ProgressInfo info) { return DialogEvent(std::move(info)); }
    static DialogEvent progressUpdated(ProgressUpdate update) { return DialogEvent(std::move(update)); }
    static DialogEvent cancel(DialogID dialogId) { return DialogEvent(std::move(dialogId)); }
    static DialogEvent error(QString title, QString message) { return DialogEvent(ErrorDetails{std::move(title), std::move(message)}); }

    // The variant index is the kind: a cancel event holds a DialogID, alternative 4, and
    // Kind::cancel is 4.
    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    std::optional<LoginRequest> loginRequest() const { return payload<LoginRequest>(); }
    std::optional<QuestionRequest> questionRequest() const { return payload<QuestionRequest>(); }
    std::optional<ProgressInfo> progressInfo() const { return payload<ProgressInfo>(); }
    std::optional<ProgressUpdate> progressUpdate() const { return payload<ProgressUpdate>(); }
    std::optional<DialogID> cancelledDialogID() const { return payload<DialogID>(); }
    std::optional<ErrorDetails> errorDetails() const { return payload<ErrorDetails>(); }

private:
    // In the order of Kind.
    using Value = std::variant<LoginRequest, QuestionRequest, ProgressInfo, ProgressUpdate, DialogID, ErrorDetails>;

    explicit DialogEvent(Value value)
        : m_value(std::move(value))
    {
    }

    // Lookup by type works because no payload type occurs twice in the variant. It returns a copy,
    // so the result stays valid after the event is gone.
    template <typename Payload>
    std::optional<Payload> payload() const
    {
        if (const Payload* found = std::get_if<Payload>(&m_value))
            return *found;
        return std::nullopt;
    }

    Value m_value;
};

} // namespace kordo
