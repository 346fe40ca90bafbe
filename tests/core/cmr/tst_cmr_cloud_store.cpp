/*
 * Checks that a load answers from the device's drafts first and turns to the backend only when
 * they hold no note for the container, and that a save reaches the backend with owner, trip and
 * time filled in. The slots share one set of stores, which init() empties before each of them and
 * gives a finished cloud note. The calls recorded by the fake backend show whether it was asked at
 * all.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_cloud_store.h"
#include "core/cmr/cmr_draft_store.h"
#include "fake_cmr_backend.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::driverPhone;
using CmrTestNotes::note;

namespace {

} // namespace

// How the cloud store picks between the device's draft and the backend's note.
class TestCmrCloudStore : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_prefs;
    VirtualClock m_clock{at(5, 12, 9, 0)};
    CmrDraftStore m_drafts{m_prefs, m_clock};
    FakeCmrBackend m_backend;
    // Built from the members above, so it has to stay declared after them: members are initialised
    // in the order of declaration.
    CmrCloudStore m_cloud{m_backend, m_drafts, m_clock};

    // The result has two layers: the ReadResult tells whether the read worked, the optional inside
    // it whether there is a note.
    ReadResult<std::optional<CmrDraftRecord>> loadForDriver(const QString &container,
                                                            const QString &who)
    {
        auto task = m_cloud.loadForDriver(u"brenmoor"_s, container, who, QString());
        return QCoro::waitFor(task);
    }

private Q_SLOTS:
    void init()
    {
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
        m_backend.calls.clear();
        m_backend.upserted.clear();
        // One slot sets this failure, which would otherwise carry over into the next.
        m_backend.byContainerFailure.reset();
        CmrDocument finished = note(u"cloud"_s);
        finished.rig.container.number = u"MSKU1234565"_s;
        m_backend.byContainer
            = CmrCloudRecord::fromDocument(CmrBlankKind::iruClassic, finished, u"31687654321"_s,
                                           CmrDocStatus::finished, at(5, 12, 8, 0));
    }

    // The device and the backend both hold a note for this container, so the id tells which one
    // answered.
    void localDraftComesFirst()
    {
        CmrDocument local = note(u"local"_s);
        local.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, local, driverPhone));
        QCOMPARE((*loadForDriver(u"MSKU1234565"_s, driverPhone))->document.cmrId, u"local"_s);
        QVERIFY(m_backend.calls.isEmpty());
    }

    void noContainerAsksNothing()
    {
        // A number of spaces only counts as no container: the read succeeds and holds no note.
        QCOMPARE(*loadForDriver(u"  "_s, driverPhone), std::nullopt);
        QVERIFY(m_backend.calls.isEmpty());
    }

    void cloudNoteIsKeptOnTheDevice()
    {
        // valueOr() turns a failed read into "no note", so the check on found below catches both.
        const std::optional<CmrDraftRecord> found
            = loadForDriver(u" msku1234565"_s, driverPhone).valueOr(std::nullopt);
        QCOMPARE(m_backend.calls, QStringList{u"fetchCmrCloudByContainer"_s});
        QVERIFY(found);
        QCOMPARE(found->document.cmrId, u"cloud"_s);
        QCOMPARE(found->blankKind, CmrBlankKind::iruClassic);
        // The record's own owner, while the device keeps it under the phone that asked.
        QCOMPARE(found->ownerPhone, u"31687654321"_s);
        QCOMPARE(m_drafts.load(driverPhone)->document.cmrId, u"cloud"_s);
        QCOMPARE(m_drafts.loadByContainer(u"MSKU1234565"_s)->ownerPhone, driverPhone);

        // Without a phone the note is kept under its owner.
        for (const QString &key : m_prefs.keys())
            m_prefs.remove(key);
        // The preferences had to be wiped first, or the copy kept by the first load would answer.
        QVERIFY(loadForDriver(u"MSKU1234565"_s, QString()).valueOr(std::nullopt));
        QVERIFY(m_drafts.load(u"31687654321"_s));
    }

    // A note the backend could not be asked for is no missing note: the caller learns it, and
    // the device keeps nothing.
    void aCloudThatCannotBeReadIsNoMissingNote()
    {
        // The cloud note from init() is still in place; only the failure keeps it from being
        // found.
        m_backend.byContainerFailure = ReadError{ReadFailure::noAnswer};
        const ReadResult<std::optional<CmrDraftRecord>> found
            = loadForDriver(u"MSKU1234565"_s, driverPhone);
        QCOMPARE(found.failure(), ReadFailure::noAnswer);
        QVERIFY(!m_drafts.load(driverPhone));

        // The device's own draft does not need the backend.
        CmrDocument local = note(u"local"_s);
        local.rig.container.number = u"MSKU1234565"_s;
        QVERIFY(m_drafts.save(CmrBlankKind::brenmoor, local, driverPhone));
        // The failure is still set here, so a load that went to the backend first would not be ok.
        QVERIFY(loadForDriver(u"MSKU1234565"_s, driverPhone).ok());
    }

    void draftsAreSavedUnderTheirOwner()
    {
        CmrDocument draft = note();
        // An owner of spaces only falls back to the note's driverId, while the second save shows
        // that a real owner is trimmed.
        auto withoutOwner = m_cloud.save(CmrBlankKind::brenmoor, draft, u"  "_s);
        QVERIFY(QCoro::waitFor(withoutOwner));
        auto withOwner = m_cloud.save(CmrBlankKind::brenmoor, draft, u" 31687654321 "_s);
        QVERIFY(QCoro::waitFor(withOwner));
        QCOMPARE(m_backend.upserted[0].driverPhone, draft.driverId);
        QCOMPARE(m_backend.upserted[1].driverPhone, u"31687654321"_s);
        QCOMPARE(m_backend.upserted[0].status, CmrDocStatus::draft);
        // The trip id is made from the note's id: a note with the id 42 would be stored under
        // "cmr:42".
        QCOMPARE(m_backend.upserted[0].tripId, u"cmr:"_s + draft.cmrId);
        QCOMPARE(m_backend.upserted[0].updatedAt, m_clock.now());
    }
};

QTEST_GUILESS_MAIN(TestCmrCloudStore)
#include "tst_cmr_cloud_store.moc"
