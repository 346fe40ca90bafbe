/*
 * Builds one button for each firm given, plus one for the place alone, and lets a coroutine await
 * the driver's answer. A firm's button stores the firm and accepts; the last button rejects and
 * leaves the answer empty. With an empty list only that last button remains.
 */
#include "firm_chooser_dialog.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int firmChooserButtonHeight = 48;

} // namespace

FirmChooserDialog::FirmChooserDialog(const QList<LocationFirm> &firms, QWidget *parent)
    : QDialog(parent)
{
    const QString title = S::u(u"Яка фірма / точка?"_s);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    auto *text = new QLabel(
        S::u(u"На одній адресі кілька фірм. Оберіть куди їдете (назва як у вашій групі — ок)."_s),
        this);
    text->setWordWrap(true);
    column->addWidget(text);
    for (const LocationFirm &firm : firms) {
        auto *button = new QPushButton(firm.firmName, this);
        button->setFixedHeight(firmChooserButtonHeight);
        // The handler keeps its own copy of the firm, as the list is only referred to here and
        // need not outlive the constructor. Two firms of the same name still answer each for
        // itself.
        connect(button, &QPushButton::clicked, this, [this, firm] { choose(firm); });
        column->addWidget(button);
    }
    auto *placeAlone = new QPushButton(S::u(u"Без фірми — лише локація"_s), this);
    placeAlone->setObjectName(u"text"_s);
    connect(placeAlone, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(placeAlone);
}

QCoro::Task<std::optional<LocationFirm>> FirmChooserDialog::ask(QWidget *parent,
                                                                QList<LocationFirm> firms)
{
    auto answered = answerOf(new FirmChooserDialog(firms, parent));
    const std::optional<LocationFirm> firm = co_await answered;
    co_return firm;
}

void FirmChooserDialog::choose(const LocationFirm &firm)
{
    // Stored before accept(), which emits finished(): whoever waits for that signal reads the
    // answer at once.
    m_chosen = firm;
    accept();
}
