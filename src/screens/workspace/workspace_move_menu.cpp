/*
 * Offers the moves of one tile as buttons whose targets are worked out once, when the sheet is
 * built. A move without a target gives a disabled button with nothing connected; a move with one
 * closes the sheet and emits the tile's index with the target. The tile order itself is left to
 * the receiver.
 */
#include "workspace_move_menu.h"

#include "core/l10n/s.h"
#include "core/workspace/workspace_moves.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WorkspaceMoveMenu::WorkspaceMoveMenu(int index, int count, int pageSize, QWidget *parent)
    : QDialog(parent)
    , m_index(index)
{
    setObjectName(u"workspaceMoveMenu"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(this);
    auto *heading = new QLabel(S::u(u"Перемістити іконку"_s), this);
    heading->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    auto *hint = new QLabel(S::u(u"Утримуй довше — перетягнути"_s), this);
    hint->setStyleSheet(u"color: #90A4AE;"_s);
    column->addWidget(heading);
    column->addWidget(hint);
    const std::optional<int> before = WorkspaceMoves::byStep(index, -1, count);
    const std::optional<int> after = WorkspaceMoves::byStep(index, +1, count);
    addAction(u"Вгору"_s, before);
    addAction(u"Вниз"_s, after);
    addAction(u"Ліворуч"_s, before);
    addAction(u"Праворуч"_s, after);
    // A screen back only from the second screen on, a screen on only when one follows.
    addAction(u"На попередній екран"_s,
              index >= pageSize ? WorkspaceMoves::byPage(index, -1, count, pageSize)
                                : std::nullopt);
    // With pageSize 3 and 7 tiles, index 3 can move on because 6 < 7, while index 4 cannot because
    // 4 + 3 is not below 7.
    addAction(u"На наступний екран"_s,
              index + pageSize < count ? WorkspaceMoves::byPage(index, +1, count, pageSize)
                                       : std::nullopt);
    addAction(u"На початок"_s, index > 0 ? std::optional<int>(0) : std::nullopt);
}

void WorkspaceMoveMenu::addAction(const QString &label, std::optional<int> target)
{
    auto *button = new QPushButton(S::u(label), this);
    button->setObjectName(label);
    button->setEnabled(target.has_value());
    if (target) {
        // Emitting after close() works because WA_DeleteOnClose deletes the dialog later, from the
        // event loop, so m_index is still there.
        connect(button, &QPushButton::clicked, this, [this, to = *target] {
            close();
            Q_EMIT moveChosen(m_index, to);
        });
    }
    layout()->addWidget(button);
    m_actions << button;
}

// Looks up by the label as given to addAction, before S::u; nullptr when no button has that name.
QPushButton *WorkspaceMoveMenu::action(const QString &label) const
{
    return findChild<QPushButton *>(label);
}
