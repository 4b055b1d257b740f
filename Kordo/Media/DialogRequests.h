// What the engine asks through its dialogs, each answerable once through its dialog's identity.
// Every answer returns whether the engine took it; an answer to a dialog already used up returns
// false without reaching the engine.
#pragma once

#include "Kordo/Media/DialogID.h"
#include "Kordo/Media/QuestionType.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kordo {

struct LoginRequest {
    DialogID dialogId;
    QString title;
    QString text;
    // Empty when the engine suggests none.
    QString defaultUsername;
    // The engine offers to store the credentials.
    bool askStore;

    bool post(const QString& username, const QString& password, bool store) const;
    bool dismiss() const;
};

struct QuestionRequest {
    DialogID dialogId;
    QString title;
    QString text;
    QuestionType type;
    QString cancelText;
    std::optional<QString> action1Text;
    std::optional<QString> action2Text;

    // An action outside the signed 32-bit range returns false and leaves the dialog unanswered.
    bool post(std::int64_t action) const;
    bool dismiss() const;
};

struct ProgressInfo {
    DialogID dialogId;
    QString title;
    QString text;
    bool isIndeterminate;
    float position;
    // Absent when the progress cannot be cancelled.
    std::optional<QString> cancelText;

    bool dismiss() const;
};

struct ProgressUpdate {
    DialogID dialogId;
    float position;
    QString text;

    bool dismiss() const;
};

} // namespace kordo
