/*
 * Shows the journal of one fleet unit as cards and takes new entries through a dialog. The
 * BoardJournalController holds the entries and the loading and saving flags: its changed signal
 * runs redraw(), which reads them afresh, and its added signal runs showAdded(), which posts the
 * outcome. askEntry() is a coroutine that waits for the dialog to end. The dialog's save() turns
 * the fields into an entry through BoardJournalDraft and closes only if that succeeds; askEntry()
 * then passes the entry to the controller, as the dialog stores nothing itself.
 */
#include "board_journal_panel.h"

#include "card_column.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/platform/notices.h"
#include "screens/places/centred_flow_layout.h"
#include "screens/planning/titled_dialog.h"
#include "screens/widgets/prompt_dialog.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values serve as page indexes in the stacked widget, so the constructor has to insert the
// pages in this order.
enum JournalPage { journalLoadingPage, journalEmptyPage, journalListPage };

constexpr int entryDialogWidth = 420;
constexpr int entryTextLines = 3;

QString colorWithAlpha(const QColor &color, double alpha)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(alpha * 255));
}

QLineEdit *numberField(const QString &objectName, const QString &label, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(label);
    // The hint only picks the on-screen keyboard; it is the validator that keeps other characters
    // out.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Admits digits, dots and commas in any order, so an empty text or "1,2.3" passes too; what
    // the text is worth is left to the draft when the entry is saved.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), field));
    return field;
}

} // namespace

// The controller is a child of the panel and ends with it. m_list has no parent until the scroll
// area takes it, and m_cards is built on it, so m_list has to be initialised first.
BoardJournalPanel::BoardJournalPanel(const AuthSession &session, const FleetUnitRef &unit,
                                     Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_journal(new BoardJournalController(session, unit, services.journal, this))
    , m_saving(new QProgressBar(this))
    , m_add(new QPushButton(u"＋ "_s + S::u(u"Додати запис"_s), this))
    , m_localNotice(new QLabel(
          S::u(u"Є локальні записи — застосуйте scripts/sql/057_vehicle_board_journal.sql"_s),
          this))
    , m_body(new QStackedWidget(this))
    , m_list(new QWidget)
    , m_cards(new QVBoxLayout(m_list))
{
    setObjectName(u"boardJournalPanel"_s);
    // An empty range makes the bar run without a value, since the length of a save is not known.
    m_saving->setRange(0, 0);
    m_saving->setFixedHeight(3);
    m_saving->setTextVisible(false);
    auto *title = new QLabel(S::u(u"Бортовий журнал одиниці"_s), this);
    title->setStyleSheet(u"font-weight: bold;"_s);
    m_add->setObjectName(u"addEntry"_s);
    m_add->setStyleSheet(u"background: #AB47BC; color: white;"_s);
    // The right to write is read once for the button; askEntry() asks again before it opens the
    // dialog.
    m_add->setVisible(m_journal->canWrite());
    // Where a phone pulls the list down to read it again.
    auto *refresh = new QToolButton(this);
    refresh->setObjectName(u"refresh"_s);
    refresh->setText(u"⟳"_s);
    refresh->setToolTip(S::u(u"Оновити"_s));
    auto *header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(refresh);
    header->addWidget(m_add);
    m_localNotice->setObjectName(u"localNotice"_s);
    m_localNotice->setWordWrap(true);
    m_localNotice->setStyleSheet(u"font-size: 9pt; color: #FFC107;"_s);

    auto *spinner = new QProgressBar(m_body);
    spinner->setRange(0, 0);
    m_body->insertWidget(journalLoadingPage, spinner);
    auto *empty = new QLabel(S::u(u"Поки немає записів у бортжурналі"_s), m_body);
    empty->setObjectName(u"emptyText"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_body->insertWidget(journalEmptyPage, empty);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidget(m_list);
    scroll->setWidgetResizable(true);
    m_cards->setSpacing(8);
    m_body->insertWidget(journalListPage, scroll);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_saving);
    layout->addLayout(header);
    layout->addWidget(m_localNotice);
    layout->addWidget(m_body, 1);

    connect(refresh, &QToolButton::clicked, m_journal, &BoardJournalController::load);
    connect(m_add, &QPushButton::clicked, this, [this] { launch(askEntry()); });
    connect(m_journal, &BoardJournalController::changed, this, &BoardJournalPanel::redraw);
    connect(m_journal, &BoardJournalController::added, this, &BoardJournalPanel::showAdded);
    // Sets the page and the notice before any signal has come. The connections stand before
    // load(), so that a change reported during the call is not missed.
    redraw();
    m_journal->load();
}

QList<QWidget *> BoardJournalPanel::cards() const
{
    // cardOf() makes each card a direct child of the list, so the search need not go into the
    // cards themselves.
    return m_list->findChildren<QWidget *>(u"entryCard"_s, Qt::FindDirectChildrenOnly);
}

void BoardJournalPanel::redraw()
{
    m_saving->setVisible(m_journal->saving());
    // Closes the way to a second entry while one is being saved; a change with saving() false
    // opens it again.
    m_add->setEnabled(!m_journal->saving());
    m_localNotice->setVisible(m_journal->holdsLocalEntries());
    // Loading is tested before the entries: otherwise a list still empty during the first load
    // would be shown as a journal without entries. The early returns leave earlier cards on their
    // hidden page until the next draw that has entries.
    if (m_journal->loading()) {
        m_body->setCurrentIndex(journalLoadingPage);
        return;
    }
    const QList<BoardJournalEntry> &entries = m_journal->entries();
    if (entries.isEmpty()) {
        m_body->setCurrentIndex(journalEmptyPage);
        return;
    }
    QList<QWidget *> cards;
    // The cards are made anew on each such redraw, so nothing that must last may be kept on a
    // card.
    for (const BoardJournalEntry &entry : entries)
        cards.append(cardOf(entry));
    CardColumn::replace(m_cards, cards);
    m_body->setCurrentIndex(journalListPage);
}

QWidget *BoardJournalPanel::cardOf(const BoardJournalEntry &entry)
{
    auto *card = new QFrame(m_list);
    card->setObjectName(u"entryCard"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    const QColor color = BoardJournalCard::typeColor(entry.entryType);
    auto *chip = new QLabel(BoardJournalEntryTypes::label(entry.entryType), card);
    chip->setObjectName(u"entryType"_s);
    // One colour in three strengths: full for the text, 0.2 for the fill and 0.6 for the border.
    chip->setStyleSheet(u"color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
                        "padding: 2px 8px;"_s.arg(color.name(), colorWithAlpha(color, 0.2),
                                                  colorWithAlpha(color, 0.6)));
    top->addWidget(chip);
    top->addStretch();
    if (entry.localOnly) {
        auto *local = new QLabel(u"local"_s, card);
        local->setObjectName(u"entryLocal"_s);
        local->setStyleSheet(u"font-size: 8pt; color: #FFC107;"_s);
        top->addWidget(local);
    }
    layout->addLayout(top);
    // The dash keeps the line of an entry without text from looking blank.
    auto *body = new QLabel(entry.body.isEmpty() ? u"—"_s : entry.body, card);
    body->setObjectName(u"entryBody"_s);
    body->setWordWrap(true);
    layout->addWidget(body);
    auto *meta = new QLabel(BoardJournalCard::metaLine(entry), card);
    meta->setObjectName(u"entryMeta"_s);
    meta->setStyleSheet(u"color: #9E9E9E;"_s);
    layout->addWidget(meta);
    return card;
}

// Runs the entry dialog and adds what it yields. Nothing is added after a cancel, and the result
// is reported later through the added signal.
LaunchedTask BoardJournalPanel::askEntry()
{
    if (!m_journal->canWrite())
        co_return;
    auto *dialog = new BoardJournalEntryDialog(m_journal->session(), m_journal->unit(),
                                               m_services.clock, this);
    // The dialog is a child of the panel and may be destroyed while the coroutine waits. The
    // pointer then reads null, and the test after the wait stops before the dialog or the
    // controller is used.
    const QPointer<BoardJournalEntryDialog> shown = dialog;
    auto running = PromptDialog::run(dialog);
    const int result = co_await running;
    if (result == QDialog::Accepted && shown && shown->entry())
        m_journal->add(*shown->entry());
}

// Only posts the notice; the cards follow from the changed signal, so an outcome added here needs
// no drawing of its own.
void BoardJournalPanel::showAdded(BoardJournalController::AddOutcome outcome)
{
    using Outcome = BoardJournalController::AddOutcome;
    switch (outcome) {
    case Outcome::stored:
        m_services.notices.post(S::u(u"Запис додано в бортжурнал"_s));
        return;
    case Outcome::keptLocally:
        m_services.notices.post(S::u(u"Збережено локально (застосуйте SQL 057 для хмари)"_s));
        return;
    case Outcome::refused:
        m_services.notices.post(S::u(u"Не вдалося зберегти"_s));
        return;
    }
}

// The unit's type decides which chips are offered. Apart from the characters the number fields
// admit and the range of the date, nothing typed is checked until save(). m_litersRow is the
// parent of m_liters and so has to be initialised before it.
BoardJournalEntryDialog::BoardJournalEntryDialog(const AuthSession &author,
                                                 const FleetUnitRef &unit, Clock &clock,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_author(author)
    , m_unit(unit)
    , m_clock(clock)
    , m_chips(new QButtonGroup(this))
    , m_date(new QDateTimeEdit(this))
    , m_odometer(numberField(u"odometer"_s, S::u(u"Кілометраж (одометр)"_s), this))
    , m_litersRow(new QWidget(this))
    , m_liters(numberField(u"liters"_s, S::u(u"Літри (необовʼязково)"_s), m_litersRow))
    , m_text(new QPlainTextEdit(this))
    , m_problem(new QLabel(this))
{
    QVBoxLayout *layout = TitledDialog::layOut(this, u"entryDialog"_s, S::u(u"Додати запис"_s));
    // The dialog takes the height of its content at its width, as rows show and hide: a window's
    // own minimum does not count the rows the chips wrap into.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(S::u(u"Тип"_s), this));
    // The five chips of a truck do not fit one line of the dialog: they wrap, each whole.
    auto *chipRows = new QWidget(this);
    const QMargins margins = layout->contentsMargins();
    // The dialog's width less the side margins: with 11 on each side, 420 leaves 398 for the
    // chips. As the layout fixes the dialog to its content, this minimum is what keeps it from
    // getting narrower.
    chipRows->setMinimumWidth(entryDialogWidth - margins.left() - margins.right());
    auto *chips = new CentredFlowLayout(chipRows);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const BoardJournalEntryType type : BoardJournalEntryTypes::forUnitType(unit.unitType)) {
        auto *chip = new QPushButton(BoardJournalEntryTypes::label(type), this);
        chip->setObjectName(u"type_"_s + BoardJournalEntryTypes::code(type));
        chip->setCheckable(true);
        // The type's number is the button's id, by which idClicked gives the type back and
        // chooseType() finds the chip. The group is exclusive by default, so checking one chip
        // unchecks the other. No type may have the value -1, which Qt replaces with an id of its
        // own.
        m_chips->addButton(chip, int(type));
        chips->addWidget(chip);
    }
    layout->addWidget(chipRows);

    layout->addWidget(new QLabel(S::u(u"Дата"_s), this));
    // One reading of the clock, in local time, gives both the latest date allowed and the date
    // first shown.
    const QDateTime now = clock.now().toLocalTime();
    m_date->setObjectName(u"entryDate"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd.MM.yyyy HH:mm"_s);
    // The range covers whole days, from midnight of the earliest to 23:59 of the latest, so the
    // latest date may still admit an hour later than now.
    m_date->setDateTimeRange(QDateTime(BoardJournalDraft::earliestDate(), QTime(0, 0)),
                             QDateTime(BoardJournalDraft::latestDate(now), QTime(23, 59)));
    m_date->setDateTime(now);
    layout->addWidget(m_date);

    layout->addWidget(new QLabel(S::u(u"Кілометраж (одометр)"_s), this));
    layout->addWidget(m_odometer);
    // The label and the field share one widget, so that chooseType() can show or hide them
    // together.
    auto *litersLayout = new QVBoxLayout(m_litersRow);
    litersLayout->setContentsMargins(0, 0, 0, 0);
    litersLayout->addWidget(new QLabel(S::u(u"Літри (необовʼязково)"_s), m_litersRow));
    litersLayout->addWidget(m_liters);
    layout->addWidget(m_litersRow);
    layout->addWidget(new QLabel(S::u(u"Текст"_s), this));
    m_text->setObjectName(u"entryText"_s);
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * entryTextLines + 12);
    layout->addWidget(m_text);
    m_problem->setObjectName(u"problem"_s);
    m_problem->setStyleSheet(u"color: #FF5252;"_s);
    m_problem->setWordWrap(true);
    // Hidden until save() has a problem to show; a hidden label takes no room in the layout.
    m_problem->hide();
    layout->addWidget(m_problem);

    QHBoxLayout *row = PromptDialog::buttonRow(this);
    PromptDialog::addButton(this, row, S::u(u"Скасувати"_s), u"cancel"_s, QDialog::Rejected);
    // Not added with a ready dialog result, as the cancel button is: the fields must be read
    // first, and the dialog stays open if they do not pass.
    auto *save = new QPushButton(S::u(u"Зберегти"_s), this);
    save->setObjectName(u"save"_s);
    row->addWidget(save);

    // idClicked comes from the user's clicks and not from setChecked(), so chooseType() does not
    // set itself off again.
    connect(m_chips, &QButtonGroup::idClicked, this,
            [this](int id) { chooseType(BoardJournalEntryType(id)); });
    connect(save, &QPushButton::clicked, this, &BoardJournalEntryDialog::save);
    // Comes after the chips and the litres row are built, as it checks the one and hides or shows
    // the other. The remark type has to be among those offered for the unit.
    chooseType(BoardJournalEntryType::remark);
}

QList<QPushButton *> BoardJournalEntryDialog::typeChips() const
{
    QList<QPushButton *> chips;
    // The constructor puts only QPushButtons into the group, which the static cast relies on.
    for (QAbstractButton *button : m_chips->buttons())
        chips.append(static_cast<QPushButton *>(button));
    return chips;
}

void BoardJournalEntryDialog::chooseType(BoardJournalEntryType type)
{
    m_type = type;
    // A clicked chip is checked already; this is for the constructor's call, where nothing has
    // been clicked. The group returns null for an id it does not hold, so the type must have a
    // chip.
    m_chips->button(int(type))->setChecked(true);
    // Only hides the row: litres typed before stay in the field and are there again when a fuel
    // type is chosen once more.
    m_litersRow->setVisible(BoardJournalDraft::isFuel(type));
}

void BoardJournalEntryDialog::save()
{
    // Litres are taken only for a fuel type, since the hidden field keeps its text: with 40 typed
    // and the type then changed to a remark, the draft gets an empty string.
    const BoardJournalDraft draft{.type = m_type,
                                  .text = m_text->toPlainText(),
                                  .odometer = m_odometer->text(),
                                  .liters = BoardJournalDraft::isFuel(m_type) ? m_liters->text()
                                                                              : QString(),
                                  .when = m_date->dateTime()};
    // The clock is read again, as the dialog may have been open for a while. The result holds
    // either the entry or the text of the problem.
    const std::variant<BoardJournalEntry, QString> read
        = draft.read(m_author, m_unit, m_clock.now());
    if (const auto *problem = std::get_if<QString>(&read)) {
        // The dialog stays open with its fields as they are, and a later problem replaces this
        // text.
        m_problem->setText(*problem);
        m_problem->show();
        return;
    }
    // Stored before accept(), so that the entry is in place when the waiting askEntry() goes on
    // and reads it.
    m_entry = std::get<BoardJournalEntry>(read);
    accept();
}
