/*
 * Builds the page around a CmrDocumentsList, which does the loading and filtering, while this code
 * only mirrors its state. Construction lays out the widgets, connects them and launches the first
 * reload; the list's changed signal then leads to showRecords, which picks the page to display and
 * rebuilds the rows. Activating a row looks its record up by position in m_shown, so the rows and
 * m_shown have to be refreshed together. Opening a note or starting a new one pushes a capture
 * screen on the navigator, and the destruction of that screen launches another reload.
 */
#include "cmr_documents_list_screen.h"

#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These values are the page indices inside m_body, so the pages must be inserted in this same
// order: loading at 0, empty at 1, list at 2.
enum Page { loadingPage, emptyPage, listPage };

} // namespace

// The list is built from m_services, not from the parameter, which has already been moved from.
// This works because m_services is declared before m_list in the class.
CmrDocumentsListScreen::CmrDocumentsListScreen(const AuthSession &session, Services services,
                                               QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_list(new CmrDocumentsList(session.companyId(), m_services.list, this))
    , m_body(new QStackedWidget(this))
    , m_records(new QListWidget(this))
    , m_empty(new QLabel(S::u(u"Немає CMR у спільній базі — створіть нову або збережіть з "
                              "телефону"_s),
                         this))
    , m_search(new QLineEdit(this))
    , m_refresh(new QToolButton(this))
    , m_new(new QToolButton(this))
{
    setObjectName(u"cmrDocumentsList"_s);
    auto *bar = new AppBar(S::u(u"CMR по рейсу / контейнеру"_s), this);
    m_refresh->setObjectName(u"refresh"_s);
    m_refresh->setText(u"⟳"_s);
    m_refresh->setToolTip(S::u(u"Оновити"_s));
    m_new->setObjectName(u"newNote"_s);
    m_new->setText(u"＋"_s);
    m_new->setToolTip(S::u(u"Нова CMR"_s));
    bar->addAction(m_refresh);
    bar->addAction(m_new);

    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"🔍 "_s + S::u(u"Пошук: контейнер / рейс / водій"_s));
    auto *spinner = new QProgressBar(m_body);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator with no percentage.
    spinner->setRange(0, 0);
    m_body->insertWidget(loadingPage, spinner);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->insertWidget(emptyPage, m_empty);
    m_records->setSpacing(3);
    m_body->insertWidget(listPage, m_records);

    auto *floating = new QPushButton(u"📄 "_s + S::u(u"Нова CMR"_s), this);
    floating->setObjectName(u"newNoteFloating"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_search);
    layout->addWidget(m_body, 1);
    layout->addWidget(floating, 0, Qt::AlignRight);

    CmrDocumentsList *const list = m_list;
    connect(m_refresh, &QToolButton::clicked, list, [list] { launch(list->reload()); });
    connect(m_new, &QToolButton::clicked, this, [this] { openCapture({}); });
    connect(floating, &QPushButton::clicked, this, [this] { openCapture({}); });
    connect(m_search, &QLineEdit::textChanged, list, &CmrDocumentsList::setSearch);
    connect(m_records, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        openCapture(CmrCaptureRequest::forRecord(m_shown.at(m_records->row(item))));
    });
    // A single click is passed on as an activation, so it opens the note through the handler
    // above.
    connect(m_records, &QListWidget::itemClicked, m_records, &QListWidget::itemActivated);
    // Connected before the first reload is launched, so that a change signalled while the reload
    // starts is not missed.
    connect(list, &CmrDocumentsList::changed, this, &CmrDocumentsListScreen::showRecords);
    launch(list->reload());
}

// For a finished record of trip 417, last changed on 5 March at 14:05 local time and without a
// phone, the Ukrainian line is "Готова · Рейс 417 · 05.03 14:05". A phone adds one more part at
// the end.
QString CmrDocumentsListScreen::subtitle(const CmrCloudRecord &record)
{
    QString line
        = (record.status == CmrDocStatus::finished ? S::u(u"Готова"_s) : S::u(u"Чернетка"_s))
        + u" · "_s + S::u(u"Рейс"_s) + u' ' + record.tripId + u" · "_s
        + record.updatedAt.toLocalTime().toString(u"dd.MM HH:mm"_s);
    if (!record.driverPhone.isEmpty())
        line += u" · "_s + record.driverPhone;
    return line;
}

void CmrDocumentsListScreen::showRecords()
{
    m_refresh->setEnabled(!m_list->loading());
    // Returning here leaves m_shown and the old rows untouched behind the spinner, so they still
    // match each other.
    if (m_list->loading()) {
        m_body->setCurrentIndex(loadingPage);
        return;
    }
    // The page keeps its own copy of what it displays, so a row number still finds the right
    // record if the filter result changes before the next rebuild.
    m_shown = m_list->filtered();
    m_records->clear();
    for (const CmrCloudRecord &record : std::as_const(m_shown)) {
        const bool finished = record.status == CmrDocStatus::finished;
        // Giving m_records as the parent appends the item, which keeps row n equal to m_shown
        // entry n.
        auto *item = new QListWidgetItem((finished ? u"✅ "_s : u"📝 "_s)
                                             + (record.containerNumber.isEmpty()
                                                    ? S::u(u"(без контейнера)"_s)
                                                    : record.containerNumber)
                                             + u"  ›\n"_s + subtitle(record),
                                         m_records);
        item->setForeground(finished ? QColor(0x2E7D32) : QColor(0xFF8F00));
    }
    // A search without matches also ends on the empty page, since only the filtered records count
    // here.
    m_body->setCurrentIndex(m_shown.isEmpty() ? emptyPage : listPage);
}

// The builder and the request are captured by value, so the pushed function does not depend on
// this page or on the caller's reference.
void CmrDocumentsListScreen::openCapture(const CmrCaptureRequest &request)
{
    const CaptureBuilder build = m_services.capture;
    m_services.navigator.push([build, request] { return build(request); });
    CmrDocumentsList *const list = m_list;
    // The connection has to follow the push, because top() would otherwise be the screen below.
    // With the list as its context, it is dropped if the list is destroyed first.
    connect(m_services.navigator.top(), &QObject::destroyed, list,
            [list] { launch(list->reload()); });
}
