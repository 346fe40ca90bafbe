/*
 * Asks whether to move a driver, with a longer text when he is in a shift. The constructor builds
 * the question and keeps its text for text(); confirm() shows it and suspends until it is
 * answered, so the caller awaits a plain yes or no.
 */
#include "logistics_switch_dialog.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LogisticsSwitchDialog::LogisticsSwitchDialog(const QString &fromCompany, bool midShift,
                                             const QString &toCompany, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"logisticsSwitchDialog"_s);
    setModal(true);
    // Trimmed and in capitals for display: " abc " is shown as "ABC".
    const QString from = fromCompany.trimmed().toUpper();
    const QString to = toCompany.trimmed().toUpper();
    const S::Values names{{u"from"_s, from}, {u"to"_s, to}};
    m_text = midShift
        ? S::fmt(u"s_logistics_switch_mid_shift"_s, names,
                 u"Водій зараз у зміні.\n\n• Для {from} — кінець зміни (звіт цій "
                 "логістиці)\n• Особиста зміна водія + власника — триває в {to}\n• Чат / "
                 "звіти / завдання між логістиками не змішуються\n\nПідтверди зміну."_s)
        : S::fmt(u"s_logistics_switch_idle"_s, names, u"Перемкнути водія з {from} на {to}?"_s);
    auto *title = new QLabel(S::u(u"Змінити логістику?"_s), this);
    title->setObjectName(u"dialogTitle"_s);
    auto *text = new QLabel(m_text, this);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(S::u(u"Скасувати"_s), QDialogButtonBox::RejectRole)
        ->setObjectName(u"text"_s);
    buttons->addButton(S::u(u"Так, змінити"_s), QDialogButtonBox::AcceptRole)
        ->setObjectName(u"confirm"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

// The strings are taken by value, since a coroutine may outlive the caller's arguments while it is
// suspended.
QCoro::Task<bool> LogisticsSwitchDialog::confirm(QWidget *parent, QString fromCompany,
                                                 bool midShift, QString toCompany)
{
    auto *dialog = new LogisticsSwitchDialog(fromCompany, midShift, toCompany, parent);
    // The dialog deletes itself once closed, so it must not be touched after the wait below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    const std::optional<int> result = co_await dialogFinished(dialog);
    // An empty result never equals Accepted, so a wait that ends without an answer counts as no,
    // just as cancelling does.
    co_return result == QDialog::Accepted;
}
