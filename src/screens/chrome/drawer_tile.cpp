#include "drawer_tile.h"

#include "screens/widgets/leading_emoji.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The least height a finger hits.
constexpr int minimumTileHeight = 44;

} // namespace

DrawerTile::DrawerTile(const QString &icon, const QString &label, std::function<void()> action,
                       std::optional<QColor> iconColor, QWidget *parent)
    : QPushButton(parent)
    , m_icon(new QLabel(this))
    , m_label(new QLabel(this))
    , m_action(std::move(action))
{
    setLabel(icon, label);
    setObjectName(u"drawerTile"_s);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // By class, so that an entry given a name of its own keeps the look.
    setStyleSheet(u"DrawerTile { background: transparent; border: none; text-align: left; "
                  "padding: 10px 16px; }"
                  "DrawerTile:hover { background: #2A2A2A; }"_s);
    const QColor color = iconColor.value_or(QColor(255, 255, 255, 179));
    m_icon->setStyleSheet(u"color: %1; font-size: 18px;"_s.arg(color.name(QColor::HexArgb)));
    m_icon->setFixedWidth(28);
    m_label->setStyleSheet(u"color: white;"_s);
    m_label->setWordWrap(true);
    for (QLabel *part : {m_icon, m_label})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    // A button does not size itself by the layout inside it: tall enough for the icon's glyph
    // (an emoji's line is taller than the 18 px of its font) and at least a finger's 44.
    m_icon->ensurePolished();
    const QMargins margins = row->contentsMargins();
    setMinimumHeight(std::max(44, m_icon->sizeHint().height() + margins.top() + margins.bottom()));
    // A label that wraps makes the entry taller: its height follows the lines at its width.
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QPushButton::clicked, this, [this] {
        // The action may take the drawer, and this entry with it, away.
        const std::function<void()> chosenAction = m_action;
        Q_EMIT chosen();
        if (chosenAction)
            chosenAction();
    });
}

QSize DrawerTile::sizeHint() const
{
    return layout()->sizeHint().expandedTo({0, minimumTileHeight});
}

QSize DrawerTile::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo({0, minimumTileHeight});
}

int DrawerTile::heightForWidth(int width) const
{
    return std::max(minimumTileHeight, layout()->totalHeightForWidth(width));
}

QString DrawerTile::icon() const
{
    return m_icon->text();
}

void DrawerTile::setLabel(const QString &icon, const QString &label)
{
    m_fullLabel = label;
    const LeadingEmoji parts = LeadingEmoji::of(label);
    m_icon->setText(parts.emoji.isEmpty() ? icon : parts.emoji);
    m_label->setText(parts.text);
    setAccessibleName(label);
}
