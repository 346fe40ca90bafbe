/*
 * Puts a warning text and a retry button in one row and passes the button's click on as
 * retryRequested(), leaving the reading itself to whoever is connected.
 */
#include "load_failure_notice.h"

#include "core/l10n/read_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

LoadFailureNotice::LoadFailureNotice(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(ReadNotice::couldNotLoad(), this))
    , m_retry(new QPushButton(ReadNotice::retry(), this))
{
    setObjectName(u"loadFailureNotice"_s);
    m_text->setStyleSheet(u"color: #FFB300;"_s);
    auto *row = new QHBoxLayout(this);
    // In line with the content of the screen it stands on.
    row->setContentsMargins(24, 8, 24, 8);
    row->addWidget(m_text);
    row->addWidget(m_retry);
    // The stretch takes the spare width, so the button stays next to the text.
    row->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &LoadFailureNotice::retryRequested);
}

QString LoadFailureNotice::text() const
{
    return m_text->text();
}
