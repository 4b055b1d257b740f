/*
 * Turns each answer into a take followed by one engine call. The take comes first and is not
 * undone, so an answer the engine rejects still uses the dialog up.
 */
#include "Kordo/Media/DialogRequests.h"

#include "Kordo/Base/ArgumentChecks.h"

#include <QByteArray>

namespace kordo {

namespace {

bool dismissDialog(const DialogID& dialogId)
{
    libvlc_dialog_id* dialog = dialogId.take();
    return dialog && libvlc_dialog_dismiss(dialog) == 0;
}

} // namespace

bool LoginRequest::post(const QString& username, const QString& password, bool store) const
{
    libvlc_dialog_id* dialog = dialogId.take();
    if (!dialog)
        return false;
    // Named locals keep the UTF-8 bytes alive until the engine call returns.
    const QByteArray user = username.toUtf8();
    const QByteArray secret = password.toUtf8();
    return libvlc_dialog_post_login(dialog, user.constData(), secret.constData(), store) == 0;
}

bool LoginRequest::dismiss() const
{
    return dismissDialog(dialogId);
}

bool QuestionRequest::post(std::int64_t action) const
{
    // Checked before the take: 2147483648 stops here, and a later valid action can still answer
    // the dialog.
    const auto engineAction = validatedInt32(action, "action");
    if (!engineAction)
        return false;
    libvlc_dialog_id* dialog = dialogId.take();
    return dialog && libvlc_dialog_post_action(dialog, *engineAction) == 0;
}

bool QuestionRequest::dismiss() const
{
    return dismissDialog(dialogId);
}

bool ProgressInfo::dismiss() const
{
    return dismissDialog(dialogId);
}

bool ProgressUpdate::dismiss() const
{
    return dismissDialog(dialogId);
}

} // namespace kordo
