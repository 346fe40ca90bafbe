/*
 * Lays out one row of labels, a search field and a refresh button, and turns the user's input into
 * two signals. It keeps no board state: typing leaves as searchChanged, a click as
 * refreshRequested, and the owner reports back through showState(). The groups text is kept whole
 * in m_groupsText, while its label shows as much as the current width allows.
 */
#include "planner_board_toolbar.h"

#include "core/l10n/s.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

PlannerBoardToolbar::PlannerBoardToolbar(const QString &groupLabel, const QString &versionLabel,
                                         QWidget *parent)
    : QWidget(parent)
    , m_groupsText(u"Групи: "_s + groupLabel + u" · Водій=імʼя · GPS+адреса"_s)
    , m_groups(new QLabel(this))
    , m_search(new QLineEdit(this))
    , m_refreshed(new QLabel(this))
    , m_refresh(new QToolButton(this))
{
    setObjectName(u"plannerBoardToolbar"_s);
    auto *icon = new QLabel(u"📡"_s, this);
    auto *title = new QLabel(S::u(u"Live флот"_s), this);
    title->setStyleSheet(u"font-weight: bold; font-size: 15pt;"_s);
    auto *version = new QLabel(versionLabel, this);
    version->setStyleSheet(u"color: #90A4AE;"_s);
    m_groups->setStyleSheet(u"color: #90A4AE;"_s);
    // With the width ignored, a long list of groups does not widen the toolbar's minimum; the
    // label takes what the other widgets leave, through its stretch of 1.
    m_groups->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_groups->setToolTip(m_groupsText);
    m_search->setObjectName(u"boardSearch"_s);
    m_search->setFixedWidth(220);
    m_search->setPlaceholderText(S::u(u"Пошук водія / трак…"_s));
    m_search->addAction(new QAction(u"🔍"_s, m_search), QLineEdit::LeadingPosition);
    m_refreshed->setStyleSheet(u"color: #90A4AE;"_s);
    m_refresh->setObjectName(u"boardRefresh"_s);
    m_refresh->setToolTip(S::u(u"Оновити зараз"_s));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(icon);
    row->addWidget(title);
    row->addWidget(version);
    row->addWidget(m_groups, 1);
    row->addWidget(m_search);
    row->addWidget(m_refreshed);
    row->addWidget(m_refresh);
    // textChanged also fires when code sets the text, so filling or clearing the field from
    // outside searches as typing does.
    connect(m_search, &QLineEdit::textChanged, this, &PlannerBoardToolbar::searchChanged);
    connect(m_refresh, &QToolButton::clicked, this, &PlannerBoardToolbar::refreshRequested);
    // Until the owner reports otherwise the toolbar counts as loading: no time is shown and the
    // button is disabled.
    showState(std::nullopt, true);
    elideGroups();
}

// While loading is true the button is disabled, so a second click cannot ask for another refresh.
// The time is printed in the zone it already carries, without a conversion.
void PlannerBoardToolbar::showState(const std::optional<QDateTime> &lastRefresh, bool loading)
{
    m_refreshed->setText(lastRefresh ? u"оновлено "_s + lastRefresh->toString(u"HH:mm:ss"_s)
                                     : QString());
    m_refreshed->setVisible(lastRefresh.has_value());
    m_refresh->setEnabled(!loading);
    m_refresh->setText(loading ? u"◌"_s : u"⟳"_s);
}

QString PlannerBoardToolbar::refreshedText() const
{
    return m_refreshed->text();
}

void PlannerBoardToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideGroups();
}

// One line, cut with an ellipsis where the toolbar has no room for it.
void PlannerBoardToolbar::elideGroups()
{
    // Cuts from the full text, not from what the label shows, so the lost end comes back when the
    // toolbar grows.
    m_groups->setText(
        m_groups->fontMetrics().elidedText(m_groupsText, Qt::ElideRight, m_groups->width()));
}
