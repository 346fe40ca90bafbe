/*
 * Shows a module's title, its description and the number of its records. The count comes from a
 * DeskCount that the pane watches but does not own; each change it reports updates the line and
 * the failure notice.
 */
#include "module_preview.h"

#include "core/app/desk_count.h"
#include "core/l10n/s.h"
#include "screens/widgets/load_failure_notice.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ModulePreview::ModulePreview(const QString &title, const QString &description, DeskCount *records,
                             QWidget *parent)
    : QWidget(parent)
    , m_records(records)
    , m_title(new QLabel(title, this))
    , m_description(new QLabel(description, this))
    , m_count(new QLabel(this))
    , m_loadFailure(new LoadFailureNotice(this))
{
    setObjectName(u"modulePreview"_s);
    m_title->setStyleSheet(u"font-size: 22px; font-weight: bold;"_s);
    m_description->setWordWrap(true);
    m_description->setStyleSheet(u"color: #90A4AE;"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_description);
    column->addWidget(m_count);
    column->addWidget(m_loadFailure);
    column->addStretch();
    m_loadFailure->hide();
    // Without a record source the pane is complete: the count line stays empty and the notice
    // hidden.
    if (!m_records)
        return;
    connect(m_records, &DeskCount::changed, this, &ModulePreview::showRecords);
    connect(m_loadFailure, &LoadFailureNotice::retryRequested, m_records, &DeskCount::reload);
    // Shows a value that was read earlier at once, then asks for a fresh one. The connection is
    // made before the reload so that its result is not missed.
    showRecords();
    m_records->reload();
}

void ModulePreview::showRecords()
{
    // Without a value the line keeps its text. Count and notice are set independently, so an older
    // number can stand above a failure notice.
    if (const std::optional<int> count = m_records->value())
        m_count->setText(S::u(u"Записів: "_s) + QString::number(*count));
    m_loadFailure->setVisible(m_records->failed());
}

QString ModulePreview::title() const
{
    return m_title->text();
}

QString ModulePreview::description() const
{
    return m_description->text();
}

QString ModulePreview::countLine() const
{
    return m_count->text();
}
