/*
 * Checks the model behind the manual gate dialog with no window on screen: its texts, its header
 * buttons, its ranked name list and the place a name leads to. init() gives every test and every
 * data row fresh services, model() sets a dialog over them, and harbour() adds a small fixed set
 * of firms and a gate. Picking goes in two steps: pick() turns text into a Pick or refuses it with
 * nullopt, then result() joins that Pick with a firm, or with none, into the final name, location
 * id and kind. What the services should know is loaded before the dialog is built.
 */
#include "core/place_services/manual_gate_dialog_model.h"
#include "core/places/gate_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Mode = ManualGateDialogModel::Mode;
using OptionalText = std::optional<QString>;

// Gives the enum a meta type, since the test tables store their cells by meta type and Mode is a
// column in several of them.
Q_DECLARE_METATYPE(ManualGateDialogModel::Mode)

namespace {

// The default popularity of 1 serves the tests where the order of firms doesn't matter; harbour()
// passes 3 and 7 where it does.
LocationFirm manualGateFirm(const QString &id, const QString &locationId, const QString &name,
                            int popularity = 1)
{
    return {.firmId = id, .locationId = locationId, .firmName = name, .popularity = popularity};
}

// Numbers with letters, so a count of 3 and the prefix "Yard" give "Yard A", "Yard B" and "Yard
// C". Past 26 the characters after Z would follow; the largest count used here is 24.
QStringList numberedNames(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + u' ' + QString(QChar(u'A' + i - 1)));
    return names;
}

} // namespace

// What the manual gate dialog offers for a mode, a query and its hints, and the place a picked
// name leads to.
class TestManualGateDialogModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;
    // Declared after the store it is constructed from, so it is destroyed before that store.
    std::unique_ptr<TerminalSuggestionsService> m_suggestions;
    std::unique_ptr<GateLoader> m_places;

    // Hands over the services init() made for the running test, so a test that warms the
    // suggestions or sets profile types does so before it calls this.
    [[nodiscard]] ManualGateDialogModel model(ManualGateDialogModel::Arguments arguments) const
    {
        return ManualGateDialogModel({.suggestions = *m_suggestions, .places = *m_places},
                                     std::move(arguments));
    }

    // Two firms at ECT Delta, one at Waalhaven, and a pin of Euromax.
    [[nodiscard]] ManualGateDialogModel harbour() const
    {
        // The blanks around "Kramer" are part of the data: picking has to match the name without
        // them and give it back trimmed.
        return model({.mode = Mode::in,
                      .firms = {manualGateFirm(u"f1"_s, u"ect-delta"_s, u"Hapag Lloyd"_s, 3),
                                manualGateFirm(u"f2"_s, u"ect-delta"_s, u"Maersk Line"_s, 7),
                                manualGateFirm(u"f3"_s, u"waalhaven-oost"_s, u" Kramer "_s)},
                      .gates = {{.gateId = u"euromax_entry"_s,
                                 .name = u"Euromax — В'їзд"_s,
                                 .locationId = u"euromax"_s}}});
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so cached names
    // and profile types never leak from one row into the next. The store comes first because the
    // suggestions service is constructed from it.
    void init()
    {
        m_prefs = std::make_unique<MemoryPreferenceStore>();
        m_suggestions = std::make_unique<TerminalSuggestionsService>(*m_prefs);
        m_places = std::make_unique<GateLoader>();
    }

    // Arrival and departure differ in their title alone; a destination also has its own search
    // hint and caption.
    void textsOfEachMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("searchHint");
        QTest::addColumn<QString>("caption");
        QTest::newRow("in") << Mode::in << u"📥 ПРИБУВ — оберіть локацію"_s
                            << u"Пошук або нова назва"_s << u"Натисніть один раз — без друку:"_s;
        QTest::newRow("out") << Mode::out << u"📤 ВІДБУВ — оберіть локацію"_s
                             << u"Пошук або нова назва"_s << u"Натисніть один раз — без друку:"_s;
        QTest::newRow("destination")
            << Mode::destination << u"🎯 Куди прямуємо?"_s << u"Пошук у базі (ELC, Nippon…)"_s
            << u"Оберіть наступну точку (один дотик):"_s;
    }
    // Goes through both states of one dialog: first with nothing typed, then with a query, where
    // the caption, the help and the empty-list text change to the same wording in all three modes.
    void textsOfEachMode()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, title);
        QFETCH(QString, searchHint);
        QFETCH(QString, caption);
        ManualGateDialogModel dialog = model({.mode = mode});
        QCOMPARE(dialog.title(), title);
        QCOMPARE(dialog.searchHint(), searchHint);
        QCOMPARE(dialog.listCaption(), caption);
        QCOMPARE(dialog.searchHelp(), u"Порожньо = нещодавні; друкуйте = база"_s);
        QCOMPARE(dialog.emptyListText(),
                 u"База локацій порожня на цьому пристрої — наберіть назву (напр. RWG) або "
                 "додайте точку на карті ПК"_s);

        // "zz" matches nothing because the dialog was given no names at all, so the text for an
        // empty result applies.
        dialog.setQuery(u"zz"_s);
        QCOMPARE(dialog.listCaption(), u"З бази (за вашим текстом):"_s);
        QCOMPARE(dialog.searchHelp(), u"Підказки з глобальної бази терміналів"_s);
        QCOMPARE(dialog.emptyListText(), u"Нічого не знайдено — можна зберегти нову назву нижче"_s);
    }

    // A button that isn't offered is nullopt, not an empty text. The route button belongs to
    // arrivals only, while the map button shows in every mode unless its name is weak or repeats
    // the route's.
    void headerBlocks_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("routeHint");
        QTest::addColumn<QString>("mapHint");
        QTest::addColumn<OptionalText>("routeButton");
        QTest::addColumn<OptionalText>("mapButton");
        // A typed variable is needed because a cell must have exactly its column's type, which a
        // bare std::nullopt has not.
        const OptionalText none;
        QTest::newRow("in, both hints") << Mode::in << u"ECT Delta"_s << u"Euromax"_s
                                        << OptionalText(u"✅ Це «ECT Delta» (з маршруту)"_s)
                                        << OptionalText(u"📍 За картою: Euromax"_s);
        QTest::newRow("out never offers the route")
            << Mode::out << u"ECT Delta"_s << u"Euromax"_s << none
            << OptionalText(u"📍 За картою: Euromax"_s);
        QTest::newRow("destination never offers the route")
            << Mode::destination << u"ECT Delta"_s << u"Euromax"_s << none
            << OptionalText(u"📍 За картою: Euromax"_s);
        // The gate part after the dash is dropped before comparing: "ECT Delta — В'їзд" becomes
        // "ECT Delta", which the route button already offers.
        QTest::newRow("the map's name is the route's")
            << Mode::in << u"ECT Delta"_s << u"ECT Delta — В'їзд"_s
            << OptionalText(u"✅ Це «ECT Delta» (з маршруту)"_s) << none;
        // The map's name is still compared with the route's when the route button itself is not
        // offered, so here neither button is left.
        QTest::newRow("the map's name is the route's on the way out")
            << Mode::out << u"ECT Delta"_s << u"ECT Delta"_s << none << none;
        // A generic word and a text shaped like a number plate name no place, so they make no
        // button.
        QTest::newRow("weak hints") << Mode::in << u"База"_s << u"AA1234BB"_s << none << none;
        QTest::newRow("no hints") << Mode::in << QString() << QString() << none << none;
        // The blanks around the hint are trimmed before it goes into the button's text.
        QTest::newRow("the map alone") << Mode::in << QString() << u" Euromax "_s << none
                                       << OptionalText(u"📍 За картою: Euromax"_s);
    }
    void headerBlocks()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, routeHint);
        QFETCH(QString, mapHint);
        QFETCH(OptionalText, routeButton);
        QFETCH(OptionalText, mapButton);
        ManualGateDialogModel dialog = model({.mode = mode,
                                              .gpsAddress = u"Moezelweg 101, Rotterdam"_s,
                                              .mapHint = mapHint,
                                              .routeHint = routeHint});
        QCOMPARE(dialog.routeButtonText(), routeButton);
        QCOMPARE(dialog.mapButtonText(), mapButton);
        // The address has to show in every row, whatever the mode and even when both hints are
        // empty or weak.
        QCOMPARE(dialog.gpsAddress(), OptionalText(u"Moezelweg 101, Rotterdam"_s));
        // Typing makes the dialog compact: the header blocks give way to the list.
        dialog.setQuery(u"E"_s);
        QCOMPARE(dialog.routeButtonText(), OptionalText());
        QCOMPARE(dialog.mapButtonText(), OptionalText());
        QCOMPARE(dialog.gpsAddress(), OptionalText());
    }

    // The note needs both conditions at once, so each of the other two rows breaks just one of
    // them.
    void firmsNoteOnlyForADestinationAmongSeveralFirms_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("firmCount");
        QTest::addColumn<bool>("shown");
        QTest::newRow("destination, two firms") << Mode::destination << 2 << true;
        QTest::newRow("destination, one firm") << Mode::destination << 1 << false;
        QTest::newRow("arrival, two firms") << Mode::in << 2 << false;
    }
    void firmsNoteOnlyForADestinationAmongSeveralFirms()
    {
        QFETCH(Mode, mode);
        QFETCH(int, firmCount);
        QFETCH(bool, shown);
        QList<LocationFirm> firms;
        for (int i = 0; i < firmCount; ++i)
            firms.append(manualGateFirm(QString::number(i), u"ect-delta"_s, u"Firm %1"_s.arg(i)));
        const ManualGateDialogModel dialog = model({.mode = mode, .firms = firms});
        QCOMPARE(dialog.firmsNote().has_value(), shown);
        if (shown)
            QCOMPARE(*dialog.firmsNote(),
                     u"Кілька фірм на одній локації — оберіть фірму або місце; якщо кілька на "
                     "адресі, запитаємо яку."_s);
        // No address was given to this dialog, and that must read as nullopt and not as an empty
        // text.
        QCOMPARE(dialog.gpsAddress(), OptionalText());
    }

    // Mixes all sources with repeats in other letter case, a plate-like recent name and more firms
    // than fit at the front, to fix the order, the dropping of repeats and the cut of the shown
    // list.
    void namesWithoutAQueryStartWithTheHintsAndTheFirms()
    {
        QList<LocationFirm> firms;
        for (const QString &name : numberedNames(u"Firm"_s, 9))
            firms.append(manualGateFirm(name, u"ect-delta"_s, name));
        const ManualGateDialogModel dialog
            = model({.mode = Mode::in,
                     .recentNames = {u"euromax"_s, u"RWG"_s, u"12-ABC-3"_s},
                     .knownNames = {u"Euromax"_s, u"ECT Delta"_s, u"APM Terminals"_s},
                     .firms = firms,
                     .mapHint = u"RWG — Виїзд"_s,
                     .routeHint = u"ECT Delta"_s});
        // The two hints lead, the map's without its gate part, then the first eight firms. Of the
        // recent names only "euromax" is left, since "RWG" is already there and "12-ABC-3" looks
        // like a plate. Of the known names only "APM Terminals" is new, and the ninth firm, "Firm
        // I", comes last.
        const QStringList expected = QStringList{u"ECT Delta"_s, u"RWG"_s}
            + numberedNames(u"Firm"_s, 8)
            + QStringList{u"euromax"_s, u"APM Terminals"_s, u"Firm I"_s};
        QCOMPARE(dialog.names(), expected);
        // names() holds 2 + 8 + 3 = 13 entries here and the untyped list shows 12, so "Firm I" is
        // the one cut off.
        QCOMPARE(dialog.shownNames(), expected.mid(0, 12));
    }

    // With a query the order is another one: known names come first, then firms, then recent
    // names. The hints no longer lead, and "Euromax" is gone because it doesn't contain the text.
    void namesForAQuery()
    {
        ManualGateDialogModel dialog
            = model({.recentNames = {u"Delta Yard"_s},
                     .knownNames = {u"ECT Delta"_s, u"Euromax"_s},
                     .firms = {manualGateFirm(u"f"_s, u"x"_s, u"Delta Logistics"_s)},
                     .routeHint = u"Euromax"_s});
        // The leading blank and the small letter must not matter: " delta" still finds "ECT
        // Delta".
        dialog.setQuery(u" delta"_s);
        QCOMPARE(dialog.names(),
                 (QStringList{u"ECT Delta"_s, u"Delta Logistics"_s, u"Delta Yard"_s}));

        // 24 matches are more than the 20 shown while typing, so names() keeps them all and
        // shownNames() stops at "Yard T".
        const QStringList many = numberedNames(u"Yard"_s, 24);
        ManualGateDialogModel crowded = model({.knownNames = many});
        crowded.setQuery(u"yard"_s);
        QCOMPARE(crowded.names(), many);
        QCOMPARE(crowded.shownNames(), many.mid(0, 20));
    }

    // Cached backend names are listed only when the dialog gets no known names of its own; a
    // single known name is enough to keep them out. "Gate 3" is dropped as a weak name.
    void backendNamesStandInForMissingKnownNames()
    {
        m_suggestions->warmCache({u"Euromax"_s, u"Gate 3"_s});
        QCOMPARE(model({}).names(), QStringList{u"Euromax"_s});
        QCOMPARE(model({.knownNames = {u"RWG"_s}}).names(), QStringList{u"RWG"_s});
    }

    // A name counts as known when the whole text equals it, apart from letter case and outer
    // blanks. A part of a known name is therefore still new, as the row "ECT" shows.
    void typeChipsOnlyForANameNobodyKnows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("nothing typed") << u"  "_s << false;
        QTest::newRow("a recent name in other letter case") << u"rwg"_s << false;
        QTest::newRow("a known name with blanks") << u" ect delta "_s << false;
        QTest::newRow("a firm's name") << u"KRAMER"_s << false;
        QTest::newRow("a backend name") << u"euromax"_s << false;
        QTest::newRow("part of a known name") << u"ECT"_s << true;
        QTest::newRow("a new name") << u"Nippon Express"_s << true;
    }
    void typeChipsOnlyForANameNobodyKnows()
    {
        QFETCH(QString, query);
        QFETCH(bool, unknown);
        // The dialog below has a known name, which keeps backend names out of the list, yet
        // "euromax" must still count as known here.
        m_suggestions->warmCache({u"Euromax"_s});
        ManualGateDialogModel dialog
            = model({.recentNames = {u"RWG"_s},
                     .knownNames = {u"ECT Delta"_s},
                     .firms = {manualGateFirm(u"f"_s, u"waalhaven"_s, u" Kramer "_s)}});
        dialog.setQuery(query);
        QCOMPARE(dialog.isCreatingUnknown(), unknown);
    }

    // The confirm button appears with the first real text and then stays, even after the field is
    // emptied. Blanks alone don't bring it up.
    void confirmStaysOnceTyped()
    {
        ManualGateDialogModel dialog = model({});
        QVERIFY(!dialog.offersConfirm());
        dialog.setQuery(u"   "_s);
        QVERIFY(!dialog.offersConfirm());
        dialog.setQuery(u"RW"_s);
        QVERIFY(dialog.offersConfirm());
        dialog.setQuery(QString());
        // offersConfirm() remembers that something was typed, while isTyping() looks at the
        // present query, so the two differ from here on.
        QVERIFY(dialog.offersConfirm());
        QVERIFY(!dialog.isTyping());
        // The emptied field names nothing, so confirming it does nothing.
        QCOMPARE(dialog.pick(dialog.query().trimmed()), std::nullopt);
    }

    // Each text here is refused although harbour() would take an unknown but proper name as a new
    // place. "Gate 3" fails because nothing is left to name a place once the gate number is set
    // aside.
    void weakNamesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("generic base") << u"База"_s;
        QTest::newRow("number") << u"42"_s;
        QTest::newRow("plate") << u"AB 12 CD"_s;
        QTest::newRow("only a gate number") << u"Gate 3"_s;
    }
    void weakNamesAreRefused()
    {
        QFETCH(QString, text);
        QCOMPARE(harbour().pick(text), std::nullopt);
    }

    // A text equal to a firm's name settles the firm at once, so there is no choice left to ask
    // about. The result has the firm's stored spelling, "Kramer", and not the typed "kramer".
    void firmsOwnNameTakesThatFirm()
    {
        const ManualGateDialogModel dialog = harbour();
        const std::optional<ManualGateDialogModel::Pick> pick = dialog.pick(u"kramer"_s);
        QVERIFY(pick);
        QCOMPARE(pick->firm->firmId, u"f3"_s);
        QVERIFY(pick->firmChoice.isEmpty());
        QCOMPARE(dialog.result(*pick, pick->firm),
                 (LocationPickResult{.name = u"Kramer"_s, .locationId = u"waalhaven-oost"_s}));
    }

    // The gate part is cut from the picked text, and the remaining "ECT Delta" leads to the place
    // "ect-delta", where two firms are registered. The Pick then has no firm but a list to choose
    // from.
    void severalFirmsAtThePlaceAreAskedAbout()
    {
        const ManualGateDialogModel dialog = harbour();
        const std::optional<ManualGateDialogModel::Pick> pick
            = dialog.pick(u"ECT Delta — Gate 2"_s);
        QVERIFY(pick);
        QCOMPARE(pick->name, u"ECT Delta"_s);
        QCOMPARE(pick->firm, std::nullopt);
        QCOMPARE(pick->firmChoice.size(), 2);
        // The list is sorted by popularity, 7 before 3, which reverses the order in which
        // harbour() adds the firms.
        QCOMPARE(pick->firmChoice.at(0).firmId, u"f2"_s); // the more popular first
        QCOMPARE(pick->firmChoice.at(1).firmId, u"f1"_s);

        // The chosen firm's name replaces the name of the place, while the location id stays the
        // same.
        QCOMPARE(dialog.result(*pick, pick->firmChoice.at(1)),
                 (LocationPickResult{.name = u"Hapag Lloyd"_s, .locationId = u"ect-delta"_s}));
        // Without a firm the place alone stands under the picked name.
        QCOMPARE(dialog.result(*pick, std::nullopt),
                 (LocationPickResult{.name = u"ECT Delta"_s, .locationId = u"ect-delta"_s}));
    }

    // Picking a place by its own name must not swap in the name of the only firm there: the result
    // stays "Waalhaven Oost" and doesn't become "Kramer".
    void oneFirmAtThePlaceIsNeitherAskedNorApplied()
    {
        const ManualGateDialogModel dialog = harbour();
        const std::optional<ManualGateDialogModel::Pick> pick = dialog.pick(u"Waalhaven Oost"_s);
        QVERIFY(pick);
        QCOMPARE(pick->firm, std::nullopt);
        QVERIFY(pick->firmChoice.isEmpty());
        QCOMPARE(
            dialog.result(*pick, pick->firm),
            (LocationPickResult{.name = u"Waalhaven Oost"_s, .locationId = u"waalhaven-oost"_s}));
    }

    void placesOfPinsAndNewPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locationId");
        QTest::newRow("a pin's place") << u"Euromax"_s << u"euromax"_s;
        // The key is the trimmed name in small letters with hyphens for the blanks inside.
        QTest::newRow("a new place takes its key")
            << u" Nippon Express 2 "_s << u"nippon-express-2"_s;
    }
    void placesOfPinsAndNewPlaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, locationId);
        const ManualGateDialogModel dialog = harbour();
        const std::optional<ManualGateDialogModel::Pick> pick = dialog.pick(text);
        QVERIFY(pick);
        QCOMPARE(dialog.result(*pick, pick->firm).locationId, locationId);
    }

    // The kind is read when result() is called and not when the name is picked, so one Pick gives
    // different kinds as the chips change.
    void theChosenKindGoesWithTheName()
    {
        ManualGateDialogModel dialog = harbour();
        const std::optional<ManualGateDialogModel::Pick> pick = dialog.pick(u"Shell Botlek"_s);
        QVERIFY(pick);
        dialog.setCustomTypeText(u"митниця"_s);
        dialog.setType(LocationType::fuel);
        LocationPickResult picked = dialog.result(*pick, std::nullopt);
        QCOMPARE(picked.type, LocationType::fuel);
        QCOMPARE(picked.customTypeText, QString()); // only `other` carries its free text
        QCOMPARE(picked.typeCode(), u"fuel"_s);

        // The free text entered earlier outlasts the switch to fuel and returns as soon as the
        // kind is `other`.
        dialog.setType(LocationType::other);
        picked = dialog.result(*pick, std::nullopt);
        QCOMPARE(picked.customTypeText, u"митниця"_s);
        QCOMPARE(picked.typeCode(), u"other:митниця"_s);
    }

    // A known place keeps its stored kind, whatever the chips of a new name were left at: a
    // firm's pick is its place's kind, a place of its own kind too, and a place without a
    // profile takes the chips'.
    void aKnownPlaceKeepsItsKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typeCode");
        QTest::newRow("a firm at a warehouse") << u"Kramer"_s << u"warehouse"_s;
        QTest::newRow("a place of its own kind") << u"Euromax"_s << u"other:scanner"_s;
        QTest::newRow("a place without a profile") << u"ECT Delta"_s << u"terminal"_s;
    }
    void aKnownPlaceKeepsItsKind()
    {
        QFETCH(QString, name);
        QFETCH(QString, typeCode);
        // One profile is stored under a location id and the other under a display name, "Euromax";
        // both have to be found for the picked place.
        m_places->setLocationProfileTypes(
            {{u"waalhaven-oost"_s, u"warehouse"_s}, {u"Euromax"_s, u"other:scanner"_s}});
        ManualGateDialogModel dialog = harbour();
        // The chips are set to a kind that neither stored profile has, so "terminal" can come out
        // only in the row without a profile.
        dialog.setType(LocationType::terminal);
        const std::optional<ManualGateDialogModel::Pick> pick = dialog.pick(name);
        QVERIFY(pick);
        QCOMPARE(dialog.result(*pick, pick->firm).typeCode(), typeCode);
    }
};

// Runs the tests on a core application without a GUI. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestManualGateDialogModel)
#include "tst_manual_gate_dialog_model.moc"
