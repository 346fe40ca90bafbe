/*
 * Shows the repair history as cards under a row of filter chips and turns user input into calls on
 * the list. Chips, search text and reload requests go to RepairHistoryList; its changed signal
 * comes back to redraw(), which builds the cards anew from visible(). A card therefore keeps no
 * state between changes, and whatever has to last belongs in the list. A click on a card pushes
 * the page of its unit.
 */
#include "mechanic_repair_history_screen.h"

#include "core/l10n/s.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Counts lines separated by newline characters, not wrapped ones, so a single long paragraph is
// still shown in full.
constexpr int historyBodyLines = 3;

// The body cut to its first lines, with an ellipsis when there was more.
QString firstLines(const QString &body, int lines)
{
    // With a limit of 3, a body of "a", "b", "c" and "d" on four lines comes back as the first
    // three plus the ellipsis; a body of exactly three lines is returned unchanged.
    const QStringList all = body.split(u'\n');
    if (all.size() <= lines)
        return body;
    return all.mid(0, lines).join(u'\n') + u'…';
}

} // namespace

// The order of the members matters: m_list reads m_services, and m_page asks m_list for canRead(),
// so each has to be declared after the one it uses.
MechanicRepairHistoryScreen::MechanicRepairHistoryScreen(const AuthSession &session,
                                                         Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_list(new RepairHistoryList(session, m_services.list, this))
    , m_page(new MechanicListPage(S::u(u"Історія ремонтів"_s), S::u(u"Пошук номера / тексту…"_s),
                                  S::u(u"Поки немає записів у бортжурналі компанії."_s),
                                  m_list->canRead(), this))
    , m_filters(new QButtonGroup(this))
{
    setObjectName(u"mechanicRepairHistoryScreen"_s);
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    for (const RepairHistoryFilter filter :
         {RepairHistoryFilter::all, RepairHistoryFilter::repairs, RepairHistoryFilter::fuel,
          RepairHistoryFilter::remarks}) {
        auto *chip = new QPushButton(RepairHistoryList::filterCaption(filter), chips);
        chip->setObjectName(u"filterChip"_s);
        chip->setCheckable(true);
        chip->setChecked(filter == m_list->filter());
        chip->setStyleSheet(u"QPushButton { border-radius: 12px; padding: 4px 12px; }"
                            "QPushButton:checked { background: #8E24AA; color: white; }"_s);
        // The filter's number serves as the button id, which idClicked hands back below to be cast
        // to the same filter. The group is exclusive by default, so checking one chip releases the
        // other.
        m_filters->addButton(chip, int(filter));
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    auto *chipScroll = new QScrollArea(this);
    chipScroll->setWidget(chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed so that the strip takes no space from the list; the 16 pixels of slack
    // leave some room for a horizontal scroll bar when the chips are wider than the page.
    chipScroll->setFixedHeight(chips->sizeHint().height() + 16);
    m_page->addAboveList(chipScroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    RepairHistoryList *const list = m_list;
    connect(m_page, &MechanicListPage::reloadRequested, list, &RepairHistoryList::load);
    connect(m_page->searchField(), &QLineEdit::textChanged, list, &RepairHistoryList::setSearch);
    connect(m_filters, &QButtonGroup::idClicked, list,
            [list](int id) { list->setFilter(RepairHistoryFilter(id)); });
    connect(list, &RepairHistoryList::changed, this, &MechanicRepairHistoryScreen::redraw);
    // Draws the state before the read. The changed signal is already connected, so a change
    // announced during load() itself is not missed.
    redraw();
    list->load();
}

QList<QAbstractButton *> MechanicRepairHistoryScreen::filterChips() const
{
    return m_filters->buttons();
}

QString MechanicRepairHistoryScreen::unitLine(const BoardJournalEntry &entry)
{
    // Type "T", internal number "12" and entry label "E" give "T · 12 · E"; without the internal
    // number the line is "T · E", with no doubled separator.
    QStringList parts{entry.unitTypeLabel()};
    if (!entry.unitInternal.isEmpty())
        parts.append(entry.unitInternal);
    parts.append(BoardJournalEntryTypes::label(entry.entryType));
    return parts.join(u" · "_s);
}

QString MechanicRepairHistoryScreen::measuresLine(const BoardJournalEntry &entry)
{
    QStringList parts;
    // Tests whether a value is present, not whether it differs from zero, so a recorded 0 is still
    // shown. 123456.7 km and 40 litres give "123457 км · 40.0 л".
    if (entry.odometerKm)
        parts.append(QString::number(*entry.odometerKm, 'f', 0) + u" км"_s);
    if (entry.liters)
        parts.append(QString::number(*entry.liters, 'f', 1) + u" л"_s);
    return parts.join(u" · "_s);
}

void MechanicRepairHistoryScreen::redraw()
{
    if (!m_list->canRead())
        return;
    QList<QWidget *> cards;
    // While loading, the empty list of cards makes showRows() drop the old ones behind the
    // progress bar.
    if (!m_list->loading()) {
        for (const BoardJournalEntry &entry : m_list->visible())
            cards.append(cardOf(entry));
    }
    m_page->showRows(*m_list, cards);
}

QWidget *MechanicRepairHistoryScreen::cardOf(const BoardJournalEntry &entry)
{
    // MechanicListPage::rows() finds cards by this parent and the name "listRow", so both have to
    // stay.
    auto *card = new QPushButton(m_page->rowParent());
    card->setObjectName(u"listRow"_s);
    card->setFlat(true);
    card->setStyleSheet(u"QPushButton { text-align: left; border: 1px solid #424242; "
                        "border-radius: 8px; }"_s);
    auto *layout = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(entry.unitPlate.isEmpty() ? entry.unitLabel : entry.unitPlate, card);
    title->setObjectName(u"rowTitle"_s);
    title->setStyleSheet(u"font-weight: bold;"_s);
    top->addWidget(title, 1);
    auto *when = new QLabel(RepairHistoryList::shortTime(entry.entryAt), card);
    when->setObjectName(u"rowTime"_s);
    top->addWidget(when);
    layout->addLayout(top);
    auto *unit = new QLabel(unitLine(entry), card);
    unit->setObjectName(u"rowSubtitle"_s);
    layout->addWidget(unit);
    // Trimming comes before the cut, so leading blank lines do not use up the three lines shown; a
    // body of spaces alone gets no label.
    if (!entry.body.trimmed().isEmpty()) {
        auto *body = new QLabel(firstLines(entry.body.trimmed(), historyBodyLines), card);
        body->setObjectName(u"rowBody"_s);
        body->setWordWrap(true);
        layout->addWidget(body);
    }
    if (const QString measures = measuresLine(entry); !measures.isEmpty()) {
        auto *line = new QLabel(measures, card);
        line->setObjectName(u"rowMeasures"_s);
        line->setStyleSheet(u"color: #9E9E9E;"_s);
        layout->addWidget(line);
    }
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so without this the labels would be squeezed.
    card->setMinimumHeight(layout->sizeHint().height());
    // The handler keeps its own copy of the unit, because entry is a reference that need not
    // outlast this call.
    const FleetUnitRef unitRef = RepairHistoryList::unitOf(entry);
    RepairHistoryList *const list = m_list;
    connect(card, &QPushButton::clicked, this, [this, unitRef, list] {
        // The empty callback means that closing the unit page does not read the history again.
        MechanicListPage::openUnit(m_services.navigator, m_services.unitScreen, list->session(),
                                   unitRef, list, {});
    });
    return card;
}
