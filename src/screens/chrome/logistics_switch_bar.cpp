/*
 * Fills a drop-down with the companies the session may switch to, or hides itself when it may not
 * switch. A choice that differs from the session's company becomes a session scoped to it, which
 * is first stored and then sent out through switched().
 */
#include "logistics_switch_bar.h"

#include "core/company/logistics_companies.h"
#include "core/l10n/s.h"
#include "core/session/session_keeper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

LogisticsSwitchBar::LogisticsSwitchBar(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_sessionKeeper(services.sessionKeeper)
    , m_companies(new QComboBox(this))
{
    setObjectName(u"logisticsSwitchBar"_s);
    const LogisticsCompanies verified(services.endpoint);
    // The drop-down stays empty here and gets no layout, but companies() is still not null.
    if (!verified.canSwitch(m_session)) {
        // Hidden explicitly, so that showing the screen around it does not show it.
        hide();
        return;
    }
    const QString current = m_session.companyId().toLower();
    for (const QString &company : verified.switchableFor(m_session)) {
        QString text = company.toUpper();
        if (company == m_session.homeCompanyId())
            text += u" ("_s + S::u(u"домашня"_s) + u')';
        m_companies->addItem(text, company);
    }
    // findData() gives -1 when the current company is not listed; the first entry is then
    // selected.
    m_companies->setCurrentIndex(std::max(0, m_companies->findData(current)));
    // activated comes only from the user, so selecting the entry above does not count as a switch.
    // It also comes when the same entry is picked again, which choose() ignores.
    connect(m_companies, &QComboBox::activated, this, &LogisticsSwitchBar::choose);

    auto *icon = new QLabel(u"⇄"_s, this);
    icon->setStyleSheet(u"color: #FFB300; font-size: 18px;"_s);
    auto *caption = new QLabel(S::u(u"Активна логістика"_s), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->addWidget(icon);
    row->addWidget(caption);
    row->addWidget(m_companies, 1);
}

void LogisticsSwitchBar::choose(int index)
{
    const QString company = m_companies->itemData(index).toString();
    if (company == m_session.companyId().toLower())
        return;
    const AuthSession scoped = m_session.withContext({.companyId = company});
    m_sessionKeeper.storeContext(scoped);
    Q_EMIT switched(scoped);
}
