/*
 * Shows a busy bar while the company's messenger choice loads, then a form whose picker hands each
 * tap to the controller. The controller holds the choice: a tap goes to choose(), and the picker
 * is then set from selected() or from selectedChanged, both through showSelected(). loadingChanged
 * flips between the two stack pages and savingChanged shows or hides the thin bar. Loading starts
 * last, once these connections exist.
 */
#include "messenger_settings_panel.h"

#include "core/l10n/s.h"
#include "screens/widgets/messenger_picker_row.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MessengerSettingsPanel::MessengerSettingsPanel(MessengerSettingsController::Services services,
                                               QString companyId, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_unique<MessengerSettingsController>(services, std::move(companyId)))
    , m_stack(new QStackedLayout(this))
    , m_picker(new MessengerPickerRow(MessengerChannel::signal))
    , m_savingBar(new QProgressBar)
{
    setObjectName(u"messengerSettingsPanel"_s);
    auto *spinner = new QProgressBar(this);
    // A 0 to 0 range makes the bar a busy indicator without a percentage. Added first, it becomes
    // page 0, the one loadingChanged(true) selects; content follows as page 1.
    spinner->setRange(0, 0);
    m_stack->addWidget(spinner);

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    auto *heading = new QLabel(S::u(u"Канал для водій ↔ planning"_s), content);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    layout->addWidget(heading);
    layout->addWidget(
        new QLabel(u"Signal — перший, найбезпечніший. Решта — своя сильна сторона."_s, content));
    auto *primary = new QLabel(S::u(u"Основний канал — 💬 чат Trabbet. Тут — зовнішній дубль "
                                    u"(Admin → Звітність → «Дубль» або «Зовнішній»)."_s),
                               content);
    primary->setWordWrap(true);
    layout->addWidget(primary);
    layout->addWidget(m_picker);
    m_savingBar->setRange(0, 0);
    m_savingBar->setMaximumHeight(3);
    m_savingBar->setTextVisible(false);
    m_savingBar->setStyleSheet(u"QProgressBar::chunk { background: #FFB300; }"_s);
    // The bar was created without a parent, and addWidget() below moves it into content; from then
    // on savingChanged decides whether it is seen.
    m_savingBar->setVisible(false);
    layout->addWidget(m_savingBar);
    layout->addStretch();
    m_stack->addWidget(content);

    MessengerSettingsController &controller = *m_controller;
    // A tap the controller ignores (while a save runs) leaves the stored choice shown.
    connect(m_picker, &MessengerPickerRow::picked, this, [this](MessengerChannel channel) {
        m_controller->choose(channel);
        showSelected(m_controller->selected());
    });
    connect(&controller, &MessengerSettingsController::selectedChanged, this,
            &MessengerSettingsPanel::showSelected);
    connect(&controller, &MessengerSettingsController::loadingChanged, this,
            [this](bool loading) { m_stack->setCurrentIndex(loading ? 0 : 1); });
    connect(&controller, &MessengerSettingsController::savingChanged, m_savingBar,
            &QProgressBar::setVisible);
    // Must stay after the connects, or a signal sent during load() would be missed and the page
    // would not follow.
    controller.load();
}

MessengerSettingsPanel::~MessengerSettingsPanel() = default;

void MessengerSettingsPanel::showSelected(MessengerChannel channel)
{
    m_picker->setSelected(channel);
}
