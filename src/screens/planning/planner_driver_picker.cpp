/*
 * A search field with a clear button and a drop-down list for choosing a driver by phone. The
 * model holds the search text, the selection and the remembered phone; the widget holds
 * m_listOpen, which follows the focus. Typing goes to the model, whose changed signal redraws the
 * list through showList(). A click goes through pickAt() to the model, and its picked signal
 * updates the field and is passed on to the owner.
 */
#include "planner_driver_picker.h"

#include "core/l10n/s.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One entry of the list: the name (or the phone) over the phone, "останній" at the end.
QWidget *pickerEntry(const PlannerDriverPickerModel::Driver &driver, bool remembered)
{
    // Made without a parent, since setItemWidget() in showList() hands it to the list.
    auto *entry = new QWidget;
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 2, 8, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(driver.name.isEmpty() ? u"+"_s + driver.phone : driver.name);
    texts->addWidget(title);
    // Without a name the phone is already the title, so a second line would repeat it.
    if (!driver.name.isEmpty()) {
        auto *subtitle = new QLabel(u"+"_s + driver.phone);
        subtitle->setStyleSheet(u"color: #9E9E9E; font-size: 9pt;"_s);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    if (remembered) {
        auto *last = new QLabel(S::u(u"останній"_s));
        last->setObjectName(u"rememberedMark"_s);
        last->setStyleSheet(u"color: #FFB300;"_s);
        row->addWidget(last);
    }
    return entry;
}

} // namespace

PlannerDriverPicker::PlannerDriverPicker(const QString &companyId,
                                         const QList<QMap<QString, QString>> &drivers,
                                         const QString &selectedPhone, PreferenceStore &preferences,
                                         QWidget *parent)
    : QWidget(parent)
    , m_model(new PlannerDriverPickerModel(companyId, drivers, selectedPhone, preferences, this))
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_list(new QListWidget(this))
{
    setObjectName(u"plannerDriverPicker"_s);
    auto *caption = new QLabel(S::u(u"Водій (пошук імʼя / телефон)"_s), this);
    m_field->setObjectName(u"driverField"_s);
    m_field->setPlaceholderText(S::u(u"Почніть друкувати імʼя…"_s));
    m_field->addAction(new QAction(u"👤"_s, m_field), QLineEdit::LeadingPosition);
    m_field->setText(m_model->labelFor(selectedPhone));
    // The field's focus and mouse events open and close the list, and the filter lets this widget
    // see them without a subclass of QLineEdit.
    m_field->installEventFilter(this);
    m_clear->setObjectName(u"clearDriver"_s);
    m_clear->setText(u"✕"_s);
    m_clear->setToolTip(S::u(u"Очистити"_s));
    m_clear->setVisible(!selectedPhone.isEmpty());
    m_list->setObjectName(u"driverList"_s);
    m_list->setMaximumHeight(listMaximumHeight);
    m_list->hide();

    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_clear);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(fieldRow);
    layout->addWidget(m_list);

    // textEdited, unlike textChanged, stays silent on setText(). The names this class writes into
    // the field after a pick therefore do not become a search.
    connect(m_field, &QLineEdit::textEdited, m_model, &PlannerDriverPickerModel::setSearchText);
    connect(m_clear, &QToolButton::clicked, m_model, &PlannerDriverPickerModel::clear);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pickAt(m_list->row(item)); });
    connect(m_model, &PlannerDriverPickerModel::changed, this, &PlannerDriverPicker::showList);
    // The field is filled from the model's answer, not from the clicked entry. An empty phone
    // means no driver, and the clear button goes away.
    connect(m_model, &PlannerDriverPickerModel::picked, this, [this](const QString &phone) {
        m_field->setText(m_model->labelFor(phone));
        m_clear->setVisible(!phone.isEmpty());
        Q_EMIT picked(phone);
    });
}

// Not called by the constructor, so an owner can connect to picked first.
void PlannerDriverPicker::start()
{
    m_model->start();
}

// For a selection that comes from outside. While the field has focus its text is left alone, so
// that half-typed input is not replaced; the clear button is updated either way.
void PlannerDriverPicker::setSelectedPhone(const QString &phone)
{
    m_model->setSelectedPhone(phone);
    m_clear->setVisible(!phone.isEmpty());
    if (!m_field->hasFocus())
        m_field->setText(m_model->labelFor(phone));
}

bool PlannerDriverPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        // The press is watched as well because clicking a field that already has focus brings no
        // FocusIn, and the list would stay closed.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
            m_listOpen = true;
            m_field->selectAll();
            showList();
        } else if (event->type() == QEvent::FocusOut && !m_list->hasFocus()) {
            m_listOpen = false;
            showList();
        }
    }
    // The events are observed, not consumed: the field still handles them itself.
    return QWidget::eventFilter(watched, event);
}

void PlannerDriverPicker::showList()
{
    // Open by focus or by a search: text left in the model keeps the list up after the focus is
    // gone, while a search of spaces counts as none.
    const bool shown = m_listOpen || !m_model->searchText().trimmed().isEmpty();
    m_list->setVisible(shown);
    if (!shown)
        return;
    // Also destroys the entry widgets of the old items, so no pointer to an item may be kept
    // across a call.
    m_list->clear();
    const QList<PlannerDriverPickerModel::Driver> drivers = m_model->sortedFiltered();
    if (drivers.isEmpty()) {
        auto *none = new QListWidgetItem(S::u(u"Немає збігів"_s), m_list);
        // Without flags the line cannot be chosen, and it carries no phone, which pickAt() checks
        // as well.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const PlannerDriverPickerModel::Driver &driver : drivers) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, driver.phone);
        QWidget *entry = pickerEntry(driver, driver.phone == m_model->rememberedPhone());
        // The alpha 0x33 is 51 of 255, a fifth, so the entry's text stays readable over the tint.
        if (driver.phone == m_model->selectedPhone())
            item->setBackground(QColor::fromRgb(0x26, 0xA6, 0x9A, 0x33));
        // The list does not measure item widgets; without the hint a two-line entry would be
        // squeezed into the height of a plain row.
        item->setSizeHint(entry->sizeHint());
        m_list->setItemWidget(item, entry);
    }
}

void PlannerDriverPicker::pickAt(int row)
{
    // Copied out before pick(), because a redraw set off by the model clears the list and deletes
    // this item.
    const QString phone = m_list->item(row)->data(Qt::UserRole).toString();
    if (phone.isEmpty())
        return;
    // Dropped before pick(), so a redraw during the call no longer finds the list held open by the
    // focus.
    m_listOpen = false;
    m_model->pick(phone);
    m_field->clearFocus();
}
