/*
 * Shows the pending update as a strip with the two versions and an install button. The strip reads
 * the offer from the update service when it is built and again at each change signal, and hides
 * itself while there is none. It installs nothing itself: a click only goes out as a signal.
 */
#include "update_banner.h"

#include "core/l10n/s.h"
#include "core/update/update_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

UpdateBanner::UpdateBanner(UpdateService &updates, QWidget *parent)
    : QWidget(parent)
    , m_updates(updates)
    , m_text(new QLabel(this))
    , m_install(new QPushButton(this))
{
    setObjectName(u"updateBanner"_s);
    // A QWidget subclass does not paint a stylesheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#updateBanner { background: #C62828; } QLabel { color: white; }"_s);
    m_install->setStyleSheet(
        u"background: white; color: #C62828; border: none; font-weight: bold;"_s);
    auto *icon = new QLabel(u"⟳"_s, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(icon);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_install);
    connect(m_install, &QPushButton::clicked, this, &UpdateBanner::installRequested);
    connect(&m_updates, &UpdateService::windowsUpdateOfferChanged, this, &UpdateBanner::showOffer);
    // The signal tells only of later changes, so an offer that is already there is picked up here.
    showOffer();
}

QString UpdateBanner::shownText() const
{
    // Asks about the strip's own hidden state, so the answer holds even while the window is not
    // shown. The label keeps the last offer's text when hidden, hence the empty string.
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

void UpdateBanner::showOffer()
{
    const std::optional<WindowsUpdateOffer> &offer = m_updates.windowsUpdateOffer();
    setVisible(offer.has_value());
    if (!offer)
        return;
    m_text->setText(S::u(u"Оновлення"_s) + u": "_s + offer->installedLabel + u" → "_s
                    + offer->requiredVersion);
    m_install->setText(u"⬇ "_s + S::u(u"Встановити"_s));
}
