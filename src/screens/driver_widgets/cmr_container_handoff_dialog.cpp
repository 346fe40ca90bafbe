/*
 * Builds a window-modal form for the next carrier of a container and hands the answer to a
 * coroutine. ask() creates the dialog and awaits it, and the buttons decide what comes back. Save
 * and later both go through finish(), which stores the fields in m_answer and accepts; cancel
 * closes with m_answer still empty. Since reject() is overridden to do nothing, code that has to
 * close the dialog without an answer must call done() instead.
 */
#include "cmr_container_handoff_dialog.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *oneLine(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

} // namespace

// The fields are created in the order the form shows them, which also gives Qt's default tab
// order: company, requisites, plate, first name, last name.
CmrContainerHandoffDialog::CmrContainerHandoffDialog(const QString &container, QWidget *parent)
    : QDialog(parent)
    , m_company(oneLine(u"handoffCompany"_s, this))
    , m_requisites(new QPlainTextEdit(this))
    , m_truckPlate(oneLine(u"handoffTruckPlate"_s, this))
    , m_firstName(oneLine(u"handoffFirstName"_s, this))
    , m_lastName(oneLine(u"handoffLastName"_s, this))
{
    setObjectName(u"cmrContainerHandoff"_s);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(u"QDialog { background: #1E1E1E; } QLabel { color: white; }"_s);
    setWindowTitle(S::u(u"CMR лишається з контейнером"_s));
    setMinimumWidth(360);
    m_requisites->setObjectName(u"handoffRequisites"_s);
    // Room for two lines of text plus 12 pixels: a line spacing of 16 gives 44.
    m_requisites->setFixedHeight(m_requisites->fontMetrics().lineSpacing() * 2 + 12);
    // The plate is typed in capitals, as it is written on the truck.
    connect(m_truckPlate, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText() moves the cursor to the end, so its place is kept and put back: "a" typed
        // after the B of "B12" gives "BA12" with the cursor still at 2. textEdited is not emitted
        // by setText(), so this does not call itself.
        const int cursor = m_truckPlate->cursorPosition();
        m_truckPlate->setText(text.toUpper());
        m_truckPlate->setCursorPosition(cursor);
    });

    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(S::u(u"CMR лишається з контейнером"_s), this);
    title->setObjectName(u"dialogTitle"_s);
    column->addWidget(title);
    auto *text = new QLabel(S::u(u"Накладна їде з"_s) + u' ' + container + u". "_s
                                + S::u(u"Заповніть наступного перевізника (поле 17), або "
                                       "«Пізніше»."_s),
                            this);
    text->setObjectName(u"dialogText"_s);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *form = new QFormLayout;
    form->addRow(S::u(u"Компанія (наступний перевізник)"_s), m_company);
    form->addRow(S::u(u"Реквізити (адреса / VAT)"_s), m_requisites);
    form->addRow(S::u(u"Номер тягача"_s), m_truckPlate);
    form->addRow(S::u(u"Імʼя водія"_s), m_firstName);
    form->addRow(S::u(u"Прізвище водія"_s), m_lastName);
    column->addLayout(form);

    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"cancel"_s);
    // Calls done() directly, because QDialog::reject() is overridden here and would leave the
    // dialog open.
    connect(cancel, &QPushButton::clicked, this, [this] { done(Rejected); });
    auto *later = new QPushButton(S::u(u"Пізніше"_s), this);
    later->setObjectName(u"later"_s);
    later->setStyleSheet(u"QPushButton { color: #FFC107; }"_s);
    connect(later, &QPushButton::clicked, this, [this] { finish(true); });
    auto *save = new QPushButton(S::u(u"Зберегти"_s), this);
    save->setObjectName(u"confirm"_s);
    // Enter in a one-line field presses this button; in the requisites it starts a new line.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { finish(false); });
    row->addWidget(cancel);
    row->addWidget(later);
    row->addWidget(save);
    column->addLayout(row);
}

void CmrContainerHandoffDialog::reject()
{
    // Escape and the window's close button do not close it: the handover waits for an answer.
}

void CmrContainerHandoffDialog::finish(bool pending)
{
    // Whatever was typed is kept for "later" too; only the pending flag tells the two answers
    // apart. The plate is capitalised again because text set by code does not pass through the
    // textEdited handler. m_answer is filled before accept(), so that it can be read as soon as
    // the dialog reports that it has finished.
    m_answer = CmrNextCarrier{
        .companyName = m_company->text().trimmed(),
        .companyRequisites = m_requisites->toPlainText().trimmed(),
        .truckPlate = m_truckPlate->text().trimmed().toUpper(),
        .driverFirstName = m_firstName->text().trimmed(),
        .driverLastName = m_lastName->text().trimmed(),
        .pending = pending,
    };
    accept();
}

QCoro::Task<std::optional<CmrNextCarrier>> CmrContainerHandoffDialog::ask(QWidget *parent,
                                                                          QString container)
{
    auto asking = answerOf(new CmrContainerHandoffDialog(container, parent));
    const std::optional<CmrNextCarrier> answer = co_await asking;
    co_return answer;
}
