/*
 * Keeps each draft as JSON text in the preference store, under a key for its owner's phone and,
 * when the note has a container, the same text under a key for that container. Lookups try the
 * phone first and the container second. Stamping a leg time and handing a container over both load
 * a draft, change it and write it back through the same write(), which sets and removes keys in
 * one update. After a handoff with a container the draft can be found by that container only.
 */
#include "cmr_draft_store.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

CmrDraftStore::CmrDraftStore(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
{
}

QString CmrDraftStore::phoneKey(const QString &phone)
{
    return u"cmr_draft_v1_"_s + phone.trimmed();
}

QString CmrDraftStore::containerKey(const QString &container)
{
    // Trimming and upper case make " abcu1234567" and "ABCU1234567" the same key; every read and
    // write of a container draft has to go through here to find it.
    return u"cmr_draft_by_container_v1_"_s + container.trimmed().toUpper();
}

std::optional<CmrDraftRecord> CmrDraftStore::load(const QString &phone) const
{
    const QString owner = phone.trimmed();
    if (owner.isEmpty())
        return std::nullopt;
    return read(phoneKey(owner), owner);
}

std::optional<CmrDraftRecord> CmrDraftStore::loadByContainer(const QString &container) const
{
    if (container.trimmed().isEmpty())
        return std::nullopt;
    // The container key does not tell whose draft it is, so a stored text without an owner gives a
    // record with an empty one.
    return read(containerKey(container), QString());
}

std::optional<CmrDraftRecord> CmrDraftStore::loadForDriver(const QString &container,
                                                           const QString &phone) const
{
    if (std::optional<CmrDraftRecord> own = load(phone))
        return own;
    return loadByContainer(container);
}

std::optional<CmrDraftRecord> CmrDraftStore::read(const QString &key,
                                                  const QString &defaultOwner) const
{
    // No stored text, text that is not JSON and a document that cannot be read all give the same
    // answer as having no draft.
    const QString stored = m_preferences.string(key).value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = JsonFields::parseObject(stored);
    if (!object || !object->value(u"document").isObject())
        return std::nullopt;
    std::optional<CmrDocument> document
        = CmrDocument::fromJson(object->value(u"document").toObject(), m_clock.now());
    if (!document)
        return std::nullopt;
    const QJsonValue blankKind = object->value(u"blankKind");
    const QJsonValue owner = object->value(u"ownerPhone");
    // A missing or null value is accepted, but one of another type, such as a number, makes the
    // whole draft count as absent.
    const auto textOrMissing = [](const QJsonValue &value) {
        return value.isString() || value.isUndefined() || value.isNull();
    };
    if (!textOrMissing(blankKind) || !textOrMissing(owner))
        return std::nullopt;
    return CmrDraftRecord{
        .document = *std::move(document),
        .blankKind = CmrBlankKinds::fromStored(blankKind.toString()),
        .ownerPhone = owner.isString() ? owner.toString().trimmed() : defaultOwner,
    };
}

CmrDocument CmrDraftStore::prepared(const CmrDocument &document)
{
    CmrDocument note = document;
    const QString container = note.effectiveLinkedContainer();
    // A linked container that is already filled in is kept; only a blank one is taken from the
    // note's other data.
    if (!container.isEmpty() && note.linkedContainerNo.trimmed().isEmpty())
        note.linkedContainerNo = container;
    // The text of box 17 follows the next carrier once one is known or pending, but an empty
    // result leaves the existing text alone.
    if (note.nextCarrier.hasIdentity() || note.nextCarrier.pending) {
        const QString field17 = note.nextCarrier.toField17Text();
        if (!field17.isEmpty())
            note.successiveCarriers = field17;
    }
    return note;
}

bool CmrDraftStore::save(CmrBlankKind blankKind, const CmrDocument &document, const QString &phone)
{
    return write(blankKind, document, phone, {});
}

bool CmrDraftStore::write(CmrBlankKind blankKind, const CmrDocument &document, const QString &phone,
                          const QStringList &removedKeys)
{
    const QString owner = phone.trimmed();
    // A draft cannot be kept without an owner, not even under its container.
    if (owner.isEmpty())
        return false;
    const CmrDocument note = prepared(document);
    const QJsonObject stored{
        {u"blankKind"_s, enumName(blankKind)},
        {u"updatedAt"_s, JsonFields::dateTimeText(m_clock.now())},
        {u"ownerPhone"_s, owner},
        {u"document"_s, note.toJson()},
    };
    const QString text = QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));

    // Both keys hold a full copy of the text, so they are written together; updating one alone
    // would let the phone and the container give different drafts.
    QStringList keys{phoneKey(owner)};
    const QString container = note.effectiveLinkedContainer();
    if (!container.isEmpty())
        keys << containerKey(container);
    PreferenceStore::Values writes;
    for (const QString &key : std::as_const(keys))
        writes.insert(key, PreferenceStore::Value(text));
    // Comes after the writes so that removal wins for a key in both lists: a handoff names the
    // owner's phone key here, and only the container key keeps the text.
    for (const QString &key : removedKeys) {
        writes.insert(key, std::nullopt);
        if (!keys.contains(key))
            keys << key;
    }
    return m_preferences.updateKeys(keys, [&](const PreferenceStore::Values &) { return writes; });
}

bool CmrDraftStore::clear(const QString &phone)
{
    const QString owner = phone.trimmed();
    // Nothing to clear counts as success, as it does in clearContainerIndex().
    if (owner.isEmpty())
        return true;
    QStringList keys{phoneKey(owner)};
    // The container is known only from the draft itself, so it is read before the keys are
    // removed. If it cannot be read, just the phone key goes.
    if (const std::optional<CmrDraftRecord> draft = load(owner)) {
        const QString container = draft->document.effectiveLinkedContainer();
        if (!container.isEmpty())
            keys << containerKey(container);
    }
    return m_preferences.updateKeys(keys, [&](const PreferenceStore::Values &) {
        PreferenceStore::Values writes;
        for (const QString &key : std::as_const(keys))
            writes.insert(key, std::nullopt);
        return writes;
    });
}

bool CmrDraftStore::clearContainerIndex(const QString &container)
{
    if (container.trimmed().isEmpty())
        return true;
    return m_preferences.remove(containerKey(container));
}

bool CmrDraftStore::stampLegTime(const QString &container, const QString &locationLabel,
                                 const QString &phone, const LegStamp &stamp)
{
    // Only an existing draft is stamped; unlike a handoff, this does not start a new one.
    const std::optional<CmrDraftRecord> draft = loadForDriver(container, phone);
    if (!draft)
        return false;
    CmrDocument note = draft->document;
    note.legTimes = note.legTimes.copyWith(
        {.tookContainer = stamp.tookContainer, .leftTerminal = stamp.leftTerminal});
    const QString block = note.legTimes.toNotesBlock(locationLabel);
    if (!block.isEmpty())
        note.senderInstructions = CmrLegTimes::withNotesBlock(note.senderInstructions, block);
    // The caller's container is used only when the note yields none of its own.
    const QString effective = note.effectiveLinkedContainer();
    note.linkedContainerNo = effective.isEmpty() ? container.trimmed().toUpper() : effective;
    // The draft may have been found by its container, but saving it needs a phone: with a blank
    // one the answer is false and nothing is written.
    return save(draft->blankKind, note, phone);
}

std::optional<CmrDraftRecord> CmrDraftStore::applyContainerHandoff(const Handoff &handoff)
{
    const QString container = handoff.container.trimmed().toUpper();
    const QDateTime now = m_clock.now();
    const QString owner = handoff.phone.trimmed();

    CmrDraftRecord draft;
    // An existing draft keeps its id, company and other boxes; the values below are only for a
    // note that starts with the handoff.
    if (std::optional<CmrDraftRecord> found = loadForDriver(container, owner)) {
        draft = *std::move(found);
    } else {
        const QString companyId = handoff.companyId.trimmed();
        draft.document.cmrId = u"handoff_"_s + QString::number(now.toMSecsSinceEpoch());
        draft.document.companyId = companyId.isEmpty() ? u"unknown"_s : companyId;
        draft.document.driverId = owner;
        draft.document.rig.container.number = container;
        draft.document.linkedContainerNo = container;
        draft.document.capturedAt = now;
    }

    // A reference, so the changes below also reach the draft that is returned.
    CmrDocument &note = draft.document;
    CmrLegTimes legs = note.legTimes;
    if (handoff.stampUncoupled)
        legs.arrivedUncoupled = now;
    if (handoff.stampDropHandover)
        legs.arrivedDropHandover = now;
    // The two arrival stamps above replace earlier ones, whereas the time the container was taken
    // is filled in only when the note has none.
    if (!legs.tookContainer && handoff.tookContainerAt)
        legs.tookContainer = handoff.tookContainerAt;
    const QString block = legs.toNotesBlock(handoff.locationLabel);
    if (!block.isEmpty())
        note.senderInstructions = CmrLegTimes::withNotesBlock(note.senderInstructions, block);
    // A draft found by phone may still name another container, so both numbers are set to the one
    // handed over.
    if (!container.isEmpty()) {
        note.rig.container.number = container;
        note.linkedContainerNo = container;
    }
    note.nextCarrier = handoff.nextCarrier;
    // Assigned even when empty, so no earlier carrier's text stays behind the new one.
    note.successiveCarriers = handoff.nextCarrier.toField17Text();
    note.legTimes = legs;

    // Handed over, the draft no longer belongs to this driver's phone.
    const QStringList removed = container.isEmpty() ? QStringList() : QStringList{phoneKey(owner)};
    // With a container, the text remains under the container key alone; without one, the phone key
    // is its only place and is kept. A blank phone makes the write fail, and no draft is returned.
    if (!write(draft.blankKind, note, owner, removed))
        return std::nullopt;
    // A draft found by container may name another driver; the one handing over becomes its owner
    // here, as in the stored text.
    draft.ownerPhone = owner;
    return draft;
}
