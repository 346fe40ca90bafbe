/*
 * Lets the driver reorder the controls by dragging, with the draft as the only holder of the
 * order. A drop goes from dropEvent through the rowDropped signal into the draft, and the whole
 * list is then filled again from the draft's rows. The result stays empty until saving copies it
 * from the draft, so leaving the dialog any other way yields nothing.
 */
#include "driver_chrome_layout_dialog.h"

#include "core/l10n/s.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *chromeDialogButton(const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(S::u(label), parent);
    // The label as passed in, not the text S::u returns for it, becomes the object name, because
    // button() searches by that name.
    button->setObjectName(label);
    return button;
}

// The item data slot that holds the place text apart from the row's own text; showChromeRow fills
// it and the delegate reads it.
constexpr int chromeRowPlaceRole = Qt::UserRole;

// The row's place, drawn at its right end.
class ChromeRowPlaceDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class paints the background, the selection and the name first; drawn earlier,
        // the place would be covered by them.
        QStyledItemDelegate::paint(painter, option, index);
        // The view paints its rows with one painter, so the pen set here must be undone or it
        // would carry over to what is painted next.
        painter->save();
        painter->setPen(QColor(0x90, 0xA4, 0xAE));
        // The right edge is drawn in by 10 pixels, so the text ends short of the frame.
        painter->drawText(option.rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(chromeRowPlaceRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The larger value wins in each direction: a hint 24 high becomes 40, one of 52 stays, and
        // the width of 0 never changes the hint's width.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, 40));
    }
};

// The drag handle and the control's name, and its place for the delegate.
void showChromeRow(QListWidgetItem *item, const DriverChromeLayoutDraft::Row &row)
{
    item->setText(u"≡   "_s + row.label);
    item->setData(chromeRowPlaceRole, row.position);
}

} // namespace

DriverChromeLayoutDialog::DriverChromeLayoutDialog(const DriverChromePrefs &prefs, QWidget *parent)
    : QDialog(parent)
    , m_draft(prefs)
    , m_list(new ChromeOrderList(this))
{
    setObjectName(u"driverChromeLayout"_s);
    setModal(true);
    setWindowTitle(S::u(u"Розташування кнопок"_s));
    setFixedWidth(360);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(S::u(u"Розташування кнопок"_s), this);
    title->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    column->addWidget(title);
    auto *hint = new QLabel(
        S::u(
            u"Перші 3 = квадрати зверху. Решта = ряд під статусом. Перетягни щоб змінити порядок."_s),
        this);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #90A4AE;"_s);
    column->addWidget(hint);

    // The list takes drags from itself only; what a drop then does is decided in
    // ChromeOrderList::dropEvent.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    // No scroll bar is needed because showRows makes the list as tall as all its rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new ChromeRowPlaceDelegate(m_list));
    column->addWidget(m_list);
    showRows();
    connect(m_list, &ChromeOrderList::rowDropped, this, &DriverChromeLayoutDialog::rowDropped);

    auto *actions = new QHBoxLayout;
    QPushButton *defaults = chromeDialogButton(u"За замовч."_s, this);
    QPushButton *cancel = chromeDialogButton(u"Скасувати"_s, this);
    QPushButton *save = chromeDialogButton(u"Зберегти"_s, this);
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Resets the draft only: the driver still has to save for the dialog to give a result.
        m_draft.reset();
        showRows();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &DriverChromeLayoutDialog::save);
    actions->addWidget(defaults);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(save);
    column->addLayout(actions);
}

QAbstractButton *DriverChromeLayoutDialog::button(const QString &label) const
{
    // Gives nullptr when no button has the label as its object name.
    return findChild<QAbstractButton *>(label);
}

void DriverChromeLayoutDialog::showRows()
{
    m_list->clear();
    for (const DriverChromeLayoutDraft::Row &row : m_draft.rows()) {
        // An item created with the list as its parent appends itself and belongs to the list, so
        // the clear() above also deletes the items of the last fill.
        showChromeRow(new QListWidgetItem(m_list), row);
    }
    // Row 0 stands for the height of every row, and the frame counts at top and bottom: five rows
    // of 40 with a frame of 1 give 5 * 40 + 2 * 1 = 202.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * m_list->count() + 2 * m_list->frameWidth());
}

void DriverChromeLayoutDialog::rowDropped(int from, int to)
{
    m_draft.move(from, to);
    showRows();
    // Refilling the list lost the selection, so the moved row is selected again. As to still
    // counts the dragged row, a move down ends one place earlier: from 0 to 3 selects row 2, while
    // from 3 to 1 selects row 1.
    m_list->setCurrentRow(from < to ? to - 1 : to);
}

void ChromeOrderList::dropEvent(QDropEvent *event)
{
    // The press that starts a drag makes its row current, so the current row is the dragged one.
    const int from = currentRow();
    const int to = dropRow(event->position().toPoint());
    // The row moves in the draft only: the list itself moves nothing.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The dialog's slot runs inside this call and replaces all the items, so no index or item
    // taken before it may be used after it.
    Q_EMIT rowDropped(from, to);
}

int ChromeOrderList::dropRow(QPoint at) const
{
    const QModelIndex index = indexAt(at);
    // A point on no row, as below the last one, means the end of the list.
    if (!index.isValid())
        return count();
    const QRect row = visualRect(index);
    // The upper half of a row means before it, the lower half after it. With row 2 at y 80 to 119
    // the centre is 99, so a drop at 95 gives 2 and one at 105 gives 3.
    return at.y() < row.center().y() ? index.row() : index.row() + 1;
}

void DriverChromeLayoutDialog::save()
{
    // Set before accept(), whose signals may lead a listener to read result() at once.
    m_result = m_draft.result();
    accept();
}
