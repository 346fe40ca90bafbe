/*
 * Lets a coroutine wait for a dialog to end, yielding its result code, or nullopt if it is
 * destroyed without finishing. Both signals feed one DialogOutcome, and the first to arrive
 * decides.
 */
#include "awaited_dialog.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPointer>

namespace {

// The first of the dialog's ends, told once.
class DialogOutcome final : public QObject
{
    Q_OBJECT
public:
    void settle(std::optional<int> result)
    {
        // A dialog that finished is usually destroyed later; that second call must not replace the
        // result.
        if (m_settled)
            return;
        m_settled = true;
        m_result = result;
        Q_EMIT settled();
    }
    [[nodiscard]] std::optional<int> result() const { return m_result; }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    std::optional<int> m_result;
};

} // namespace

QCoro::Task<std::optional<int>> dialogFinished(QDialog *dialog)
{
    DialogOutcome outcome;
    DialogOutcome *const settling = &outcome;
    // Queued, so the coroutine resumes from the event loop and not inside the dialog's own signal
    // or destructor.
    QObject::connect(
        dialog, &QDialog::finished, settling, [settling](int result) { settling->settle(result); },
        Qt::QueuedConnection);
    QObject::connect(
        dialog, &QObject::destroyed, settling, [settling] { settling->settle(std::nullopt); },
        Qt::QueuedConnection);
    co_await qCoro(settling, &DialogOutcome::settled);
    co_return outcome.result();
}

#include "awaited_dialog.moc"
