/*
 * Offers place names under a line edit and reports edits and picks. Changes of the text, the name
 * lists or the focus go through refreshOptions, which works out m_options again and refills the
 * list. Keys reach walkSuggestions through the event filter before the edit sees them, so the rows
 * can be walked while the focus stays in the edit. A click on a row and Enter on a chosen row both
 * end in pick.
 */
#include "location_name_typeahead_field.h"

#include "core/l10n/s.h"
#include "core/places/location_name_filter.h"
#include "core/places/terminal_suggestions_service.h"
#include "db_suggest_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LocationNameTypeaheadField::LocationNameTypeaheadField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new DbSuggestList(options.listHeight, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(options.label, this);
    label->setBuddy(m_edit);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    if (options.showHelper) {
        auto *helper
            = new QLabel(S::u(u"Порожньо = база + історія; друк = пошук у всій базі"_s), this);
        helper->setObjectName(u"usageLine"_s);
        helper->setWordWrap(true);
        layout->addWidget(helper);
    }
    layout->addWidget(m_list);
    m_edit->setPlaceholderText(options.hint.isEmpty() ? u"ELC3, Nippon, RWG…"_s : options.hint);
    m_edit->installEventFilter(this);
    // A click on a suggestion must not hand the focus to a scrolling parent that takes it on a
    // click: the field would lose it and take its suggestions away before the click lands.
    m_list->setFocusPolicy(Qt::ClickFocus);
    // The list sets itself to take no focus; here it may be clicked into, and the proxy keeps the
    // focus in the edit.
    m_list->setFocusProxy(m_edit);

    // textChanged also fires for setText, textEdited only for the user's editing: the options
    // follow both, while changed follows the editing.
    connect(m_edit, &QLineEdit::textChanged, this, &LocationNameTypeaheadField::refreshOptions);
    connect(m_edit, &QLineEdit::textEdited, this, &LocationNameTypeaheadField::changed);
    connect(m_edit, &QLineEdit::returnPressed, this,
            [this] { Q_EMIT picked(m_edit->text().trimmed()); });
    connect(m_list, &DbSuggestList::tapped, this, &LocationNameTypeaheadField::pick);
    refreshOptions();
}

void LocationNameTypeaheadField::setNameLists(const QStringList &primaryNames,
                                              const QStringList &secondaryNames)
{
    m_primaryNames = primaryNames;
    m_secondaryNames = secondaryNames;
    refreshOptions();
}

QString LocationNameTypeaheadField::text() const
{
    return m_edit->text();
}

void LocationNameTypeaheadField::setText(const QString &text)
{
    m_edit->setText(text);
}

bool LocationNameTypeaheadField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshOptions();
    // Returning true keeps the key from the edit; otherwise Enter on a chosen row would also emit
    // returnPressed and submit the typed text.
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && walkSuggestions(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool LocationNameTypeaheadField::walkSuggestions(int key)
{
    if (!m_list->isVisibleTo(this) || m_list->count() == 0)
        return false;
    const int current = m_list->currentRow();
    switch (key) {
    case Qt::Key_Down:
        // With no row chosen current is -1, so Down goes to row 0; on the last row it stays there.
        m_list->setCurrentRow(std::min(current + 1, m_list->count() - 1));
        return true;
    case Qt::Key_Up:
        m_list->setCurrentRow(std::max(current - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No row is chosen, so Enter is left to the edit, whose returnPressed submits the text as
        // typed.
        if (current < 0)
            return false;
        pick(m_list->item(current)->text());
        return true;
    default:
        return false;
    }
}

void LocationNameTypeaheadField::refreshOptions()
{
    m_options = TerminalSuggestionsService::suggestionsForQuery(m_primaryNames, m_secondaryNames,
                                                                m_edit->text(), maxOptions)
                    .mid(0, maxOptions);
    // Without the focus the list gets no names and hides, while options() still answers. A refill
    // also drops the chosen row.
    m_list->setNames(m_edit->hasFocus() ? m_options : QStringList());
}

// A generic depot label stays as the driver picked it; any other name takes its clean form.
void LocationNameTypeaheadField::pick(const QString &option)
{
    const QString name = LocationNameFilter::rejectGenericDepot(option).value_or(option.trimmed());
    m_edit->setText(name);
    // setText does not emit textEdited, so changed has to be emitted here.
    Q_EMIT changed(name);
    Q_EMIT picked(name);
    // Losing the focus makes refreshOptions, called from the event filter, empty the list.
    m_edit->clearFocus();
}
