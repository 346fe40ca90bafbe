/*
 * Shows one crossing notice at a time and keeps a copy of it, so that a later mistake report
 * carries the notice on display. A new notice replaces the text, colour and copy together.
 */
#include "crossing_notice_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

CrossingNoticeBar::CrossingNoticeBar(QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(this))
    , m_mistake(new QPushButton(CrossingNotice::mistakeLabel(), this))
    , m_close(new QToolButton(this))
{
    setObjectName(u"crossingNotice"_s);
    m_text->setWordWrap(true);
    m_mistake->setObjectName(u"crossingNoticeMistake"_s);
    m_close->setObjectName(u"crossingNoticeClose"_s);
    m_close->setText(u"✕"_s);
    m_close->setAutoRaise(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->addWidget(m_text, 1);
    row->addWidget(m_mistake);
    row->addWidget(m_close);

    connect(m_mistake, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so that a slot which shows another notice at once does not
        // have it closed again.
        hide();
        Q_EMIT mistakeReported(m_notice);
    });
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    // An explicit hide keeps the bar closed when its parent is shown.
    hide();
}

void CrossingNoticeBar::showNotice(const CrossingNotice &notice)
{
    m_notice = notice;
    m_text->setText(notice.text());
    // The selector depends on the object name set in the constructor.
    setStyleSheet(u"#crossingNotice { background-color: %1; }"
                  " QLabel, QToolButton { color: white; background: transparent; }"_s.arg(
                      notice.isEntry() ? u"#2E7D32"_s : u"#1565C0"_s));
    show();
    raise();
}

void CrossingNoticeBar::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    hide();
}
