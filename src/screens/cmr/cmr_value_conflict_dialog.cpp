/*
 * Settles two differing values for one box, starting at the static ask(), which opens a dialog
 * only when the trimmed values really differ. Each option button carries its complete value and
 * hands it to choose(), which stores the answer and closes the dialog. The user's own value comes
 * from a second dialog opened on top of the first, and goes through choose() as well. Leaving
 * either dialog without confirming keeps its answer unset, which is distinct from an empty text.
 */
#include "cmr_value_conflict_dialog.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Only the photo's value is kept as a member, because askOwnValue() needs it later as the prefill.
// The other values live on in the buttons.
CmrValueConflictDialog::CmrValueConflictDialog(const QString &field, const QString &photoValue,
                                               const QString &planningValue, QWidget *parent)
    : QDialog(parent)
    , m_photoValue(photoValue)
{
    setObjectName(u"cmrValueConflict"_s);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(u"QDialog { background: #1E1E1E; } QLabel { color: white; }"_s);
    const QString title
        = S::fmt(u"cmr_conflict_title"_s, {{u"field"_s, field}}, u"Різні значення: {field}"_s);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    column->addWidget(new QLabel(S::u(u"Planning і фото дверей не збігаються. Оберіть:"_s), this));
    column->addWidget(
        option(S::u(u"З наряду (planning)"_s), u"#81D4FA"_s, planningValue, u"planningOption"_s));
    column->addWidget(option(S::u(u"З фото"_s), u"#81C784"_s, photoValue, u"photoOption"_s));
    // The combined value puts the planning first: planning "A12" and photo "B34" give "A12 / B34",
    // and that exact text becomes the answer.
    column->addWidget(option(S::u(u"Обидва"_s), u"#FFC107"_s, planningValue + u" / "_s + photoValue,
                             u"bothOption"_s));
    auto *own = new QPushButton(S::u(u"Ввести свою…"_s), this);
    own->setObjectName(u"ownValue"_s);
    own->setFlat(true);
    connect(own, &QPushButton::clicked, this, [this] { launch(askOwnValue()); });
    column->addWidget(own);
    auto *later = new QPushButton(S::u(u"Пізніше"_s), this);
    later->setObjectName(u"later"_s);
    // Rejecting leaves m_answer unset, so the caller can tell a postponed decision from a chosen
    // value.
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(later, 0, Qt::AlignRight);
}

// The button shows the label with the value on the line below. The click handler copies the value,
// since the reference is gone by the time the user clicks.
QWidget *CmrValueConflictDialog::option(const QString &label, const QString &colour,
                                        const QString &value, const QString &name)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setText(label + u'\n' + value);
    button->setStyleSheet(u"QPushButton { text-align: left; color: white; border: 1px solid %1;"
                          " padding: 6px; }"_s.arg(colour));
    connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
    return button;
}

void CmrValueConflictDialog::choose(const QString &value)
{
    // Stored before accept(), because closing the dialog signals those waiting for it, and they
    // must find the answer in place.
    m_answer = value;
    accept();
}

// Cancelling the inner dialog leaves this one open with its options still available. Confirming an
// empty field does count as an answer: the optional then holds an empty text, and choose() closes
// this dialog with it.
LaunchedTask CmrValueConflictDialog::askOwnValue()
{
    auto asking = answerOf(new CmrOwnValueDialog(m_photoValue, this));
    const std::optional<QString> own = co_await asking;
    if (own)
        choose(*own);
}

// The texts are taken by value because the coroutine is suspended while the dialog is open, and
// references to a caller's temporaries could dangle by then.
QCoro::Task<std::optional<QString>> CmrValueConflictDialog::ask(QWidget *parent, QString field,
                                                                QString photoValue,
                                                                QString planningValue)
{
    const QString photo = photoValue.trimmed();
    const QString planning = planningValue.trimmed();
    // The comparison yields 0 for equal texts, hence the negation. With photo " ab12" and planning
    // "AB12 " nothing is asked and the planning's spelling "AB12" is returned.
    if (photo.isEmpty() || planning.isEmpty() || !photo.compare(planning, Qt::CaseInsensitive))
        co_return planning.isEmpty() ? photo : planning;
    auto asking = answerOf(new CmrValueConflictDialog(field, photo, planning, parent));
    const std::optional<QString> answer = co_await asking;
    co_return answer;
}

CmrOwnValueDialog::CmrOwnValueDialog(const QString &prefill, QWidget *parent)
    : QDialog(parent)
    , m_field(new QLineEdit(prefill, this))
{
    setObjectName(u"cmrOwnValue"_s);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(S::u(u"Своя версія"_s));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(S::u(u"Своя версія"_s), this));
    column->addWidget(m_field);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *ok = new QPushButton(S::u(u"OK"_s), this);
    ok->setObjectName(u"confirm"_s);
    ok->setStyleSheet(u"QPushButton { color: #2E7D32; }"_s);
    // The text is read and trimmed only on confirmation, so edits followed by a cancel never reach
    // the answer.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_answer = m_field->text().trimmed();
        accept();
    });
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    // Puts the cursor in the field, so the user can correct the prefilled text straight away.
    m_field->setFocus();
}
