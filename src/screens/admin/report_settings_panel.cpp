/*
 * Shows and edits a company's report settings: contact fields, trip switches, test mode and one
 * card per event rule. The controller holds the data. Switches and cards send their changes to it
 * as they happen, and rulesChanged brings the result back through showRules(). Contact texts take
 * a separate path: takeFields() sends them on each edit, and showFields() writes them on
 * fieldsLoaded alone, so a rule change does not overwrite typing. Saving runs from the button,
 * which takes the fields once more first.
 */
#include "report_settings_panel.h"

#include "core/l10n/s.h"
#include "report_rule_card.h"
#include "settings_note.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pairs a caption with a bool member of Record, so the same code can build and update the switches
// of both the trip indicator and the trip count rules.
template<typename Record> struct RecordSwitch
{
    QString text;
    bool Record::*field;
};

const QList<RecordSwitch<TripIndicatorConfig>> tripIndicatorSwitches{
    {u"CMR"_s, &TripIndicatorConfig::includeCmr},
    {u"Фото"_s, &TripIndicatorConfig::includePhotos},
    {u"Старт завдання"_s, &TripIndicatorConfig::includeAssignmentTime},
    {u"IN/OUT точок"_s, &TripIndicatorConfig::includePointInOutTimes},
    {u"Вантаж/розвантаження"_s, &TripIndicatorConfig::includeLoadUnloadTimes},
};

// Gate-in completion and the first-trip rule are not offered: they keep what was loaded.
const QList<RecordSwitch<TripCountRules>> tripCountSwitches{
    {u"DROP+PICK = новий рейс"_s, &TripCountRules::countDropPickAsTripSplit},
    {u"Вантаж/розвантаження = новий рейс"_s, &TripCountRules::countLoadUnloadAsTripSplit},
    {u"Вантаж/розвантаження = контейнер"_s, &TripCountRules::countLoadUnloadAsContainer},
    {u"ВІДБУВ з наступної точки = кінець рейсу"_s, &TripCountRules::countGateOutAsTripBoundary},
    {u"Останній відкритий рейс зміни завжди рахується"_s, &TripCountRules::alwaysCountLastOpenTrip},
};

// Styled by name, so that its switches and labels keep their own look.
QWidget *darkCard(const QString &name, const QString &heading, const QString &note, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(name);
    // Has the widget paint the background given by its style sheet, including the rounded corners.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(u"#%1 { background: #1E1E1E; border-radius: 8px; }"_s.arg(name));
    auto *layout = new QVBoxLayout(card);
    auto *title = new QLabel(heading, card);
    title->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(title);
    layout->addWidget(settingsNote(note, card));
    return card;
}

// The switches of one record's fields; each toggle passes the record with that field changed.
template<typename Record>
void addRecordSwitches(QWidget *card, const QList<RecordSwitch<Record>> &switches,
                       QList<std::pair<QCheckBox *, bool Record::*>> &shown,
                       const std::function<Record()> &current,
                       const std::function<void(Record)> &changed)
{
    // The switches are created unchecked, and showRules() gives them their values later through
    // the list in shown. Until then their state says nothing about the record.
    for (const RecordSwitch<Record> &item : switches) {
        auto *toggle = new QCheckBox(S::u(item.text), card);
        QObject::connect(toggle, &QCheckBox::toggled, card, [item, current, changed](bool on) {
            // Asks for the record at the moment of the click. A copy taken when the switch was
            // built would undo later changes to the other fields: after CMR is turned on, turning
            // on photos must pass a record with both set.
            Record record = current();
            record.*item.field = on;
            changed(record);
        });
        card->layout()->addWidget(toggle);
        // Remembers the switch with its field, so showRules() can set each one without knowing
        // which caption it has.
        shown.append({toggle, item.field});
    }
}

} // namespace

ReportSettingsPanel::ReportSettingsPanel(ReportSettingsController::Services services,
                                         QString companyId, AuthSession session, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::make_unique<ReportSettingsController>(services, std::move(companyId),
                                                              std::move(session)))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(u"reportSettingsPanel"_s);
    auto *spinner = new QProgressBar(this);
    spinner->setRange(0, 0);
    m_stack->addWidget(spinner);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // Building the form needs m_controller to exist, because the section handlers are bound to it.
    // It also creates the labels, switches and card list that showRules() fills below.
    scroll->setWidget(buildForm());
    m_stack->addWidget(scroll);

    ReportSettingsController &controller = *m_controller;
    // Page 0 is the busy bar and page 1 the scrolled form, in the order they were added above.
    connect(&controller, &ReportSettingsController::loadingChanged, this,
            [this](bool loading) { m_stack->setCurrentIndex(loading ? 0 : 1); });
    connect(&controller, &ReportSettingsController::rulesChanged, this,
            &ReportSettingsPanel::showRules);
    connect(&controller, &ReportSettingsController::fieldsLoaded, this,
            &ReportSettingsPanel::showFields);
    connect(&controller, &ReportSettingsController::savingChanged, this,
            &ReportSettingsPanel::showSaving);
    // Fills the form from the rules the controller starts with. The connections are in place
    // before load(), so a signal sent while it runs already reaches the panel.
    showRules();
    controller.load();
}

ReportSettingsPanel::~ReportSettingsPanel() = default;

QWidget *ReportSettingsPanel::buildForm()
{
    auto *form = new QWidget(this);
    auto *layout = new QVBoxLayout(form);
    auto *heading = new QLabel(S::u(u"📊 Звітність"_s), form);
    heading->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    layout->addWidget(heading);
    // Created empty, like the stamp below; showRules() writes the text, because it contains a
    // count that changes with the rules.
    m_explanation = settingsNote({}, form);
    layout->addWidget(m_explanation);
    m_stamp = settingsNote({}, form);
    layout->addWidget(m_stamp);
    layout->addWidget(tripIndicatorSection());
    layout->addSpacing(12);
    layout->addWidget(tripCountSection());
    layout->addSpacing(12);
    // Also registers the two test fields and creates the test switch. takeFields() reads these
    // together with the fields added below, so none of them may be left out of the form.
    layout->addWidget(testModeSection());

    const bool phone = true;
    addField(layout, u"ownerWhatsApp"_s, S::u(u"WhatsApp власника"_s), phone);
    addField(layout, u"plannerWhatsApp"_s, S::u(u"WhatsApp планера"_s), phone);
    addField(layout, u"ownerEmail"_s, S::u(u"Email власника"_s));
    addField(layout, u"plannerEmail"_s, S::u(u"Email планера"_s));
    addField(layout, u"groupLink"_s, S::u(u"WhatsApp група (invite link, опційно)"_s));
    addField(layout, u"groupName"_s, S::u(u"Назва групи (опційно)"_s));
    layout->addWidget(settingsNote(
        u"Так — звіти можна на групу.\n"
        u"Посилання: відкрий групу в WhatsApp → Інфо групи (назва зверху) → «Запросити через "
        u"посилання» / Invite via link → Скопіювати.\n"
        u"Потрібно бути адміном групи. Якщо пункту немає — лиши поле порожнім: перший звіт "
        u"відкриє WhatsApp → обери групу з чатів → Надіслати.\n"
        u"Встав сюди: https://chat.whatsapp.com/…"_s,
        form));

    auto *caption = new QLabel(S::u(u"📨 Звіти за подіями"_s), form);
    caption->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(caption);
    // Starts empty and holds the place between the caption and the save button, where showRules()
    // adds the cards. It has to be added to the form's layout before then, as its parentWidget()
    // becomes the parent of the cards.
    m_cardList = new QVBoxLayout;
    layout->addLayout(m_cardList);

    m_save = new QPushButton(S::u(u"💾 Зберегти"_s), form);
    m_save->setObjectName(u"saveReportSettings"_s);
    m_save->setMinimumHeight(48);
    m_save->setStyleSheet(u"background: #2E7D32; color: white; font-weight: bold;"_s);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Hands over the texts as they stand before saving, so that the save does not rely on an
        // earlier edit having passed them on.
        takeFields();
        m_controller->save();
    });
    layout->addWidget(m_save);
    layout->addStretch();
    return form;
}

QLineEdit *ReportSettingsPanel::addField(QVBoxLayout *layout, const QString &name,
                                         const QString &label, bool phone)
{
    // The layout must already be installed on a widget, since that widget becomes the field's
    // parent; both callers pass such a layout.
    auto *field = new QLineEdit(layout->parentWidget());
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    if (phone)
        field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Reacts to typing and not to setText(), which is why showFields() can fill the fields without
    // calling back into takeFields().
    connect(field, &QLineEdit::textEdited, this, &ReportSettingsPanel::takeFields);
    layout->addWidget(field);
    layout->addSpacing(8);
    // The name is the key by which showFields(), takeFields() and field() find the widget, so it
    // must be unique and spelled the same in all of them.
    m_fields.insert(name, field);
    return field;
}

QLineEdit *ReportSettingsPanel::field(const QString &name) const
{
    // Gives null for a name that was not added with addField(), so a caller with a variable name
    // has to check.
    return m_fields.value(name);
}

QWidget *ReportSettingsPanel::tripIndicatorSection()
{
    QWidget *card
        = darkCard(u"tripIndicator"_s, S::u(u"🧾 Індикатор рейсу"_s),
                   S::u(u"Що збираємо в рейсі (не плутати зі звітами в чат/WA)."_s), this);
    ReportSettingsController &controller = *m_controller;
    addRecordSwitches<TripIndicatorConfig>(
        card, tripIndicatorSwitches, m_indicatorSwitches,
        [&controller] { return controller.rules().tripIndicator; },
        [&controller](TripIndicatorConfig indicator) { controller.setTripIndicator(indicator); });
    return card;
}

QWidget *ReportSettingsPanel::tripCountSection()
{
    QWidget *card = darkCard(
        u"tripCount"_s, S::u(u"🚛 Що рахувати рейсом / контейнером"_s),
        S::u(u"За замовчуванням — загальний алгоритм платформи. Хто останній зберіг (планер / "
             u"водій / власник) — так і працює."_s),
        this);
    // Holds who last changed the counting rules, apart from the stamp for the whole settings;
    // showRules() fills it and hides it when there is no one to name.
    m_countStamp = settingsNote({}, card);
    card->layout()->addWidget(m_countStamp);
    ReportSettingsController &controller = *m_controller;
    addRecordSwitches<TripCountRules>(
        card, tripCountSwitches, m_countSwitches,
        [&controller] { return controller.rules().tripCountRules; },
        [&controller](TripCountRules rules) { controller.setTripCountRules(rules); });
    return card;
}

QWidget *ReportSettingsPanel::testModeSection()
{
    auto *box = new QWidget(this);
    box->setObjectName(u"testMode"_s);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(u"#testMode { background: rgba(255, 152, 0, 0.12); "
                       u"border: 1px solid #FF9800; border-radius: 8px; }"_s);
    auto *layout = new QVBoxLayout(box);
    m_testMode = new QCheckBox(S::u(u"🧪 Тестовий режим"_s), box);
    m_testMode->setObjectName(u"testModeSwitch"_s);
    layout->addWidget(m_testMode);
    layout->addWidget(settingsNote(S::u(u"Зовнішні канали → лише ваш WA/email"_s), box));
    m_testFields = new QWidget(box);
    auto *fields = new QVBoxLayout(m_testFields);
    fields->setContentsMargins(0, 0, 0, 0);
    const bool phone = true;
    addField(fields, u"testWhatsApp"_s, S::u(u"Ваш тестовий WhatsApp"_s), phone);
    addField(fields, u"testEmail"_s, S::u(u"Ваш тестовий Email"_s));
    // Matches the switch, which starts off; a later toggle or showFields() changes both together.
    m_testFields->setVisible(false);
    layout->addWidget(m_testFields);
    // Answers a user's toggle: the test fields appear or hide and the new flag goes to the
    // controller along with the texts. showFields() blocks this signal and so sets the visibility
    // itself.
    connect(m_testMode, &QCheckBox::toggled, this, [this](bool on) {
        m_testFields->setVisible(on);
        takeFields();
    });
    return box;
}

// Brings the form in line with the controller's rules, at construction and on each rulesChanged.
// It may run in the middle of a user's edit, so it changes the existing switches and cards in
// place and leaves the contact fields alone.
void ReportSettingsPanel::showRules()
{
    const ReportRulesConfig &rules = m_controller->rules();
    m_explanation->setText(
        S::u(u"Звіт (чат / WhatsApp / PDF) окремо від індикатора рейсу (CMR + фото + часи).\n"
             u"Події воріт / контейнера / шасі — увімкни тут, якщо треба.\n"
             u"Хто останній зберіг — так і працює для компанії.\n"
             u"Активних маршрутів: "_s)
        + QString::number(ReportSettingsRules::activeRouteCount(rules)));
    const QString stamp
        = ReportSettingsRules::stampLabel(rules.updatedByLabel, rules.updatedByPhone);
    m_stamp->setText(S::u(u"Останній налаштував"_s) + u": "_s + stamp);
    // With an empty stamp the label would show just its caption and a colon, so it is hidden.
    m_stamp->setVisible(!stamp.isEmpty());
    const TripCountRules &count = rules.tripCountRules;
    const QString countStamp
        = ReportSettingsRules::stampLabel(count.updatedByLabel, count.updatedByPhone);
    m_countStamp->setText(S::u(u"Останній"_s) + u": "_s + countStamp);
    m_countStamp->setVisible(!countStamp.isEmpty());
    for (const auto &[toggle, field] : std::as_const(m_indicatorSwitches)) {
        // Without the blocker, setChecked() would run the toggle handler and send the record back
        // to the controller as a user's change while the other switches are still being updated.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(rules.tripIndicator.*field);
    }
    for (const auto &[toggle, field] : std::as_const(m_countSwitches)) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(count.*field);
    }

    ReportSettingsController &controller = *m_controller;
    for (const ReportRule &rule : rules.rules) {
        // Cards are found by event, and value() gives null when there is none yet. Reusing a card
        // keeps it open or closed and lets typing in it go on; a new one would lose both.
        if (ReportRuleCard *shown = m_cards.value(rule.event)) {
            shown->show(rule);
            continue;
        }
        auto *card = new ReportRuleCard(
            rule, [this] { return m_fields.value(u"groupLink"_s)->text(); },
            m_cardList->parentWidget());
        // Copied because the handlers outlive the loop, while rule refers to an element of the
        // controller's list.
        const ReportEventId event = rule.event;
        connect(card, &ReportRuleCard::enabledToggled, this,
                [&controller, event](bool on) { controller.setRuleEnabled(event, on); });
        connect(card, &ReportRuleCard::routeAdded, this,
                [&controller, event] { controller.addRoute(event); });
        connect(card, &ReportRuleCard::routeRemoved, this,
                [&controller, event](int index) { controller.removeRoute(event, index); });
        // The index counts routes within this event's rule, so event and index together name the
        // route. What the controller then reports through rulesChanged reaches the card by its
        // show().
        connect(card, &ReportRuleCard::routeChanged, this,
                [&controller, event](int index, const ReportDeliveryRoute &route) {
                    controller.patchRoute(event, index, route);
                });
        m_cardList->addWidget(card);
        m_cards.insert(event, card);
    }
}

void ReportSettingsPanel::showFields()
{
    const ReportContactFields &fields = m_controller->fields();
    const QList<std::pair<QString, QString>> texts{
        {u"ownerWhatsApp"_s, fields.ownerWhatsApp}, {u"plannerWhatsApp"_s, fields.plannerWhatsApp},
        {u"ownerEmail"_s, fields.ownerEmail},       {u"plannerEmail"_s, fields.plannerEmail},
        {u"groupLink"_s, fields.groupLink},         {u"groupName"_s, fields.groupName},
        {u"testWhatsApp"_s, fields.testWhatsApp},   {u"testEmail"_s, fields.testEmail},
    };
    // setText() does not emit textEdited, so takeFields() does not run halfway through, when the
    // first texts are new and the rest are still old. Each name listed here must have been added
    // with addField(), as the lookup result is used without a check.
    for (const auto &[name, text] : texts)
        m_fields.value(name)->setText(text);
    // An unblocked change of the switch would call takeFields() and pass the values just loaded
    // back as an edit.
    const QSignalBlocker blocker(m_testMode);
    m_testMode->setChecked(fields.testMode);
    // The blocked signal would have done this, so the test fields are shown or hidden here by
    // hand.
    m_testFields->setVisible(fields.testMode);
}

// Gathers all eight texts and the test flag on every call, whichever one changed, so the
// controller receives the form as a whole. Texts of hidden test fields are included, so switching
// test mode off does not empty them.
void ReportSettingsPanel::takeFields()
{
    const auto text = [this](const QString &name) { return m_fields.value(name)->text(); };
    m_controller->setFields({
        .ownerWhatsApp = text(u"ownerWhatsApp"_s),
        .plannerWhatsApp = text(u"plannerWhatsApp"_s),
        .ownerEmail = text(u"ownerEmail"_s),
        .plannerEmail = text(u"plannerEmail"_s),
        .groupLink = text(u"groupLink"_s),
        .groupName = text(u"groupName"_s),
        .testMode = m_testMode->isChecked(),
        .testWhatsApp = text(u"testWhatsApp"_s),
        .testEmail = text(u"testEmail"_s),
    });
}

void ReportSettingsPanel::showSaving(bool saving)
{
    // The button stays disabled until the controller reports the end of the save, so a second
    // click cannot start another one meanwhile; the caption changes with it.
    m_save->setEnabled(!saving);
    m_save->setText(saving ? S::u(u"Збереження…"_s) : S::u(u"💾 Зберегти"_s));
}
