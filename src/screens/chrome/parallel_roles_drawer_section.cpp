/*
 * Builds a drawer entry whose header folds and unfolds a list of the session's other roles. The
 * constructor reads those roles once and makes a tile for each; clicking a tile calls
 * ParallelRoleOpener::open. The header's checked state is the single record of being unfolded: its
 * toggled signal drives showExpanded, and isExpanded reads it back.
 */
#include "parallel_roles_drawer_section.h"

#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/session/parallel_role_open.h"
#include "drawer_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ParallelRolesDrawerSection::ParallelRolesDrawerSection(const AuthSession &session,
                                                       ParallelRoleOpener::Services opener,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_header(new QPushButton(this))
    , m_roles(new QWidget(this))
{
    setObjectName(u"parallelRolesSection"_s);
    buildHeader();

    auto *roles = new QVBoxLayout(m_roles);
    roles->setContentsMargins(24, 0, 0, 0);
    roles->setSpacing(0);
    const QStringList others = ParallelRoleOpen::otherRoles(session);
    for (const QString &role : others) {
        // The callback runs long after the constructor has returned, so it holds copies of the
        // opener, the role and the session rather than references.
        auto *entry = new DrawerTile(u"›"_s, AppRoles::label(role), [opener, role, session] {
            ParallelRoleOpener::open(opener, role, session);
        });
        // The tile shows a label; the property keeps the role itself readable from the tile.
        entry->setProperty("role", role);
        m_entries.append(entry);
        // The layout belongs to m_roles, which thereby becomes the tile's parent and owner;
        // m_entries merely points at it.
        roles->addWidget(entry);
    }
    // A new button is unchecked and has emitted no toggled, so the folded state is set by hand.
    // This needs the marker that buildHeader creates.
    showExpanded(false);
    connect(m_header, &QPushButton::toggled, this, &ParallelRolesDrawerSection::showExpanded);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_roles);
    // Hidden explicitly, so that showing the drawer does not show it.
    if (!session.hasMultipleRoles() || others.isEmpty())
        hide();
}

// Laid out like the drawer's other entries: icon, the title with its line below, and a mark
// that tells whether the roles are unfolded.
void ParallelRolesDrawerSection::buildHeader()
{
    m_header->setObjectName(u"parallelRolesHeader"_s);
    m_header->setCheckable(true);
    m_header->setFlat(true);
    m_header->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, so a screen reader would otherwise find no name on it.
    m_header->setAccessibleName(S::u(u"Паралельні ролі"_s));
    m_header->setStyleSheet(u"QPushButton#parallelRolesHeader { background: transparent; "
                            "border: none; }"
                            "QPushButton#parallelRolesHeader:hover { background: #2A2A2A; }"_s);
    auto *icon = new QLabel(u"↗"_s, m_header);
    icon->setStyleSheet(u"color: rgba(255, 255, 255, 179); font-size: 18px;"_s);
    icon->setFixedWidth(28);
    auto *title = new QLabel(S::u(u"Паралельні ролі"_s), m_header);
    title->setStyleSheet(u"color: white;"_s);
    auto *line = new QLabel(S::u(u"Відкрити іншу роль окремим вікном"_s), m_header);
    line->setStyleSheet(u"color: #90A4AE; font-size: 12px;"_s);
    line->setWordWrap(true);
    m_marker = new QLabel(m_header);
    m_marker->setStyleSheet(u"color: rgba(255, 255, 255, 179);"_s);
    // The labels cover the button; without this they could take the presses meant for it.
    for (QLabel *part : {icon, title, line, m_marker})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(line);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(icon);
    // The stretch gives the texts the spare width and keeps the marker at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(m_marker);
    // A push button sizes itself by its text, which is empty: the layout gives its height.
    m_header->setMinimumHeight(row->sizeHint().height());
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ParallelRolesDrawerSection::showExpanded(bool expanded)
{
    m_roles->setVisible(expanded);
    m_marker->setText(expanded ? u"▾"_s : u"▸"_s);
}

bool ParallelRolesDrawerSection::isExpanded() const
{
    return m_header->isChecked();
}
