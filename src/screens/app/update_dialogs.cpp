/*
 * Asks, informs and reports during a self-update with dialogs over the window. The offer and the
 * failure are coroutines that suspend until their dialog closes. The progress dialog does not
 * wait: the first progress call opens it, later calls refresh it, and a separate call closes it.
 */
#include "update_dialogs.h"

#include "core/l10n/s.h"
#include "screens/widgets/prompt_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

UpdateDialogs::UpdateDialogs(QWidget *window)
    : UpdatePrompts(window)
    , m_window(window)
{
}

// The offer is taken by value so that it lives in the coroutine's frame across the wait. Only the
// install button gives true; a dialog closed with another result counts as a no.
Guarded<bool> UpdateDialogs::askToInstall(WindowsUpdateOffer offer)
{
    QDialog *dialog = PromptDialog::make(
        m_window, S::u(u"Доступне оновлення"_s),
        u"Зараз: "_s + offer.installedLabel + u"\nНова: "_s + offer.requiredVersion
            + u"\n\nНатисніть «Встановити» — оновлення саме завантажиться і встановиться. "
              "Нічого качати з сайту не треба."_s,
        true);
    dialog->setObjectName(u"installDialog"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Пізніше"_s), u"text"_s, QDialog::Rejected);
    PromptDialog::addButton(dialog, row, u"⟳ "_s + S::u(u"Встановити"_s), u"confirm"_s,
                            QDialog::Accepted);
    const int result = co_await PromptDialog::run(dialog);
    co_return result == QDialog::Accepted;
}

// Clamps before rounding, so the text stays within 0% and 100%: 0.4567 becomes 45.67 and reads
// "46%", while 1.2 reads "100%". Without a fraction there is no percentage to tell.
QString UpdateDialogs::progressLine(std::optional<double> fraction)
{
    if (!fraction)
        return S::u(u"Завантаження…"_s);
    return QString::number(std::lround(std::clamp(*fraction * 100, 0.0, 100.0))) + u'%';
}

void UpdateDialogs::showInstallProgress(std::optional<double> fraction)
{
    // m_progress clears itself when its dialog is deleted, and the next call then builds a new
    // one. The bar and the line are plain pointers to that dialog's children, so they may be used
    // only after this check.
    if (!m_progress) {
        QDialog *dialog = PromptDialog::make(
            m_window, S::u(u"Встановлюємо оновлення…"_s),
            S::u(u"Зачекайте. Додаток закриється і відкриється знову сам."_s), true);
        dialog->setObjectName(u"installProgress"_s);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_progressBar = new QProgressBar(dialog);
        m_progressBar->setTextVisible(false);
        m_progressLine = new QLabel(dialog);
        m_progressLine->setObjectName(u"progressLine"_s);
        m_progressLine->setAlignment(Qt::AlignCenter);
        dialog->layout()->addWidget(m_progressBar);
        dialog->layout()->addWidget(m_progressLine);
        // Returns at once, unlike exec(), so the caller can go on reporting progress.
        dialog->open();
        m_progress = dialog;
    }
    // A range of 0 to 0 turns the bar into a moving busy indicator. With a fraction it has 1000
    // steps, finer than the percentage: 0.4567 sets 456.
    m_progressBar->setRange(0, fraction ? 1000 : 0);
    if (fraction)
        m_progressBar->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
    m_progressLine->setText(progressLine(fraction));
}

void UpdateDialogs::closeInstallProgress()
{
    // Does nothing when no progress is open. Closing also deletes the dialog, through
    // WA_DeleteOnClose, and that resets m_progress.
    if (m_progress)
        m_progress->done(QDialog::Accepted);
}

Guarded<> UpdateDialogs::showInstallFailure(QString error)
{
    QDialog *dialog
        = PromptDialog::make(m_window, S::u(u"Не вдалося оновити"_s),
                             u"Спробуйте ще раз «Встановити».\n("_s + error + u')', false);
    dialog->setObjectName(u"installFailure"_s);
    PromptDialog::addButton(dialog, PromptDialog::buttonRow(dialog), S::u(u"OK"_s), u"confirm"_s,
                            QDialog::Accepted);
    const int result = co_await PromptDialog::run(dialog);
    Q_UNUSED(result) // closed either way
}
