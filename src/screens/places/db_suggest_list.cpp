/*
 * Shows names as rows and keeps the height in step with them. With a maximum height, setNames
 * fixes the height to that of the rows or the maximum, whichever is less, and sizeHint reports the
 * same; without one the list expands. An empty list hides itself.
 */
#include "db_suggest_list.h"

using namespace Qt::StringLiterals;

DbSuggestList::DbSuggestList(std::optional<int> maxHeight, QWidget *parent)
    : QListWidget(parent)
    , m_maxHeight(maxHeight)
{
    setObjectName(u"dbSuggestList"_s);
    setFocusPolicy(Qt::NoFocus);
    // The row chosen with the arrow keys of the field shows as selected.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(
        u"QListWidget#dbSuggestList { border: 1px solid palette(mid); border-radius: 8px; }"
        "QListWidget#dbSuggestList::item { padding: 8px 10px;"
        " border-bottom: 1px solid palette(midlight); }"_s);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Preferred,
                  m_maxHeight ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // The text goes out as a copy, so a receiver may refill the list, which deletes the item,
    // while it handles the tap.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Q_EMIT tapped(item->text()); });
    // Starts hidden, as an empty list.
    setNames({});
}

void DbSuggestList::setNames(const QStringList &names)
{
    m_names = names;
    clear();
    addItems(names);
    setVisible(!names.isEmpty());
    if (m_maxHeight)
        setFixedHeight(std::min(rowsHeight(), *m_maxHeight));
    updateGeometry();
}

QSize DbSuggestList::sizeHint() const
{
    const QSize hint = QListWidget::sizeHint();
    if (!m_maxHeight)
        return hint;
    return {hint.width(), std::min(rowsHeight(), *m_maxHeight)};
}

int DbSuggestList::rowsHeight() const
{
    // The frame takes its width at the top and at the bottom.
    int height = 2 * frameWidth();
    for (int row = 0; row < count(); ++row)
        height += sizeHintForRow(row);
    return height;
}
