/*
 * Lays out the frame around a list and switches its body between a progress bar, an empty text and
 * the rows. The constructor builds the frame once; after that the owning screen drives it,
 * creating row widgets under rowParent() and handing them to showRows() with the list's state.
 * Refresh and retry both leave as reloadRequested, so the frame itself reads nothing. Opening a
 * unit is a separate static path that pushes a page and tells the opener when it has gone.
 */
#include "mechanic_list_page.h"

#include "card_column.h"
#include "core/auth/auth_session.h"
#include "core/l10n/s.h"
#include "core/maintenance/mechanic_lists.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/widgets/load_failure_notice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values double as page indexes of m_body, so the insertWidget() calls in the constructor have
// to follow this order.
enum ListPage { listLoadingPage, listEmptyPage, listRowsPage };

} // namespace

MechanicListPage::MechanicListPage(const QString &title, const QString &searchHint,
                                   const QString &emptyText, bool canRead, QWidget *parent)
    : QWidget(parent)
    , m_refresh(new QToolButton(this))
    , m_search(new QLineEdit(this))
    , m_loadFailure(new LoadFailureNotice(this))
    , m_above(new QVBoxLayout)
    , m_body(new QStackedWidget(this))
    , m_empty(new QLabel(emptyText, this))
    , m_list(new QWidget)
    , m_rows(new QVBoxLayout(m_list))
{
    auto *bar = new AppBar(title, this);
    bar->setBackground(QColor(0x6A1B9A));
    m_refresh->setObjectName(u"refresh"_s);
    m_refresh->setText(u"⟳"_s);
    m_refresh->setToolTip(S::u(u"Оновити"_s));
    bar->addAction(m_refresh);
    connect(m_refresh, &QToolButton::clicked, this, &MechanicListPage::reloadRequested);
    connect(m_loadFailure, &LoadFailureNotice::retryRequested, this,
            &MechanicListPage::reloadRequested);
    m_loadFailure->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    // Returning early leaves m_body without its three pages, so a screen without access has
    // nothing to pass to showRows().
    if (!canRead) {
        m_search->hide();
        auto *denied = new QLabel(S::u(u"Немає доступу"_s), this);
        denied->setObjectName(u"noAccess"_s);
        denied->setAlignment(Qt::AlignCenter);
        layout->addWidget(denied, 1);
        m_body->hide();
        return;
    }
    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(searchHint);
    layout->addWidget(m_search);
    layout->addLayout(m_above);
    layout->addWidget(m_loadFailure);
    auto *spinner = new QProgressBar(m_body);
    // An equal minimum and maximum makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    m_body->insertWidget(listLoadingPage, spinner);
    m_empty->setObjectName(u"emptyText"_s);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->insertWidget(listEmptyPage, m_empty);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidget(m_list);
    scroll->setWidgetResizable(true);
    m_rows->setSpacing(8);
    m_body->insertWidget(listRowsPage, scroll);
    layout->addWidget(m_body, 1);
}

QList<QWidget *> MechanicListPage::rows() const
{
    return m_list->findChildren<QWidget *>(u"listRow"_s, Qt::FindDirectChildrenOnly);
}

void MechanicListPage::addAboveList(QWidget *widget)
{
    m_above->addWidget(widget);
}

void MechanicListPage::showRows(const MechanicList &list, const QList<QWidget *> &rows)
{
    CardColumn::replace(m_rows, rows);
    // The notice waits until loading has ended, so it does not appear together with the progress
    // bar.
    m_loadFailure->setVisible(list.readFailed() && !list.loading());
    if (list.loading()) {
        m_body->setCurrentIndex(listLoadingPage);
        return;
    }
    // A list that could not be read is not known to be empty.
    m_body->setCurrentIndex(rows.isEmpty() && !list.readFailed() ? listEmptyPage : listRowsPage);
}

void MechanicListPage::openUnit(ScreenNavigator &navigator, const UnitScreen &unitScreen,
                                const AuthSession &session, const FleetUnitRef &unit,
                                QObject *opener, const std::function<void()> &afterClosed)
{
    // The opener can be destroyed while the unit page is open; the pointer is null then and the
    // callback is skipped.
    const QPointer<QObject> stillThere = opener;
    // Everything is captured by value, so the lambda does not depend on the caller's references
    // whenever the navigator runs it.
    navigator.push([unitScreen, session, unit, stillThere, afterClosed] {
        std::unique_ptr<QWidget> page = unitScreen(session, unit);
        // Fires from the page's own destruction, so the callback must not touch the page.
        QObject::connect(page.get(), &QObject::destroyed, [stillThere, afterClosed] {
            if (stillThere && afterClosed)
                afterClosed();
        });
        return page;
    });
}
