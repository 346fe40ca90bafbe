/*
 * Drives the report settings panel, and in one test the messenger settings panel, with clicks and
 * keys over an in-memory store of company profiles. A test changes widgets, then checks the
 * controller's rules or the profile that reached the store, along with the notices posted on the
 * way. Most tests open a PanelWindow, which ties store, harness, notice spy and panel together.
 * Cards rebuild their route boxes after a change, so box and drop-down pointers go stale and the
 * helpers look them up again by object name.
 */
#include "core/app/reporting_controller_services.h"
#include "core/platform/notices.h"
#include "memory_company_profiles.h"
#include "screen_harness.h"
#include "screens/admin/messenger_settings_panel.h"
#include "screens/admin/report_rule_card.h"
#include "screens/admin/report_settings_panel.h"
#include "screens/theme/wheel_needs_focus.h"
#include "screens/widgets/messenger_picker_row.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

const QString panelCompany = u"acme"_s;

// Sets no report rules, so the panel starts from the defaults. The legal name and the disabled
// group chat are there for the tests to find unchanged after a save that never touches them.
CompanyProfile acmeProfile()
{
    CompanyProfile profile;
    profile.companyId = panelCompany;
    profile.legalName = u"Acme Haulage"_s;
    profile.ownerEmail = u"owner@acme.test"_s;
    profile.chatConfigJson = ChatConfig().copyWith({.groupEnabled = false}).toJsonString();
    return profile;
}

// Clicks a button once the layout has given it its place: a rebuilt route box has no size
// until the layout runs. A switch is clicked on its box, which its text may not reach across.
void click(QAbstractButton *button)
{
    QVERIFY(button);
    QTRY_VERIFY(!button->size().isEmpty());
    const bool isSwitch = qobject_cast<QCheckBox *>(button) != nullptr;
    const QPoint at = isSwitch ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// A shown panel over an in-memory company profile, signed in as a planner.
struct PanelWindow
{
    // Members are initialised in the order they are declared, and that order matters: the harness
    // takes the filled store, and the spy needs the harness's notices. The store is shared, so a
    // test can change it or read its saves while the panel uses it.
    std::shared_ptr<MemoryCompanyProfiles> backend = [] {
        auto profiles = std::make_shared<MemoryCompanyProfiles>();
        profiles->stored = acmeProfile();
        return profiles;
    }();
    ScreenHarness harness{TestRoot{.dataSender = backend}};
    QSignalSpy notices{&harness.root().notices(), &Notices::posted};
    ReportSettingsPanel *panel = nullptr;

    // Returns false if the panel can't be shown or is still loading right after it is shown; there
    // is no waiting for the load here. The raw pointer is taken before the harness gets ownership
    // of the panel.
    bool open()
    {
        auto shown = std::make_unique<ReportSettingsPanel>(
            ControllerServices::reportSettings(harness.root()), panelCompany,
            AuthSession(u"31655500011"_s, panelCompany, u"Olena"_s, {u"planner"_s}));
        panel = shown.get();
        return harness.show(std::move(shown)) && !panel->controller().isLoading();
    }

    [[nodiscard]] ReportRuleCard *card(ReportEventId event) const { return panel->card(event); }

    // Waits for the whole save, failed or not: savingChanged is expected twice, once when saving
    // starts and once when it ends. The spy is made before the click so that the first signal
    // isn't missed.
    void save()
    {
        QSignalSpy saving(&panel->controller(), &ReportSettingsController::savingChanged);
        click(panel->saveButton());
        QTRY_COMPARE(saving.count(), 2);
    }

    // The text is the first argument of the latest posted notice; with none posted the result is
    // empty.
    [[nodiscard]] QString lastNotice() const
    {
        return notices.isEmpty() ? QString() : notices.last().first().toString();
    }
};

// Matches the whole caption and gives null if there is no such switch. Several routes can carry
// the same caption, so pass one route's box as the parent to reach that route's switch.
QCheckBox *switchNamed(QWidget *parent, const QString &text)
{
    for (QCheckBox *box : parent->findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Picks an item by its data, here an enum value as int, and not by its position. Setting the index
// from code doesn't make Qt emit activated, which stands for a choice by the user, so it is
// emitted by hand. The card may rebuild in answer, so look the box up again before the next use.
void choose(QComboBox *combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
    Q_EMIT combo->activated(combo->currentIndex());
}

// The route boxes of a card, in order (the card rebuilds them after each change).
QList<QWidget *> routeBoxes(const ReportRuleCard *card)
{
    // Counts up from route-0 and stops at the first number not found: with route-0 and route-1
    // present the list has two boxes. A disabled rule shows no boxes and gives an empty list.
    QList<QWidget *> boxes;
    for (int i = 0;; ++i) {
        auto *box = card->body()->findChild<QWidget *>(u"route-%1"_s.arg(i));
        if (!box)
            return boxes;
        boxes.append(box);
    }
}

} // namespace

class TestReportSettingsPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Covers one save from end to end: what is typed, what the store receives and what the panel
    // shows afterwards. Phones lose everything but digits on the way, so "+31 6-12 34" is stored
    // as "3161234".
    void savingWritesStampedRulesAndDigitsOnlyPhones()
    {
        PanelWindow window;
        QVERIFY(window.open());
        QCOMPARE(window.panel->field(u"ownerEmail"_s)->text(), u"owner@acme.test"_s);
        // The default rules have four active routes; the test that adds a route counts on from
        // this number.
        QVERIFY(window.panel->explanation()->text().endsWith(u"Активних маршрутів: 4"_s));
        // No one has saved rules yet, so there is nobody to name; the line shows up after the save
        // below.
        QVERIFY(!window.panel->stampLine()->isVisible());
        QTest::keyClicks(window.panel->field(u"ownerWhatsApp"_s), u"+31 6-12 34"_s);
        QTest::keyClicks(window.panel->field(u"plannerWhatsApp"_s), u"+48 (600) 700"_s);
        QCheckBox *dropPick = switchNamed(window.panel, u"DROP+PICK = новий рейс"_s);
        QVERIFY(dropPick && !dropPick->isChecked());
        click(dropPick);

        window.save();

        QCOMPARE(window.backend->saves.size(), 1);
        const CompanyProfile saved = window.backend->saves.first();
        QCOMPARE(saved.ownerWhatsApp, u"3161234"_s);
        QCOMPARE(saved.plannerWhatsApp, u"48600700"_s);
        // Neither value is edited in this test, so both must come through the save as they were
        // stored.
        QCOMPARE(saved.legalName, u"Acme Haulage"_s);
        QVERIFY(!saved.chatConfig().groupEnabled);
        const QJsonObject envelope
            = QJsonDocument::fromJson(saved.reportRulesJson.toUtf8()).object();
        QCOMPARE(envelope.value(u"v"_s).toInt(), 3);
        QCOMPARE(envelope.value(u"updatedByLabel"_s).toString(), u"Olena"_s);
        QCOMPARE(envelope.value(u"updatedByPhone"_s).toString(), u"31655500011"_s);
        // Read from the harness's clock after the save, so the match to the millisecond relies on
        // that clock standing still in between.
        const QString savedAt = window.harness.clock().now().toUTC().toString(Qt::ISODateWithMs);
        QCOMPARE(envelope.value(u"updatedAtIso"_s).toString(), savedAt);
        // The trip count rules carry a stamp of their own beside the envelope's, and the panel
        // shows the two on separate lines.
        QVERIFY(saved.reportRules().tripCountRules.countDropPickAsTripSplit);
        QCOMPARE(saved.reportRules().tripCountRules.updatedByLabel, u"Olena"_s);
        QCOMPARE(window.lastNotice(), u"✅ Збережено"_s);
        QVERIFY(window.panel->saveButton()->isEnabled());
        QVERIFY(window.panel->stampLine()->isVisible());
        QCOMPARE(window.panel->stampLine()->text(), u"Останній налаштував: Olena"_s);
        QCOMPARE(window.panel->countStampLine()->text(), u"Останній: Olena"_s);
    }

    // Saving reads the stored profile again before writing. If that read fails nothing is written,
    // because a write would put fields the panel doesn't hold at risk. The typed text stays and
    // the button is enabled again, so the user can retry.
    void failedProfileReadBlocksTheSaveWithTheNotice()
    {
        PanelWindow window;
        QVERIFY(window.open());
        // Set after opening, so the first load succeeds and the read made by the save is the one
        // that fails.
        window.backend->readFails = true;
        QTest::keyClicks(window.panel->field(u"ownerEmail"_s), u"x"_s);

        window.save();

        QVERIFY(window.backend->saves.isEmpty());
        QCOMPARE(window.backend->stored, std::optional(acmeProfile()));
        QCOMPARE(window.lastNotice(), CompanySettingsStore::notReadNotice());
        QCOMPARE(window.panel->field(u"ownerEmail"_s)->text(), u"owner@acme.testx"_s);
        QVERIFY(window.panel->saveButton()->isEnabled());
    }

    // Turning test mode off hides its fields without clearing them. The switch is clicked three
    // times and so ends up on, which is why the save answers with the test mode's notice.
    void testModeHidesItsFieldsButKeepsTheirText()
    {
        PanelWindow window;
        QVERIFY(window.open());
        QVERIFY(!window.panel->testFields()->isVisible());
        click(window.panel->testModeSwitch());
        QVERIFY(window.panel->testFields()->isVisible());
        QTest::keyClicks(window.panel->field(u"testWhatsApp"_s), u"+31 6 1"_s);
        click(window.panel->testModeSwitch());
        QVERIFY(!window.panel->testFields()->isVisible());
        click(window.panel->testModeSwitch());
        QCOMPARE(window.panel->field(u"testWhatsApp"_s)->text(), u"+31 6 1"_s);

        window.save();

        QCOMPARE(window.lastNotice(), u"✅ Збережено (тестовий режим)"_s);
    }

    // The rule starts disabled, without summary or add button. Enabling it brings up the routes it
    // already has, and the add button puts one more after them.
    void enablingARuleAndAddingARoute()
    {
        PanelWindow window;
        QVERIFY(window.open());
        ReportRuleCard *gateIn = window.card(ReportEventId::gateIn);
        QVERIFY(!gateIn->summary()->isVisible());
        QVERIFY(!gateIn->addButton());
        click(gateIn->enabledSwitch());
        QVERIFY(gateIn->addButton());
        // Counted after enabling, as a disabled rule shows no boxes.
        const int before = int(routeBoxes(gateIn).size());

        click(gateIn->addButton());

        QCOMPARE(routeBoxes(gateIn).size(), before + 1);
        QVERIFY(gateIn->summary()->isVisible());
        QVERIFY(gateIn->summary()->text().endsWith(u"Планер · 💬 Чат Trabbet · Відразу · text"_s));
        // Enabling makes the rule's own routes active too, so the total is the first four, plus
        // those, plus the added one: with one route before, 4 + 1 + 1 = 6.
        QVERIFY(window.panel->explanation()->text().endsWith(
            u"Активних маршрутів: %1"_s.arg(4 + before + 1)));

        // Disabling hides routes and summary; they come back.
        click(gateIn->enabledSwitch());
        QVERIFY(!gateIn->summary()->isVisible());
        QVERIFY(routeBoxes(gateIn).isEmpty());
        click(gateIn->enabledSwitch());
        QCOMPARE(routeBoxes(gateIn).size(), before + 1);
    }

    // The wheel turned over a route's drop-downs while scrolling the panel leaves the route as
    // chosen: the program's wheel filter covers them.
    void theWheelLeavesARoutesDropDownsAsChosen()
    {
        WheelNeedsFocus::install(*qApp);
        PanelWindow window;
        QVERIFY(window.open());
        ReportRuleCard *dwell = window.card(ReportEventId::terminalDwell);
        // Watches the card for the whole loop, so a change reported by any of the five drop-downs
        // is caught even if the index looks the same.
        QSignalSpy changes(dwell, &ReportRuleCard::routeChanged);
        QWidget *route = routeBoxes(dwell).first();
        for (const QString &name :
             {u"recipient"_s, u"channel"_s, u"frequency"_s, u"language"_s, u"detail"_s}) {
            auto *combo = route->findChild<QComboBox *>(name);
            QVERIFY(combo);
            // The case tested is a drop-down without focus, as when the pointer merely passes over
            // it during a scroll.
            QVERIFY(!combo->hasFocus());
            const int chosen = combo->currentIndex();
            const QPointF inside(5, 5);
            // An angle of -120 is one notch down, which a combo box would by default take as a
            // step to the next item.
            QWheelEvent wheel(inside, combo->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent through the application so that event filters installed on it get to see the
            // wheel first; calling the widget's handler directly would pass them by.
            QApplication::sendEvent(combo, &wheel);
            QCOMPARE(combo->currentIndex(), chosen);
        }
        QCOMPARE(changes.count(), 0);
    }

    // A rule keeps at least one route: the last one's delete button is disabled, and adding a
    // second enables both.
    void deleteIsOfferedOnlyWithSeveralRoutes()
    {
        PanelWindow window;
        QVERIFY(window.open());
        ReportRuleCard *shiftEnd = window.card(ReportEventId::shiftEnd);
        // The boxes are fetched again on each turn, since a removal rebuilds them. With three
        // routes the first is removed twice and the loop ends at one.
        while (routeBoxes(shiftEnd).size() > 1)
            click(routeBoxes(shiftEnd).first()->findChild<QPushButton *>(u"removeRoute"_s));
        QVERIFY(
            !routeBoxes(shiftEnd).first()->findChild<QPushButton *>(u"removeRoute"_s)->isEnabled());
        click(shiftEnd->addButton());
        const QList<QWidget *> boxes = routeBoxes(shiftEnd);
        QCOMPARE(boxes.size(), 2);
        for (QWidget *box : boxes)
            QVERIFY(box->findChild<QPushButton *>(u"removeRoute"_s)->isEnabled());
        // Removes the added route, then checks the controller's rules and not just the boxes on
        // screen.
        click(boxes.at(1)->findChild<QPushButton *>(u"removeRoute"_s));
        QCOMPARE(window.panel->controller().rules().ruleFor(ReportEventId::shiftEnd).routes.size(),
                 1);
    }

    // Choosing a WhatsApp group as recipient also sets the channel to WhatsApp and the language to
    // English, though neither drop-down is touched. Moving on to a custom recipient leaves both as
    // they are.
    void choosingAGroupSwitchesChannelAndLanguage()
    {
        PanelWindow window;
        QVERIFY(window.open());
        QTest::keyClicks(window.panel->field(u"groupLink"_s), u"https://chat.whatsapp.com/panel"_s);
        ReportRuleCard *dwell = window.card(ReportEventId::terminalDwell);
        // Reads the route from the controller at each call, so a check sees the rules after the
        // latest change and not an earlier copy.
        const auto route = [&window] {
            return window.panel->controller()
                .rules()
                .ruleFor(ReportEventId::terminalDwell)
                .routes.first();
        };
        choose(routeBoxes(dwell).first()->findChild<QComboBox *>(u"recipient"_s),
               int(ReportRecipientId::whatsappGroup));
        QCOMPARE(route().channel, ReportChannelId::whatsapp);
        QCOMPARE(route().messageLang, ReportMessageLang::en);
        // The panel's link is shown but not stored until the field is edited.
        auto *link = dwell->body()->findChild<QLineEdit *>(u"groupLink"_s);
        QVERIFY(link);
        QCOMPARE(link->text(), u"https://chat.whatsapp.com/panel"_s);
        QCOMPARE(route().whatsappGroupLink, QString());
        // Typing in the name field is enough to store the link shown next to it: the route gets
        // "Fleet" as its label and the panel's link together.
        QTest::keyClicks(dwell->body()->findChild<QLineEdit *>(u"groupName"_s), u"Fleet"_s);
        QCOMPARE(route().customLabel, u"Fleet"_s);
        QCOMPARE(route().whatsappGroupLink, u"https://chat.whatsapp.com/panel"_s);

        choose(routeBoxes(dwell).first()->findChild<QComboBox *>(u"recipient"_s),
               int(ReportRecipientId::custom));
        QCOMPARE(route().channel, ReportChannelId::whatsapp);
        QCOMPARE(route().messageLang, ReportMessageLang::en);
        QTest::keyClicks(dwell->body()->findChild<QLineEdit *>(u"customPhone"_s), u"+31 6"_s);
        // A route's phone is kept as typed, plus sign and space included, unlike the panel's own
        // phone fields, which are saved as digits.
        QCOMPARE(route().customPhone, u"+31 6"_s);
    }

    // Every field of a route typed, every dropdown changed and every switch turned, in an order
    // that mixes them, keeps each value: a later change starts from the route as it is now.
    void everyFieldOfARouteIsKeptThroughTheSave()
    {
        PanelWindow window;
        QVERIFY(window.open());
        const ReportEventId event = ReportEventId::shiftEnd;
        ReportRuleCard *card = window.card(event);
        // The rule starts with one route, so two more make the three that this test sets up in
        // different ways.
        click(card->addButton());
        click(card->addButton());
        QCOMPARE(routeBoxes(card).size(), 3);
        // Finds the box anew at each call; one held across a change could already have been
        // replaced by the card.
        const auto box = [card](int index) { return routeBoxes(card).at(index); };
        const auto type = [&box](int index, const QString &name, const QString &text) {
            auto *field = box(index)->findChild<QLineEdit *>(name);
            QVERIFY2(field, qPrintable(name));
            // Clearing first makes the text replace what is there, so a field can be typed a
            // second time.
            field->clear();
            QTest::keyClicks(field, text);
        };
        // Flips a switch, whatever its state, so the value it ends with depends on the default it
        // started from.
        const auto turn = [&box](int index, const QString &text) {
            QCheckBox *toggle = switchNamed(box(index), text);
            QVERIFY2(toggle, qPrintable(text));
            click(toggle);
        };

        // The first route goes to another number or address: contacts typed first.
        choose(box(0)->findChild<QComboBox *>(u"recipient"_s), int(ReportRecipientId::custom));
        type(0, u"customLabel"_s, u"Dispatch"_s);
        type(0, u"customPhone"_s, u"+31 6 1234 5678"_s);
        // The leading space is deliberate: the saved address is expected to have it still, so a
        // route's contact isn't trimmed.
        type(0, u"customEmail"_s, u" desk@acme.test"_s);
        choose(box(0)->findChild<QComboBox *>(u"channel"_s), int(ReportChannelId::email));
        choose(box(0)->findChild<QComboBox *>(u"frequency"_s), int(ReportFrequency::endOfDay));
        choose(box(0)->findChild<QComboBox *>(u"language"_s), int(ReportMessageLang::pl));
        choose(box(0)->findChild<QComboBox *>(u"detail"_s), int(ReportDetailLevel::brief));
        // The thirteen content switches match the thirteen options listed in allTurned below. A
        // switch added to one has to be added to the other.
        const QStringList switches{u"Текст у WhatsApp / чат"_s,
                                   u"PDF (A4 таблиця)"_s,
                                   u"Таблиця CSV (Excel / Sheets)"_s,
                                   u"Таблиця рейсів (рядки A→B)"_s,
                                   u"Кількість рейсів"_s,
                                   u"Кількість контейнерів / вантажів"_s,
                                   u"Час роботи за період"_s,
                                   u"Час на терміналі (загальний)"_s,
                                   u"Час на терміналі (кожен заїзд)"_s,
                                   u"Кілометри за зміну"_s,
                                   u"Список заїздів >60 хв"_s,
                                   u"Назва логістики в звіті"_s,
                                   u"Транспортна компанія в звіті"_s};
        for (const QString &text : switches)
            turn(0, text);
        // A contact typed again after the switches.
        type(0, u"customLabel"_s, u"Dispatch night"_s);

        // The second goes to a WhatsApp group; the third to the owner with the owner switches.
        choose(box(1)->findChild<QComboBox *>(u"recipient"_s),
               int(ReportRecipientId::whatsappGroup));
        type(1, u"groupName"_s, u"Fleet NL"_s);
        type(1, u"groupLink"_s, u"https://chat.whatsapp.com/Fleet"_s);
        choose(box(1)->findChild<QComboBox *>(u"frequency"_s), int(ReportFrequency::endOfShift));
        turn(1, u"Кілометри за зміну"_s);
        choose(box(2)->findChild<QComboBox *>(u"recipient"_s), int(ReportRecipientId::owner));
        turn(2, u"Окремий звіт по кожній логістиці"_s);
        turn(2, u"Додатково: зведення по водію (усі логістики)"_s);
        choose(box(2)->findChild<QComboBox *>(u"language"_s), int(ReportMessageLang::nl));

        window.save();
        QCOMPARE(window.backend->saves.size(), 1);
        // Taken from the profile the store received, so the routes have gone through the saved
        // rules and aren't the panel's live state.
        const QList<ReportDeliveryRoute> saved
            = window.backend->saves.first().reportRules().ruleFor(event).routes;
        QCOMPARE(saved.size(), 3);

        // One flip per switch gives the opposite of its default: kilometres, PDF and CSV start off
        // and end on, the other ten start on and end off. The two owner switches aren't named, so
        // they keep their defaults.
        const ReportContentOptions allTurned = ReportContentOptions().copyWith({
            .includeTripCount = false,
            .includeContainerCount = false,
            .includeWorkTime = false,
            .includeTerminalTimeTotal = false,
            .includeTerminalTimePerVisit = false,
            .includeShiftKm = true,
            .includeOver60List = false,
            .includeLogisticsName = false,
            .includeTransportCompany = false,
            .includeHopTable = false,
            .sendMessageText = false,
            .sendPdfFile = true,
            .sendTableFile = true,
        });
        const ReportDeliveryRoute &custom = saved.at(0);
        QCOMPARE(custom.recipient, ReportRecipientId::custom);
        QCOMPARE(custom.channel, ReportChannelId::email);
        QCOMPARE(custom.frequency, ReportFrequency::endOfDay);
        QCOMPARE(custom.messageLang, ReportMessageLang::pl);
        QCOMPARE(custom.detailLevel, ReportDetailLevel::brief);
        // The label was typed twice, the second time after the switches, and the later text must
        // win without undoing them.
        QCOMPARE(custom.customLabel, u"Dispatch night"_s);
        QCOMPARE(custom.customPhone, u"+31 6 1234 5678"_s);
        QCOMPARE(custom.customEmail, u" desk@acme.test"_s);
        QCOMPARE(custom.content, allTurned);

        const ReportDeliveryRoute &group = saved.at(1);
        QCOMPARE(group.recipient, ReportRecipientId::whatsappGroup);
        QCOMPARE(group.channel, ReportChannelId::whatsapp);
        QCOMPARE(group.frequency, ReportFrequency::endOfShift);
        // No language was chosen for this route; English came with the group recipient, as did the
        // WhatsApp channel.
        QCOMPARE(group.messageLang, ReportMessageLang::en);
        QCOMPARE(group.customLabel, u"Fleet NL"_s);
        QCOMPARE(group.whatsappGroupLink, u"https://chat.whatsapp.com/Fleet"_s);
        // One switch was turned here, so all other options must equal the defaults. Flips made on
        // the first route must not show up in this one.
        QCOMPARE(group.content, ReportContentOptions().copyWith({.includeShiftKm = true}));

        const ReportDeliveryRoute &owner = saved.at(2);
        QCOMPARE(owner.recipient, ReportRecipientId::owner);
        QCOMPARE(owner.messageLang, ReportMessageLang::nl);
        // Both owner switches start on, so turning them once leaves them off.
        QCOMPARE(owner.content,
                 ReportContentOptions().copyWith(
                     {.separateByLogistics = false, .includeDriverCrossLogisticsSummary = false}));
    }

    void contentOptionsOnlyOnSummaryReports_data()
    {
        QTest::addColumn<ReportEventId>("event");
        QTest::addColumn<bool>("hasOptions");
        QTest::newRow("shift end") << ReportEventId::shiftEnd << true;
        QTest::newRow("daily summary") << ReportEventId::dailySummary << true;
        QTest::newRow("terminal dwell") << ReportEventId::terminalDwell << false;
    }
    // Shift end and daily summary routes have a block of content options; a terminal dwell route
    // has none. Where the block exists, the test also checks that the owner's switch comes and
    // goes with the recipient.
    void contentOptionsOnlyOnSummaryReports()
    {
        QFETCH(ReportEventId, event);
        QFETCH(bool, hasOptions);
        PanelWindow window;
        QVERIFY(window.open());
        QWidget *box = routeBoxes(window.card(event)).first();
        QCOMPARE(box->findChild<QWidget *>(u"contentOptions"_s) != nullptr, hasOptions);
        // Without the options block there are no switches for the steps below to find.
        if (!hasOptions)
            return;
        const QString ownerSwitch = u"Окремий звіт по кожній логістиці"_s;
        choose(box->findChild<QComboBox *>(u"recipient"_s), int(ReportRecipientId::owner));
        // Choosing a recipient rebuilds the card, so the box is fetched again before its switches
        // are searched.
        box = routeBoxes(window.card(event)).first();
        QVERIFY(switchNamed(box, ownerSwitch));
        choose(box->findChild<QComboBox *>(u"recipient"_s), int(ReportRecipientId::planner));
        box = routeBoxes(window.card(event)).first();
        QVERIFY(!switchNamed(box, ownerSwitch));
        // The PDF option starts off, so a single click turns it on. Clicking it after two
        // recipient changes shows that the rebuilt switches still reach the rule.
        click(switchNamed(box, u"PDF (A4 таблиця)"_s));
        QVERIFY(
            window.panel->controller().rules().ruleFor(event).routes.first().content.sendPdfFile);
    }

    // The messenger panel has no save step in this test: clicking a messenger stores the profile
    // at once. The harness is built here by hand because PanelWindow opens the report panel.
    void messengerChoiceIsSavedFromItsCard()
    {
        auto backend = std::make_shared<MemoryCompanyProfiles>();
        backend->stored = acmeProfile();
        ScreenHarness harness{TestRoot{.dataSender = backend}};
        QSignalSpy notices(&harness.root().notices(), &Notices::posted);
        auto shown = std::make_unique<MessengerSettingsPanel>(
            ControllerServices::messengerSettings(harness.root()), panelCompany);
        MessengerSettingsPanel *panel = shown.get();
        QVERIFY(harness.show(std::move(shown)));
        // The picker is read once loading has ended, since the checked button depends on the
        // loaded profile.
        QTRY_VERIFY(!panel->controller().isLoading());
        // The stored profile names no messenger, and WhatsApp is what the picker then shows.
        QVERIFY(panel->picker()->button(MessengerChannel::whatsapp)->isChecked());

        click(panel->picker()->button(MessengerChannel::telegram));

        QTRY_COMPARE(backend->saves.size(), 1);
        QCOMPARE(backend->saves.first().preferredMessenger, u"telegram"_s);
        // The whole profile is written, so a field this panel doesn't edit must still hold its
        // stored value.
        QCOMPARE(backend->saves.first().legalName, u"Acme Haulage"_s);
        // Waited for on its own, as the notice may arrive after the store has taken the save.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"✅ Мессенджер: Telegram"_s);
        QVERIFY(panel->picker()->button(MessengerChannel::telegram)->isChecked());
    }
};

QTEST_MAIN(TestReportSettingsPanel)
#include "tst_report_settings_panel.moc"
