#include "../l10n/pack_folder.h"
#include "core/geofence/geofence_status_text.h"
#include "core/l10n/translation.h"
#include "memory_preference_store.h"

#include <QMetaEnum>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Kind = GeofenceStatus::Kind;

const QString kadeNoordName = u"Kade Noord"_s;

struct Wording
{
    GeofenceStatus status;
    QString text;
};

// Every kind of status, with values, and how the driver reads it.
QList<Wording> wordings()
{
    return {
        {{.kind = Kind::permissionDenied},
         u"❌ Потрібен дозвіл GPS. Для AUTO у фоні — «Завжди» (лише під час зміни)."_s},
        {{.kind = Kind::whileInUsePermission},
         u"⚠️ GPS «під час використання» — "
         u"у фоні AUTO може пропускати ворота. Краще: Завжди."_s},
        {{.kind = Kind::shiftPastSafetyCap},
         u"⏱️ Зміна триває понад 30 год — закрийте її та відкрийте нову."_s},
        {{.kind = Kind::emptyPlaceBase},
         u"🌍 Глобальна база локацій порожня — кожна відмітка IN/OUT будує карту для всіх "
         u"водіїв."_s},
        {{.kind = Kind::placeMap, .count = 12, .entryPins = 7, .exitPins = 3},
         u"🌍 Глобальна карта: 12 точок (в'їзд: 7, виїзд: 3). Координати — середнє від "
         u"водіїв."_s},
        {{.kind = Kind::noGatePins},
         u"⚠️ Немає точок воріт у базі — AUTO чекає pin або ПРИБУВ. Завантаження…"_s},
        {{.kind = Kind::inaccurateFix, .meters = 59.5}, u"🛰️ GPS неточний (60 м)"_s},
        {{.kind = Kind::stoppedInaccurateFix, .meters = 80.4},
         u"🛰️ GPS 80 м (зупинка) — AUTO у режимі очікування"_s},
        {{.kind = Kind::destinationFilter, .place = u"Terminal Oost"_s},
         u"🎯 Фільтр: «Terminal Oost» — зупиніться біля воріт або ПРИБУВ"_s},
        {{.kind = Kind::routeFilter},
         u"🗺️ Маршрут активний — AUTO лише на заплановані точки"_s},
        {{.kind = Kind::radar},
         u"🛰️ Радар активний — відомі точки в базі"_s},
        {{.kind = Kind::arrivalCandidate, .place = kadeNoordName, .meters = 3.2},
         u"🛰️ AUTO Kade Noord: 3 м"_s},
        {{.kind = Kind::yardArrivalCandidate, .place = kadeNoordName, .meters = 1000},
         u"🛰️ AUTO (термінал) Kade Noord: 1000 м"_s},
        {{.kind = Kind::passingEntry}, u"🚗 Проїзд — зупиніться ~6 с біля воріт для AUTO в'їзду"_s},
        {{.kind = Kind::notStoppedAtEntry},
         u"🚗 Проїзд повз точку — AUTO лише після зупинки біля воріт"_s},
        {{.kind = Kind::entryConfirmationStarted, .count = 1, .needed = 3},
         u"⏱️ Підтвердження в'їзду… (зупинка 1/3)"_s},
        {{.kind = Kind::entryStopCounting,
          .count = 3,
          .needed = 3,
          .seconds = 4.999,
          .neededSeconds = 5},
         u"⏱️ Зупинка біля воріт… (3/3, ще трохи)"_s},
        {{.kind = Kind::entryStopCounting,
          .count = 2,
          .needed = 3,
          .seconds = 4,
          .neededSeconds = 4},
         u"⏱️ Зупинка біля воріт… (2/3, час OK)"_s},
        {{.kind = Kind::entryConfirmed, .place = u"Kade Noord — В'їзд"_s},
         u"📥 В'ЇЗД підтверджено: Kade Noord — В'їзд"_s},
        {{.kind = Kind::roleQuestion, .place = u"Kade Zuid"_s}, u"❓ В'їзд чи виїзд? — Kade Zuid"_s},
        {{.kind = Kind::pausedInside, .place = kadeNoordName},
         u"📍 На локації: Kade Noord (ручна фіксація — AUTO пауза)"_s},
        {{.kind = Kind::onLocation, .place = kadeNoordName, .meters = 400},
         u"📍 На локації: Kade Noord (400 м від IN)"_s},
        {{.kind = Kind::exitCheck, .place = kadeNoordName, .count = 2, .needed = 5},
         u"🛰️ Перевірка виїзду з «Kade Noord» (2/5)"_s},
        {{.kind = Kind::anchorExitCheck,
          .place = kadeNoordName,
          .count = 1,
          .needed = 3,
          .meters = 2999.7},
         u"🛣 Виїзд? 3000 м від Kade Noord (1/3)"_s},
        {{.kind = Kind::compactAnchorExitCheck,
          .place = kadeNoordName,
          .count = 5,
          .needed = 5,
          .meters = 150},
         u"🛣 Виїзд? 150 м від воріт Kade Noord (5/5)"_s},
        {{.kind = Kind::passingExit},
         u"🚗 Проїзд повз точку виїзду — AUTO OUT лише після зупинки або від'їзду з "
         u"двору"_s},
        {{.kind = Kind::atExitPin, .place = u"Kade Oost — Виїзд"_s, .meters = 6},
         u"🛰️ Виїзд Kade Oost — Виїзд: 6 м"_s},
        {{.kind = Kind::exitConfirmed, .place = kadeNoordName},
         u"📤 ВИЇЗД підтверджено: Kade Noord"_s},
        {{.kind = Kind::switchedPlace, .place = kadeNoordName, .nextPlace = u"Terminal Oost"_s},
         u"🔄 Виїзд «Kade Noord» → в'їзд «Terminal Oost»"_s},
        {{.kind = Kind::safetyCapClosing},
         u"⏱️ SAFETY CAP: 30 год — автоматичне закриття зміни…"_s},
        {{.kind = Kind::closingShift}, u"📤 Завершення зміни — формування звіту…"_s},
        {{.kind = Kind::sendingReport, .count = 4}, u"📤 Відправка звіту (4 перетинів)…"_s},
        {{.kind = Kind::shiftDataWiped},
         u"🗑️ Локальні дані зміни повністю видалено."_s},
    };
}

} // namespace

// The engine's status as the driver reads it: every kind in its exact Ukrainian wording, and
// through the translation tables when they hold it.
class TestGeofenceStatusText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindReadsAsTheEngineWordsIt_data()
    {
        QTest::addColumn<GeofenceStatus>("status");
        QTest::addColumn<QString>("text");
        for (const Wording &wording : wordings()) {
            const char *kind = QMetaEnum::fromType<Kind>().valueToKey(int(wording.status.kind));
            QTest::addRow("%s: %s", kind, qPrintable(wording.text))
                << wording.status << wording.text;
        }
    }
    void everyKindReadsAsTheEngineWordsIt()
    {
        QFETCH(GeofenceStatus, status);
        QFETCH(QString, text);
        QCOMPARE(GeofenceStatusText::of(status), text);
    }

    void tableHoldsEveryKind()
    {
        const QList<Wording> table = wordings();
        const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            const auto kind = Kind(kinds.value(i));
            QVERIFY2(std::ranges::any_of(
                         table, [kind](const Wording &w) { return w.status.kind == kind; }),
                     kinds.key(i));
        }
    }

    void placeNamesAreShownAsTheyAre()
    {
        const GeofenceStatus status{.kind = Kind::switchedPlace,
                                    .place = u"Depot {meters}"_s,
                                    .nextPlace = u"100% Kade"_s,
                                    .meters = 12};
        QCOMPARE(GeofenceStatusText::of(status), u"🔄 Виїзд «Depot {meters}» → в'їзд «100% Kade»"_s);
    }

    void translatedTablesWordTheStatus()
    {
        PackFolder packs;
        packs.write(u"en"_s,
                    {{u"geofence_status_exit_check"_s,
                      u"🛰️ Checking the exit from «{place}» ({count}/{needed})"_s}});
        MemoryPreferenceStore store;
        Translation english(store, {}, u"en"_s, packs.path());
        english.packs().ensureLoaded(u"en"_s);
        const Translation::Installation installed(english);
        QCOMPARE(GeofenceStatusText::of(
                     {.kind = Kind::exitCheck, .place = kadeNoordName, .count = 2, .needed = 5}),
                 u"🛰️ Checking the exit from «Kade Noord» (2/5)"_s);
        // A status the tables do not hold reads in Ukrainian.
        QCOMPARE(GeofenceStatusText::of({.kind = Kind::radar}),
                 u"🛰️ Радар активний — відомі точки в базі"_s);
    }
};

QTEST_GUILESS_MAIN(TestGeofenceStatusText)
#include "tst_geofence_status_text.moc"
