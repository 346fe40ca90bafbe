#include "module_preview.h"

#include "core/l10n/s.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ModulePreview::ModulePreview(const QString &title, const QString &description,
                             std::optional<QCoro::Task<int>> count, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_description(new QLabel(description, this))
    , m_count(new QLabel(this))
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
    column->addStretch();
    if (count)
        launch(showCount(std::move(*count)));
}

LaunchedTask ModulePreview::showCount(QCoro::Task<int> count)
{
    const int records = co_await count;
    m_count->setText(S::u(u"Записів: "_s) + QString::number(records));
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
