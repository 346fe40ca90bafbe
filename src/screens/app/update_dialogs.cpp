#include "update_dialogs.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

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

namespace {

// A dialog that only its own buttons close: neither Escape nor the window's close button.
class ButtonsOnlyDialog final : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void reject() override { }
};

QDialog *dialogOf(QWidget *window, const QString &title, const QString &text, bool buttonsOnly)
{
    QDialog *dialog = buttonsOnly ? new ButtonsOnlyDialog(window) : new QDialog(window);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(u"dialogTitle"_s);
    auto *body = new QLabel(text, dialog);
    body->setObjectName(u"dialogText"_s);
    body->setWordWrap(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(body);
    return dialog;
}

QPushButton *addButton(QDialog *dialog, QHBoxLayout *row, const QString &text, const QString &role,
                       int result)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(role);
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, result] { dialog->done(result); });
    row->addWidget(button);
    return button;
}

QHBoxLayout *buttonRow(QDialog *dialog)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    static_cast<QVBoxLayout *>(dialog->layout())->addLayout(row);
    return row;
}

} // namespace

UpdateDialogs::UpdateDialogs(QWidget *window)
    : UpdatePrompts(window)
    , m_window(window)
{
}

QCoro::Task<int> UpdateDialogs::run(QDialog *dialog)
{
    // A dialog that goes with its window counts as closed.
    const QPointer<QDialog> shown = dialog;
    dialog->open();
    const std::optional<int> result = co_await dialogFinished(dialog);
    if (shown)
        shown->deleteLater();
    co_return result.value_or(QDialog::Rejected);
}

QCoro::Task<bool> UpdateDialogs::askToInstall(WindowsUpdateOffer offer)
{
    QDialog *dialog = dialogOf(
        m_window, S::u(u"Доступне оновлення"_s),
        u"Зараз: "_s + offer.installedLabel + u"\nНова: "_s + offer.requiredVersion
            + u"\n\nНатисніть «Встановити» — оновлення саме завантажиться і встановиться. "
              "Нічого качати з сайту не треба."_s,
        true);
    dialog->setObjectName(u"installDialog"_s);
    QHBoxLayout *row = buttonRow(dialog);
    addButton(dialog, row, S::u(u"Пізніше"_s), u"text"_s, QDialog::Rejected);
    addButton(dialog, row, u"⟳ "_s + S::u(u"Встановити"_s), u"confirm"_s, QDialog::Accepted);
    const int result = co_await run(dialog);
    co_return result == QDialog::Accepted;
}

QString UpdateDialogs::progressLine(std::optional<double> fraction)
{
    if (!fraction)
        return S::u(u"Завантаження…"_s);
    return QString::number(std::lround(std::clamp(*fraction * 100, 0.0, 100.0))) + u'%';
}

void UpdateDialogs::showInstallProgress(std::optional<double> fraction)
{
    if (!m_progress) {
        QDialog *dialog
            = dialogOf(m_window, S::u(u"Встановлюємо оновлення…"_s),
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
        dialog->open();
        m_progress = dialog;
    }
    m_progressBar->setRange(0, fraction ? 1000 : 0);
    if (fraction)
        m_progressBar->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
    m_progressLine->setText(progressLine(fraction));
}

void UpdateDialogs::closeInstallProgress()
{
    if (m_progress)
        m_progress->done(QDialog::Accepted);
}

QCoro::Task<> UpdateDialogs::showInstallFailure(QString error)
{
    QDialog *dialog = dialogOf(m_window, S::u(u"Не вдалося оновити"_s),
                               u"Спробуйте ще раз «Встановити».\n("_s + error + u')', false);
    dialog->setObjectName(u"installFailure"_s);
    addButton(dialog, buttonRow(dialog), S::u(u"OK"_s), u"confirm"_s, QDialog::Accepted);
    const int result = co_await run(dialog);
    Q_UNUSED(result) // closed either way
}
