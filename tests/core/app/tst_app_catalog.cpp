/*
 * Checks the app table in two steps: first the raw entries per surface, then what DeskApps derives
 * from them, namely which ids are modules, their titles, the roles that open them and the looks
 * offered to a session. Most checks are data-driven: Qt Test runs the slot ending in _data first,
 * then calls the slot of the same name once per row, where QFETCH reads the columns. The slots
 * share no state, so each row stands alone. Expected values are written out by hand here, so a
 * change to the table has to be repeated in the rows.
 */
#include "core/catalog/app_catalog.h"
#include "core/catalog/desk_apps.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The one table of apps and the desktop shell's reading of it: each app once, the eight modules
// a window shows, and the looks of the apps a session is offered.
class TestAppCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachAppIsListedOncePerSurface_data()
    {
        // QFETCH finds a column by this name and type at run time, so a rename here that is not
        // made in the slot compiles and fails only when the test runs.
        QTest::addColumn<AppSurface>("surface");
        QTest::addColumn<int>("count");
        QTest::newRow("desktop shell") << AppSurface::desk << 14;
        QTest::newRow("workspace grid") << AppSurface::workspace << 16;
    }
    void eachAppIsListedOncePerSurface()
    {
        QFETCH(AppSurface, surface);
        QFETCH(int, count);
        QSet<QString> ids;
        for (const AppEntry &entry : AppCatalog::of(surface))
            ids.insert(entry.id.toString());
        // The set drops repeated ids while the list keeps them, so both sizes are needed. With 14
        // expected, 14 entries of which two share an id give a set of 13 and fail here; 15 entries
        // with one repeat pass here with 14 and fail on the next line.
        QCOMPARE(ids.size(), count);
        QCOMPARE(AppCatalog::of(surface).size(), count);
    }

    // Filters the desk entries through isModule() in table order. Of the 14 entries 8 must remain,
    // so being on the desk surface does not by itself make an app a module.
    void aWindowShowsTheEightModulesOfTheCommandLine()
    {
        QStringList modules;
        for (const AppEntry &entry : AppCatalog::of(AppSurface::desk)) {
            if (DeskApps::isModule(entry.id.toString()))
                modules << entry.id.toString();
        }
        // List comparison depends on order, so moving a module's row in the table fails this check
        // even when the same eight ids are present.
        QCOMPARE(modules,
                 (QStringList{u"live"_s, u"routes"_s, u"progress"_s, u"cmr"_s, u"map"_s,
                              u"mechanic"_s, u"admin"_s, u"super"_s}));
        // Tiles of the workspace grid are no modules, whatever their ids.
        QVERIFY(!DeskApps::isModule(u"superadmin"_s));
    }

    void aModuleWindowIsTitledByItsModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("title");
        QTest::newRow("module") << u"routes"_s << u"Маршрути"_s;
        // The window title is looked up by id alone. A group admin's tile for the same id reads
        // differently, as the rows for theAppsOfASessionComeWithTheirLooks show.
        QTest::newRow("the plain title, whoever opens it") << u"admin"_s << u"Адмін"_s;
        QTest::newRow("a name") << u"super"_s << u"Super-Admin"_s;
        // An id without a module window comes back unchanged as its own title, whether the app
        // exists or not.
        QTest::newRow("an app without a window") << u"board_journal"_s << u"board_journal"_s;
        QTest::newRow("unknown") << u"xyz"_s << u"xyz"_s;
    }
    void aModuleWindowIsTitledByItsModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, title);
        QCOMPARE(DeskApps::moduleTitle(module), title);
    }

    void aModuleOpensOnlyForRolesThatListIt_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("opens");
        QTest::newRow("map for location staff")
            << u"map"_s << QStringList{u"location_staff"_s} << true;
        QTest::newRow("map for a mechanic alone")
            << u"map"_s << QStringList{u"mechanic"_s} << false;
        // The module and the role share the spelling "mechanic" but are separate ids: holding the
        // role does not open the module, while the planner role in the next row does.
        QTest::newRow("maintenance for a mechanic alone")
            << u"mechanic"_s << QStringList{u"mechanic"_s} << false;
        QTest::newRow("maintenance for a planner")
            << u"mechanic"_s << QStringList{u"planner"_s} << true;
        QTest::newRow("super-admin hub for a group admin")
            << u"super"_s << QStringList{u"group_admin"_s} << false;
        // Being offered an app is not enough: a mechanic's session does list mechanic_queue, yet
        // the answer is false because the id is not one of the eight modules.
        QTest::newRow("an app without a window")
            << u"mechanic_queue"_s << QStringList{u"mechanic"_s} << false;
    }
    void aModuleOpensOnlyForRolesThatListIt()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, roles);
        QFETCH(bool, opens);
        QCOMPARE(DeskApps::isModuleFor(module, roles), opens);
    }

    void theAppsOfASessionComeWithTheirLooks_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("app");
        QTest::addColumn<DeskApp>("look");
        // The last field of a look is the badge number. The slot passes 7 to appsFor(), so a row
        // expects 7 where the app carries the badge and 0 where the number must not show up.
        QTest::newRow("service queue with the badge")
            << QStringList{u"mechanic"_s} << u"mechanic_queue"_s
            << DeskApp{u"mechanic_queue"_s,          u"🛠"_s,
                       QColor(0xAB, 0x47, 0xBC),     u"Черга сервісу"_s,
                       u"Відкриті рапорти водіїв"_s, 7};
        QTest::newRow("fleet list without it") << QStringList{u"mechanic"_s} << u"mechanic_fleet"_s
                                               << DeskApp{u"mechanic_fleet"_s,
                                                          u"🚗"_s,
                                                          QColor(0x42, 0xA5, 0xF5),
                                                          u"Транспорт / техніка"_s,
                                                          u"Список одиниць · бортжурнал"_s,
                                                          0};
        QTest::newRow("maintenance with the badge")
            << QStringList{u"planner"_s} << u"mechanic"_s
            << DeskApp{u"mechanic"_s,         u"🛠"_s, QColor(0xAB, 0x47, 0xBC), u"Механік"_s,
                       u"Ремонти · сервіс"_s, 7};
        QTest::newRow("administration for a planner")
            << QStringList{u"planner"_s} << u"admin"_s << DeskApp{u"admin"_s,
                                                                  u"🛡"_s,
                                                                  QColor(0xEF, 0x53, 0x50),
                                                                  u"Адмін"_s,
                                                                  u"Чат · Live · звіти"_s,
                                                                  0};
        // Same id, icon and colour as in the planner's row, but title and subtitle depend on the
        // role, so a look cannot be keyed by app id alone.
        QTest::newRow("administration for a group admin")
            << QStringList{u"group_admin"_s} << u"admin"_s
            << DeskApp{u"admin"_s,
                       u"🛡"_s,
                       QColor(0xEF, 0x53, 0x50),
                       u"Керування групою"_s,
                       u"Користувачі · звіти · доступи"_s,
                       0};
        QTest::newRow("super-admin hub")
            << QStringList{u"superadmin"_s} << u"super"_s << DeskApp{u"super"_s,
                                                                     u"⚙"_s,
                                                                     QColor(0x7E, 0x57, 0xC2),
                                                                     u"Super-Admin"_s,
                                                                     u"Максимум · усі орг"_s,
                                                                     0};
    }
    // Builds a session that differs between rows only in its roles, asks for its apps and compares
    // the one with the wanted id as a whole, so a change in a single field of the look fails the
    // row.
    void theAppsOfASessionComeWithTheirLooks()
    {
        QFETCH(QStringList, roles);
        QFETCH(QString, app);
        QFETCH(DeskApp, look);
        const AuthSession session(u"31611100001"_s, u"acme"_s, u"Ada"_s, roles);
        const QList<DeskApp> apps = DeskApps::appsFor(session, 7);
        const auto found
            = std::ranges::find_if(apps, [&app](const DeskApp &each) { return each.id == app; });
        // Has to come before the dereference below: QVERIFY leaves the slot on failure, so an app
        // that is not offered to these roles fails the row instead of reading past the end of the
        // list.
        QVERIFY(found != apps.cend());
        QCOMPARE(*found, look);
    }
};

// Runs with a QCoreApplication only, so no display is needed; QColor is a plain value and works
// without a GUI application.
QTEST_GUILESS_MAIN(TestAppCatalog)
#include "tst_app_catalog.moc"
