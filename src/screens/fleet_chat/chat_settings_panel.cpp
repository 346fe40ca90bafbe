/*
 * Edits a company's group chat settings over a controller that holds them. A loading page shows
 * until they are read, then a form. The switch and the phones go to the controller as they change,
 * the name only with the save button. Each changed signal redraws the form from the controller's
 * config, and saved brings a notice of the outcome.
 */
#include "chat_settings_panel.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChatSettingsPanel::ChatSettingsPanel(const QString &companyId, Services services, QWidget *parent)
    : QWidget(parent)
    , m_notices(services.notices)
    , m_controller(new ChatSettingsController(companyId, services.settings, this))
    , m_pages(new QStackedLayout(this))
    , m_enabled(new QCheckBox(S::u(u"Груповий чат увімкнено"_s)))
    , m_name(new QLineEdit)
    , m_chips(new QWidget)
    , m_chipRow(new QHBoxLayout(m_chips))
    , m_phone(new QLineEdit)
    , m_save(new QPushButton)
{
    setObjectName(u"chatSettings"_s);
    auto *spinner = new QLabel(S::u(u"Завантаження…"_s));
    spinner->setAlignment(Qt::AlignCenter);
    // The order of the pages matters: showState() takes index 0 for loading and 1 for the form.
    // The first page added is also the current one at the start.
    m_pages->addWidget(spinner);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    auto *heading = new QLabel(S::u(u"💬 Груповий чат"_s), form);
    heading->setStyleSheet(u"font-size: 16px; font-weight: bold;"_s);
    auto *explanation = new QLabel(
        u"Один робочий чат на компанію. Планерів може бути декілька — додайте їх телефони.\n"_s
            + S::u(u"Користувачі з роллю «планер» бачать вкладку 💬 Чат."_s),
        form);
    explanation->setWordWrap(true);
    m_enabled->setObjectName(u"chatEnabled"_s);
    connect(m_enabled, &QCheckBox::toggled, m_controller, &ChatSettingsController::setGroupEnabled);
    m_name->setObjectName(u"chatName"_s);
    m_name->setPlaceholderText(S::u(u"Назва чату"_s));
    m_chips->setObjectName(u"plannerChips"_s);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_phone->setObjectName(u"plannerPhone"_s);
    m_phone->setPlaceholderText(u"316..."_s);
    auto *add = new QPushButton(u"+"_s, form);
    add->setObjectName(u"plannerAdd"_s);
    add->setStyleSheet(u"background: #2E7D32; color: white;"_s);
    connect(add, &QPushButton::clicked, this, &ChatSettingsPanel::addPlanner);
    connect(m_phone, &QLineEdit::returnPressed, this, &ChatSettingsPanel::addPlanner);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(m_phone, 1);
    phoneRow->addWidget(add);
    m_save->setObjectName(u"chatSave"_s);
    connect(m_save, &QPushButton::clicked, this, [this] { m_controller->save(m_name->text()); });

    // Several of these widgets were created without a parent; adding them to the form's layout
    // gives them to the form.
    column->addWidget(heading);
    column->addWidget(explanation);
    column->addWidget(m_enabled);
    column->addWidget(new QLabel(S::u(u"Назва чату"_s), form));
    column->addWidget(m_name);
    column->addWidget(new QLabel(S::u(u"Планери (телефони)"_s), form));
    column->addWidget(m_chips);
    column->addLayout(phoneRow);
    column->addWidget(m_save);
    column->addStretch(1);
    m_pages->addWidget(form);

    // Connected before load(), so that nothing it signals is missed. The direct showState() draws
    // the first state even if no signal has come yet.
    connect(m_controller, &ChatSettingsController::changed, this, &ChatSettingsPanel::showState);
    connect(m_controller, &ChatSettingsController::saved, this, &ChatSettingsPanel::tell);
    m_controller->load();
    showState();
}

void ChatSettingsPanel::showState()
{
    const bool wasLoading = m_pages->currentIndex() == 0;
    m_pages->setCurrentIndex(m_controller->loading() ? 0 : 1);
    // The name is copied from the config only on the step from the loading page to the form. Later
    // redraws, after a phone is added for example, would otherwise overwrite a name still being
    // typed and not yet saved.
    if (wasLoading && !m_controller->loading())
        m_name->setText(m_controller->config().threadLabel);
    // setChecked() would emit toggled and send the value back to the controller as if the user had
    // switched it. The blocker holds until the function ends.
    const QSignalBlocker quiet(m_enabled);
    m_enabled->setChecked(m_controller->config().groupEnabled);
    m_save->setEnabled(!m_controller->saving());
    m_save->setText(m_controller->saving() ? S::u(u"Збереження…"_s) : S::u(u"💾 Зберегти чат"_s));
    showPlanners();
}

void ChatSettingsPanel::showPlanners()
{
    while (QLayoutItem *item = m_chipRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &phone : m_controller->config().plannerPhones) {
        auto *chip = new QToolButton(m_chips);
        chip->setObjectName(u"plannerChip"_s);
        // The plus is added for display only; removePlanner() gets the phone as the config has it.
        chip->setText(u"+"_s + phone + u"  ✕"_s);
        chip->setToolTip(S::u(u"Прибрати"_s));
        connect(chip, &QToolButton::clicked, m_controller,
                [settings = m_controller, phone] { settings->removePlanner(phone); });
        m_chipRow->addWidget(chip);
    }
    // Keeps the chips to the left. The clearing loop above takes this stretch away too, so it is
    // added again each time.
    m_chipRow->addStretch(1);
}

// The controller decides whether the phone is accepted; a refused one stays in the field, where it
// can be corrected.
void ChatSettingsPanel::addPlanner()
{
    if (m_controller->addPlanner(m_phone->text()))
        m_phone->clear();
}

// A save that did not fully succeed is a warning and not a failure. The wording for settings that
// were not read comes from the store itself.
void ChatSettingsPanel::tell(CompanySettingsStore::SaveOutcome outcome)
{
    using Outcome = CompanySettingsStore::SaveOutcome;
    switch (outcome) {
    case Outcome::saved:
        m_notices.post(S::u(u"✅ Налаштування чату збережено"_s), NoticeTone::success);
        return;
    case Outcome::notSaved:
        m_notices.post(
            S::u(
                u"⚠️ Локально збережено — виконайте SQL 024 у Supabase"_s),
            NoticeTone::warning);
        return;
    case Outcome::notRead:
        m_notices.post(CompanySettingsStore::notReadNotice(), NoticeTone::warning);
        return;
    }
}
