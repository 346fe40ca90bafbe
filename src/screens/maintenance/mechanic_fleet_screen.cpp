/*
 * Lists the fleet's units as clickable rows with a search field. MechanicFleetList holds the units
 * and the search, and MechanicListPage shows them: the page's signals go to the list, and the
 * list's changed signal comes back to redraw(), which builds the rows anew.
 */
#include "mechanic_fleet_screen.h"

#include "core/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The services are moved into m_services first, so the later initialisers read the member and not
// the emptied parameter. m_list must exist before m_page, which asks it for canRead().
MechanicFleetScreen::MechanicFleetScreen(const AuthSession &session, Services services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_list(new MechanicFleetList(session, m_services.list, this))
    , m_page(new MechanicListPage(
          S::u(u"Транспорт / техніка"_s), S::u(u"Пошук номера…"_s),
          S::u(u"Немає одиниць у реєстрі. Додайте трак/шасі або відкрийте рапорт водія — "
               u"зʼявиться тут."_s),
          m_list->canRead(), this))
{
    setObjectName(u"mechanicFleetScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    MechanicFleetList *const list = m_list;
    connect(m_page, &MechanicListPage::reloadRequested, list, &MechanicFleetList::load);
    connect(m_page->searchField(), &QLineEdit::textChanged, list, &MechanicFleetList::setSearch);
    connect(list, &MechanicFleetList::changed, this, &MechanicFleetScreen::redraw);
    redraw();
    list->load();
}

QString MechanicFleetScreen::subtitle(const FleetUnitRef &unit)
{
    // With no open reports the type label stands alone; with 2 it is followed by " · відкритих
    // рапортів: 2".
    if (unit.openCount <= 0)
        return unit.typeLabel();
    return unit.typeLabel() + u" · "_s + S::u(u"відкритих рапортів"_s) + u": "_s
        + QString::number(unit.openCount);
}

void MechanicFleetScreen::redraw()
{
    // The page was told at construction that reading is not allowed, so it is left as it was
    // built.
    if (!m_list->canRead())
        return;
    // Stays empty during loading; the page gets the list as well as the rows.
    QList<QWidget *> rows;
    if (!m_list->loading()) {
        for (const FleetUnitRef &unit : m_list->visible())
            rows.append(rowOf(unit));
    }
    m_page->showRows(*m_list, rows);
}

QWidget *MechanicFleetScreen::rowOf(const FleetUnitRef &unit)
{
    auto *row = new QPushButton(m_page->rowParent());
    row->setObjectName(u"listRow"_s);
    row->setFlat(true);
    auto *layout = new QHBoxLayout(row);
    // Every type other than exactly "chassis" gets the truck badge.
    const bool chassis = unit.unitType == u"chassis";
    auto *badge = new QLabel(chassis ? u"🛞"_s : u"🚚"_s, row);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(36, 36);
    // The radius is half of the 36 pixel side, which makes the badge a circle.
    badge->setStyleSheet(u"border-radius: 18px; background: %1;"_s.arg(
        chassis ? u"rgba(0, 150, 136, 80)"_s : u"rgba(129, 212, 250, 80)"_s));
    layout->addWidget(badge);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(unit.displayTitle(), row);
    title->setObjectName(u"rowTitle"_s);
    title->setStyleSheet(u"font-weight: bold;"_s);
    texts->addWidget(title);
    auto *sub = new QLabel(subtitle(unit), row);
    sub->setObjectName(u"rowSubtitle"_s);
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    layout->addWidget(new QLabel(u"›"_s, row));
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so without this the row would be too low for its two lines.
    row->setMinimumHeight(layout->sizeHint().height());
    MechanicFleetList *const list = m_list;
    // The unit is copied because the row outlives the reference. The callback passed on holds only
    // the list, not the row, since load() can lead to a redraw that replaces the rows.
    connect(row, &QPushButton::clicked, this, [this, unit, list] {
        MechanicListPage::openUnit(m_services.navigator, m_services.unitScreen, list->session(),
                                   unit, list, [list] { list->load(); });
    });
    return row;
}
