/*
 * Checks how note drafts are filed, read back, stamped and cleared, by running a real
 * CmrDraftStore on a preference store the tests can list and fill by hand. A draft goes in through
 * save, stampLegTime or applyContainerHandoff and comes out through the load calls, so the tests
 * compare both the records returned and the raw keys left behind. The store, the clock and the
 * draft store are shared by the test functions, and init empties the store before each run. The
 * clock supplies the times that a handoff stamps, while stampLegTime is given its times by the
 * caller.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_visit_sections.h"
#include "memory_preference_store.h"
#include "refusing_preference_store.h"
#include "virtual_clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::driverPhone;
using CmrTestNotes::note;

namespace {

} // namespace

// Local drafts: stored under the driver's phone and the container, leg times stamped into box
// 13, and a container handed over to the next carrier.
class TestCmrDrafts : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_prefs;
    // Handoffs stamped from this clock show up in the expected texts as 12/05 09:30.
    VirtualClock m_clock{at(5, 12, 9, 30)};
    // Declared after the store and the clock because members are built in declaration order and
    // this one takes both in its constructor.
    CmrDraftStore m_drafts{m_prefs, m_clock};

    // Writes JSON straight under a key, past save, so that the load calls meet values of a shape
    // that save would not produce.
    void store(const QString &key, const QJsonObject &value)
    {
        m_prefs.setString(key, QString::fromUtf8(QJsonDocument(value).toJson()));
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. Several tests compare the
    // complete key list, so a key left by an earlier test would fail them.
    void init()
    {
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
    }

    // One save makes two entries, one under the phone and one under the container. Both parts are
    // normalised on the way in: "msku1234565 " becomes MSKU1234565 and the spaces around the phone
    // go.
    void savedUnderPhoneAndContainer()
    {
        CmrDocument draft = note();
        draft.rig.container.number = u"msku1234565 "_s;
        QVERIFY(m_drafts.save(CmrBlankKind::iruClassic, draft, u" 31612345678 "_s));

        // The whole list is compared, so an additional key fails the test just as a missing one
        // does. The expected keys stand in alphabetical order.
        QCOMPARE(m_prefs.keys(),
                 (QStringList{u"cmr_draft_by_container_v1_MSKU1234565"_s,
                              u"cmr_draft_v1_31612345678"_s}));
        // QVERIFY leaves the test function when it fails, so the optional is never dereferenced
        // empty below.
        const std::optional<CmrDraftRecord> byPhone = m_drafts.load(driverPhone);
        QVERIFY(byPhone);
        QCOMPARE(byPhone->blankKind, CmrBlankKind::iruClassic);
        QCOMPARE(byPhone->ownerPhone, driverPhone);
        QCOMPARE(byPhone->document.linkedContainerNo, u"MSKU1234565"_s);
        // The lookup normalises its argument as save does, and the two entries match as whole
        // records, owner included.
        QCOMPARE(m_drafts.loadByContainer(u" msku1234565"_s), byPhone);
    }

    // A phone of blanks counts as no phone. The draft does name a container, yet save writes no
    // container entry either: it refuses before the first write or leaves nothing of it.
    void nothingIsSavedWithoutPhone()
    {
        CmrDocument draft = note();
        draft.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(!m_drafts.save(CmrBlankKind::brenmoor, draft, u"  "_s));
        QVERIFY(m_prefs.keys().isEmpty());
    }

    // Save derives the successive carriers text from nextCarrier. A plate alone is enough to count
    // as known, and the derived line replaces "old" instead of joining it.
    void knownNextCarrierFillsBox17()
    {
        CmrDocument draft = note();
        draft.successiveCarriers = u"old"_s;
        draft.nextCarrier.truckPlate = u"XY-98-ZZ"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, draft, driverPhone));
        QCOMPARE(m_drafts.load(driverPhone)->document.successiveCarriers, u"Truck: XY-98-ZZ"_s);
    }

    // Each row is one stored object. The readable column tells whether it yields a record at all,
    // and blankKind counts for readable rows only.
    void storedValues_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<CmrBlankKind>("blankKind");

        const QJsonObject document = note().toJson();
        // The spaces around the stored kind are ignored when it is read.
        QTest::newRow("IRU blank")
            << QJsonObject{{u"blankKind"_s, u" iruClassic "_s}, {u"document"_s, document}} << true
            << CmrBlankKind::iruClassic;
        // Letter case does matter: this spelling is not taken for iruClassic, and the record stays
        // readable with brenmoor as its kind.
        QTest::newRow("other spelling is the firm's blank")
            << QJsonObject{{u"blankKind"_s, u"IRUCLASSIC"_s}, {u"document"_s, document}} << true
            << CmrBlankKind::brenmoor;
        // A note that has a driver but no id makes the whole record unreadable, so callers never
        // get a draft they could not identify.
        QTest::newRow("note without id")
            << QJsonObject{{u"document"_s, QJsonObject{{u"driverId"_s, driverPhone}}}} << false
            << CmrBlankKind::brenmoor;
        // The document here is a string that happens to hold JSON text. It is not parsed a second
        // time.
        QTest::newRow("note that is no object")
            << QJsonObject{{u"document"_s, u"{}"_s}} << false << CmrBlankKind::brenmoor;
        // A missing owner is accepted, as the first rows show, but a number in its place rejects
        // the record even though the document beside it is good.
        QTest::newRow("owner of the wrong type")
            << QJsonObject{{u"ownerPhone"_s, 316}, {u"document"_s, document}} << false
            << CmrBlankKind::brenmoor;
    }
    void storedValues()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(bool, readable);
        QFETCH(CmrBlankKind, blankKind);
        // The same object goes under both keys, so the phone lookup and the container lookup are
        // held to the same reading rules.
        store(CmrDraftStore::phoneKey(driverPhone), stored);
        store(CmrDraftStore::containerKey(u"MSKU1234565"_s), stored);

        const std::optional<CmrDraftRecord> byPhone = m_drafts.load(driverPhone);
        const std::optional<CmrDraftRecord> byContainer
            = m_drafts.loadByContainer(u"MSKU1234565"_s);
        QCOMPARE(byPhone.has_value(), readable);
        QCOMPARE(byContainer.has_value(), readable);
        // For unreadable rows both optionals are empty, and the checks below dereference them.
        if (!readable)
            return;
        QCOMPARE(byPhone->blankKind, blankKind);
        // Without a stored owner the phone asked with is the owner; by container nobody is.
        QCOMPARE(byPhone->ownerPhone, driverPhone);
        QCOMPARE(byContainer->ownerPhone, QString());
    }

    // Text that does not parse gives an empty optional, so a damaged entry looks to the caller
    // like no draft.
    void textThatIsNoJsonReadsAsNoDraft()
    {
        m_prefs.setString(CmrDraftStore::phoneKey(driverPhone), u"{not json"_s);
        QCOMPARE(m_drafts.load(driverPhone), std::nullopt);
    }

    // Both drafts name the same container, so the second save takes over the container entry while
    // the first driver's phone entry still holds "own". That driver gets "own" back; a phone
    // without a draft, 31600000000, falls through to the container entry and gets "newer".
    void driversOwnDraftComesBeforeTheContainers()
    {
        CmrDocument own = note(u"own"_s);
        own.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, own, driverPhone));
        CmrDocument newer = note(u"newer"_s);
        newer.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, newer, u"31687654321"_s));

        QCOMPARE(m_drafts.loadForDriver(u"MSKU1234565"_s, driverPhone)->document.cmrId, u"own"_s);
        QCOMPARE(m_drafts.loadForDriver(u"MSKU1234565"_s, u"31600000000"_s)->document.cmrId,
                 u"newer"_s);
    }

    // The leg times live in a marked block inside the sender's instructions. A later stamp
    // rewrites what lies between the markers and keeps the text before and after them.
    void secondStampReplacesTheBlock()
    {
        CmrDocument draft = note();
        draft.rig.container.number = u"MSKU1234565"_s;
        draft.senderInstructions = u"Bel vooraf"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, draft, driverPhone));

        // Only the pickup time is passed. The first stamp puts its block after the existing text,
        // with a blank line between.
        QVERIFY(m_drafts.stampLegTime(u"MSKU1234565"_s, u"ECT Delta"_s, driverPhone,
                                      {.tookContainer = at(5, 12, 9, 5)}));
        const QString once = m_drafts.load(driverPhone)->document.senderInstructions;
        QCOMPARE(once,
                 u"Bel vooraf\n\n--- CMR leg times ---\n"
                 "Took container: 12/05 09:05 (ECT Delta)\n--- /leg ---"_s);

        // The edit starts from the loaded draft, not from the one built above, so the stored 09:05
        // goes back in with the changed text.
        CmrDocument edited = m_drafts.load(driverPhone)->document;
        edited.senderInstructions = once + u"\nNa afloop bellen"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, edited, driverPhone));
        // This stamp carries no pickup time, yet the result must show both lines: new times are
        // merged into the stored ones and the block is written anew from the sum.
        QVERIFY(m_drafts.stampLegTime(u"MSKU1234565"_s, u"ECT Delta"_s, driverPhone,
                                      {.leftTerminal = at(5, 12, 9, 40)}));
        const CmrDraftRecord twice = *m_drafts.load(driverPhone);
        QCOMPARE(twice.document.senderInstructions,
                 u"Bel vooraf\n\n--- CMR leg times ---\n"
                 "Took container: 12/05 09:05 (ECT Delta)\n"
                 "Left terminal: 12/05 09:40 (ECT Delta)\n--- /leg ---\nNa afloop bellen"_s);
        QCOMPARE(twice.document.legTimes.tookContainer, at(5, 12, 9, 5));
        QCOMPARE(twice.document.legTimes.leftTerminal, at(5, 12, 9, 40));
        // A stamp has to update both entries, or the driver and the next reader of the container
        // would see different times.
        QCOMPARE(m_drafts.loadByContainer(u"MSKU1234565"_s), twice);
    }

    // With the closing marker ahead of the opening one there is no block to replace. The old text
    // stays untouched and a complete block is added behind it.
    void blockWithMarkersReversedGetsANewBlock()
    {
        CmrDocument draft = note();
        draft.senderInstructions = u"--- /leg ---\n--- CMR leg times ---"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, draft, driverPhone));
        // With an empty place the stamped line ends after the time, without brackets.
        QVERIFY(m_drafts.stampLegTime(u"MSKU1234565"_s, QString(), driverPhone,
                                      {.leftTerminal = at(5, 12, 9, 40)}));
        const CmrDocument stamped = m_drafts.load(driverPhone)->document;
        QCOMPARE(stamped.senderInstructions,
                 u"--- /leg ---\n--- CMR leg times ---\n\n--- CMR leg times ---\n"
                 "Left terminal: 12/05 09:40\n--- /leg ---"_s);
        // A note without a container is filed under the one the stamp names.
        QCOMPARE(stamped.linkedContainerNo, u"MSKU1234565"_s);
        // The draft was saved without a container, so this entry can only come from the stamp.
        QVERIFY(m_drafts.loadByContainer(u"MSKU1234565"_s));
    }

    // A stamp changes an existing draft and never starts one. It reports false and leaves the
    // store empty; starting a note is left to the handoff.
    void stampWithoutDraftDoesNothing()
    {
        QVERIFY(!m_drafts.stampLegTime(u"MSKU1234565"_s, u"ECT"_s, driverPhone,
                                       {.tookContainer = at(5, 12, 9, 5)}));
        QVERIFY(m_prefs.keys().isEmpty());
    }

    // With no draft under the phone or the container, the handoff builds a note itself: the id
    // comes from the clock's milliseconds, a blank company becomes "unknown", and the container is
    // trimmed and put in capitals.
    void handoffWithoutDraftStartsTheContainersNote()
    {
        CmrNextCarrier next;
        next.companyName = u"Trans BV"_s;
        // A carrier still pending adds the line "(pending confirm)" under its name in the
        // successive carriers.
        next.pending = true;
        const std::optional<CmrDraftRecord> handed
            = m_drafts.applyContainerHandoff({.companyId = u" "_s,
                                              .container = u" msku1234565"_s,
                                              .locationLabel = u"Waalhaven"_s,
                                              .nextCarrier = next,
                                              .phone = driverPhone,
                                              .stampDropHandover = true});
        QVERIFY(handed);
        const CmrDocument &handoff = handed->document;
        // The clock is read again for the expected id, which holds only while it stands still
        // between the two readings.
        QCOMPARE(handoff.cmrId, u"handoff_"_s + QString::number(m_clock.now().toMSecsSinceEpoch()));
        QCOMPARE(handoff.companyId, u"unknown"_s);
        QCOMPARE(handoff.driverId, driverPhone);
        QCOMPARE(handoff.rig.container.number, u"MSKU1234565"_s);
        QCOMPARE(handoff.linkedContainerNo, u"MSKU1234565"_s);
        QCOMPARE(handoff.successiveCarriers, u"Trans BV\n(pending confirm)"_s);
        QCOMPARE(handoff.legTimes.arrivedDropHandover, m_clock.now());
        QCOMPARE(handoff.senderInstructions,
                 u"--- CMR leg times ---\nArrived drop/handover: 12/05 09:30 (Waalhaven)\n"
                 "--- /leg ---"_s);
        // The returned record names the driver as owner although no entry is filed under that
        // phone.
        QCOMPARE(handed->ownerPhone, driverPhone);
        // Ready for the next carrier: under the container only.
        QCOMPARE(m_prefs.keys(), QStringList{u"cmr_draft_by_container_v1_MSKU1234565"_s});
        QCOMPARE(m_drafts.loadByContainer(u"MSKU1234565"_s)->document, handoff);
    }

    // The note of a container dropped without a draft covers its trip from the time it was
    // taken: the visit of the pickup, which ended before the drop, goes into boxes 13 and 18.
    void handoffNoteCoversTheTripFromThePickup()
    {
        // The pickup visit below runs from 07:30 to 07:55. Taking the container at 07:40 falls
        // inside it, so the visit belongs to the trip even though it began earlier.
        const QDateTime tookAt = at(5, 12, 7, 40);
        const std::optional<CmrDraftRecord> handed
            = m_drafts.applyContainerHandoff({.companyId = u"brenmoor"_s,
                                              .container = u"MSKU1234565"_s,
                                              .locationLabel = u"Waalhaven"_s,
                                              .phone = driverPhone,
                                              .stampDropHandover = true,
                                              .tookContainerAt = tookAt});
        QVERIFY(handed);
        QCOMPARE(handed->document.legTimes.tookContainer, std::optional(tookAt));
        const CmrTerminalVisit pickup{.locationName = u"Delta Terminal Maasvlakte"_s,
                                      .arrivedAt = at(5, 12, 7, 30),
                                      .departedAt = at(5, 12, 7, 55),
                                      .locationId = u"delta-terminal-maasvlakte"_s};
        // A visit without a departure is still going on. It began at 09:20, before the 09:30
        // handover stamp.
        const CmrTerminalVisit drop{.locationName = u"Waalhaven"_s,
                                    .arrivedAt = at(5, 12, 9, 20),
                                    .departedAt = std::nullopt,
                                    .locationId = u"waalhaven"_s};
        QCOMPARE(CmrVisitSections::tripVisits(handed->document, {pickup, drop}),
                 (QList<CmrTerminalVisit>{pickup, drop}));
        // A pickup time the draft already has stays.
        const QDateTime later = at(5, 12, 8, 10);
        // The second handoff finds the note the first one stored, so its 08:10 does not replace
        // 07:40.
        QCOMPARE(
            m_drafts
                .applyContainerHandoff(
                    {.container = u"MSKU1234565"_s, .phone = driverPhone, .tookContainerAt = later})
                ->document.legTimes.tookContainer,
            std::optional(tookAt));
    }

    // Without a container the handoff works on the draft under the phone: container, blank kind
    // and id stay as saved, the uncoupling time is the clock's, and the draft remains under the
    // phone.
    void handoffWithoutContainerKeepsTheDriversDraft()
    {
        CmrDocument draft = note();
        draft.rig.container.number = u"TGHU7654321"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::iruClassic, draft, driverPhone));
        const std::optional<CmrDraftRecord> handed = m_drafts.applyContainerHandoff(
            {.companyId = u"brenmoor"_s, .phone = driverPhone, .stampUncoupled = true});
        QVERIFY(handed);
        QCOMPARE(handed->document.rig.container.number, u"TGHU7654321"_s);
        QCOMPARE(handed->blankKind, CmrBlankKind::iruClassic);
        QCOMPARE(handed->document.legTimes.arrivedUncoupled, m_clock.now());
        QCOMPARE(m_drafts.load(driverPhone)->document.cmrId, draft.cmrId);
    }

    // Clearing a phone also drops the entry of the container its draft names. The second driver's
    // two entries show that nothing else goes.
    void clearRemovesThePhoneAndItsContainer()
    {
        CmrDocument draft = note();
        draft.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, draft, driverPhone));
        CmrDocument other = note(u"other"_s);
        other.rig.container.number = u"TGHU7654321"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, other, u"31687654321"_s));

        QVERIFY(m_drafts.clear(driverPhone));
        QCOMPARE(m_prefs.keys(),
                 (QStringList{u"cmr_draft_by_container_v1_TGHU7654321"_s,
                              u"cmr_draft_v1_31687654321"_s}));
        // This removes the container entry alone, and the draft under the phone stays. The lower
        // case number is normalised first.
        QVERIFY(m_drafts.clearContainerIndex(u"tghu7654321"_s));
        QCOMPARE(m_prefs.keys(), QStringList{u"cmr_draft_v1_31687654321"_s});
    }

    // Every writing call has to pass a refused write on to its caller, as false or as an empty
    // optional.
    void refusedWritesAreReported()
    {
        RefusingPreferenceStore refusing;
        CmrDraftStore drafts(refusing, m_clock);
        // This save must succeed before writes are refused. Otherwise the stamp below could fail
        // merely for want of a draft.
        QVERIFY(drafts.save(CmrBlankKind::brenmoor, note(), driverPhone));
        refusing.refuseWrites = true;
        QVERIFY(!drafts.save(CmrBlankKind::brenmoor, note(), driverPhone));
        QVERIFY(!drafts.stampLegTime({}, {}, driverPhone, {.tookContainer = at(5, 12, 9, 5)}));
        QCOMPARE(
            drafts.applyContainerHandoff({.container = u"MSKU1234565"_s, .phone = driverPhone}),
            std::nullopt);
    }
};

// These tests need no window system, so the main function creates a QCoreApplication. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCmrDrafts)
#include "tst_cmr_drafts.moc"
