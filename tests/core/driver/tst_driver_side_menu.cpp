/*
 * Builds side menus from made-up sessions and checks them against literal expectations: the entry
 * numbers in order, the labels, the tile ids and the subtitle. Qt Test calls a slot ending in
 * _data first and then runs its partner once per row, where QFETCH reads the columns by name. The
 * helpers turn roles into a session and a menu into plain values that QCOMPARE can compare. No
 * state passes from one slot to another, so rows can be added or moved freely.
 */
#include "core/auth/auth_session.h"
#include "core/driver/driver_side_menu.h"
#include "core/models/fleet/cargo_card.h"

#include <QTest>

using namespace Qt::StringLiterals;
using DriverSideMenu::Entry;

namespace {

using Numbers = QList<int>;

const QString officeWindow = u"Кабінет власника/планера (окреме вікно)"_s;
const QString managerPanel = u"Панель менеджера"_s;

// The identity arguments stay constant, so a difference between two menus can come only from the
// roles, the active role, the card or the shift flag passed next to the session.
AuthSession sessionOf(const QStringList &roles, const std::optional<QString> &activeRole,
                      const std::optional<CargoCard> &card = std::nullopt)
{
    return AuthSession(u"31611500001"_s, u"acme"_s, u"Dan"_s, roles,
                       {.activeRole = activeRole, .cargoCard = card});
}

// Keeps the menu's order and any duplicate, so comparing the result also catches an entry that
// moved or was added twice.
Numbers numbersOf(const QList<DriverSideMenu::Item> &items)
{
    Numbers numbers;
    for (const DriverSideMenu::Item &item : items)
        numbers << int(item.entry);
    return numbers;
}

// Gives a null string when the entry is absent. QCOMPARE treats null and empty strings as equal,
// so an empty expected label alone cannot tell a missing entry from an unlabelled one; the numbers
// column settles that.
QString labelOf(const QList<DriverSideMenu::Item> &items, Entry entry)
{
    for (const DriverSideMenu::Item &item : items)
        if (item.entry == entry)
            return item.label;
    return {};
}

} // namespace

// The driver screen's side menu: which entries each set of roles and the shift offer, the label
// of the administration entry, and the line under the user's name.
class TestDriverSideMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theEntriesFollowTheRolesAndTheShift_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<std::optional<QString>>("activeRole");
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<Numbers>("numbers");
        QTest::addColumn<QString>("adminLabel");

        // The part shared by all rows. The conditional numbers are appended in ascending order, as
        // the menu must list them: an open shift puts 12 between 11 and 13.
        const Numbers everyDriver{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("driver alone, shift closed")
            << QStringList{u"driver"_s} << std::optional<QString>() << false
            << everyDriver + Numbers{13} << QString();
        QTest::newRow("driver alone, shift open")
            << QStringList{u"driver"_s} << std::optional<QString>() << true
            << everyDriver + Numbers{12, 13} << QString();
        QTest::newRow("driver and planner, working as driver")
            << QStringList{u"driver"_s, u"planner"_s} << std::optional<QString>(u"driver"_s)
            << false << everyDriver + Numbers{13, 14, 18} << officeWindow;
        // Compared with the row above, only the active role is gone: 17 joins, while the label
        // stays, since it follows from holding the driver role and not from working in it.
        QTest::newRow("driver and planner, no role active")
            << QStringList{u"driver"_s, u"planner"_s} << std::optional<QString>() << false
            << everyDriver + Numbers{13, 14, 17, 18} << officeWindow;
        QTest::newRow("a planner alone")
            << QStringList{u"planner"_s} << std::optional<QString>() << false
            << everyDriver + Numbers{13, 17, 18} << managerPanel;
        // The one row with an open shift and no driver role: 12 depends on the shift flag alone.
        QTest::newRow("a group admin alone")
            << QStringList{u"group_admin"_s} << std::optional<QString>(u"group_admin"_s) << true
            << everyDriver + Numbers{12, 13, 17, 18} << managerPanel;
        QTest::newRow("driver and mechanic: no office role")
            << QStringList{u"driver"_s, u"mechanic"_s} << std::optional<QString>(u"driver"_s)
            << false << everyDriver + Numbers{13, 14} << QString();
        // The active role need not be among the held ones. Acting as driver brings 15 and hides 17
        // and 18; without a role, the next row has 16 in place of 15 and both return.
        QTest::newRow("super-admin in a role")
            << QStringList{u"superadmin"_s} << std::optional<QString>(u"driver"_s) << false
            << everyDriver + Numbers{13, 15} << QString();
        QTest::newRow("super-admin without a role")
            << QStringList{u"superadmin"_s} << std::optional<QString>() << false
            << everyDriver + Numbers{13, 16, 17, 18} << managerPanel;
        // Holding the driver role as well adds 14 and 18 to the acting super-admin's menu.
        QTest::newRow("super-admin and driver in the driver role")
            << QStringList{u"superadmin"_s, u"driver"_s} << std::optional<QString>(u"driver"_s)
            << false << everyDriver + Numbers{13, 14, 15, 18} << officeWindow;
    }
    void theEntriesFollowTheRolesAndTheShift()
    {
        QFETCH(QStringList, roles);
        QFETCH(std::optional<QString>, activeRole);
        QFETCH(bool, shiftOpen);
        QFETCH(Numbers, numbers);
        QFETCH(QString, adminLabel);

        const QList<DriverSideMenu::Item> items
            = DriverSideMenu::items(sessionOf(roles, activeRole), shiftOpen);

        QCOMPARE(numbersOf(items), numbers);
        QCOMPARE(labelOf(items, Entry::admin), adminLabel);
    }

    // Each entry is labelled as the driver reads it and runs the action of its workspace tile;
    // the button layout has none.
    void theEntriesAreLabelledAsTheDriverReadsThem()
    {
        // The shift is open so that the entry ending it is in the list too, which makes thirteen
        // items.
        const QList<DriverSideMenu::Item> items
            = DriverSideMenu::items(sessionOf({u"driver"_s}, std::nullopt), true);
        QStringList labels;
        QStringList tiles;
        for (const DriverSideMenu::Item &item : items) {
            labels << item.label;
            tiles << item.tileId;
        }
        QCOMPARE(labels,
                 (QStringList{u"Мапа"_s, u"Робочий простір"_s, u"Оновити екран"_s,
                              u"Змінити пароль / PIN"_s, u"🔊 Звуки подій: УВІМК"_s,
                              u"Перепустки (Cargo Card / Alfapass)"_s, u"📄 Створити CMR (нова)"_s,
                              u"🔧 Звіт механіку"_s, u"📐 Розташування кнопок"_s, u"❓ Допомога"_s,
                              u"💬 Написати нам"_s, u"🛑 Завершити зміну"_s,
                              u"💬 Чат — кнопка внизу справа. CMR — ☰ меню."_s}));
        // Parallel to the labels above. The ninth and the last are empty: the button layout, and
        // the closing line about the chat, which is a hint without a tile.
        QCOMPARE(tiles,
                 (QStringList{u"map"_s, u"workspace_settings"_s, u"reload"_s, u"password"_s,
                              u"sounds"_s, u"passes"_s, u"cmr"_s, u"mechanic"_s, QString(),
                              u"help"_s, u"feedback"_s, u"end_shift"_s, QString()}));
        // The session carries no sound setting and the menu above shows the "on" wording, so the
        // "off" wording is checked through the function itself.
        QCOMPARE(DriverSideMenu::soundsLabel(false), u"🔇 Звуки подій: ВИМК"_s);
    }

    void theSubtitleNamesTheCargoCard_data()
    {
        QTest::addColumn<QString>("cardNumber");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("no card") << QString() << false << u"Пароль: свій PIN (меню ☰)"_s;
        // Needs its own flag column: an empty number alone could not tell this case from having no
        // card, though both must fall back to the PIN hint.
        QTest::newRow("a card without a number")
            << QString() << true << u"Пароль: свій PIN (меню ☰)"_s;
        QTest::newRow("a card") << u"CC-4471"_s << true << u"Cargo Card: CC-4471"_s;
    }
    void theSubtitleNamesTheCargoCard()
    {
        QFETCH(QString, cardNumber);
        QFETCH(bool, withCard);
        QFETCH(QString, subtitle);
        std::optional<CargoCard> card;
        if (withCard) {
            // The optional must hold a card before its number is assigned; writing through an
            // empty one is undefined behaviour.
            card = CargoCard{};
            card->cardNumber = cardNumber;
        }
        QCOMPARE(DriverSideMenu::subtitle(sessionOf({u"driver"_s}, std::nullopt, card)), subtitle);
    }
};

QTEST_GUILESS_MAIN(TestDriverSideMenu)
#include "tst_driver_side_menu.moc"
