/*
 * Holds the state of the gate-point dialog and turns the driver's choice into a
 * PlaceGatePointResult. The trigger of the question decides the wording and whether the dialog is
 * in confirm mode, the only one in which a rename counts. Role buttons, quick types and the custom
 * beacon all end in answer, which gives either a result or a warning to show. The reply that
 * nothing is there bypasses it, as it has no label to check.
 */
#include "place_gate_point_dialog_model.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

// The known types are read through m_customTypes, and both texts come from m_question, so those
// two members must be declared before the ones that use them.
PlaceGatePointDialogModel::PlaceGatePointDialogModel(GatePointQuestion question,
                                                     CustomPointTypeStore customTypes)
    : m_question(std::move(question))
    , m_customTypes(customTypes)
    , m_knownTypes(m_customTypes.load())
    , m_label(m_question.currentLabel)
    , m_renameText(m_question.locationName)
{
}

bool PlaceGatePointDialogModel::isConfirmMode() const
{
    switch (m_question.trigger) {
    case RefinementTrigger::monthly:
    case RefinementTrigger::crossing100:
    case RefinementTrigger::communityAsk:
        return true;
    case RefinementTrigger::firstVisit:
    case RefinementTrigger::manual:
        break;
    }
    return false;
}

QString PlaceGatePointDialogModel::title() const
{
    switch (m_question.trigger) {
    case RefinementTrigger::firstVisit:
        return S::u(u"📍 Перший раз тут — поставити точку?"_s);
    case RefinementTrigger::monthly:
        return S::u(u"📍 Що це за точка? (раз на місяць)"_s);
    case RefinementTrigger::crossing100:
        return S::u(u"📍 Що це за точка? (100-й перетин)"_s);
    case RefinementTrigger::manual:
        return S::u(u"📍 Уточнити координати воріт"_s);
    case RefinementTrigger::communityAsk:
        break;
    }
    return S::u(u"📍 Що це за точка?"_s);
}

QString PlaceGatePointDialogModel::subtitle() const
{
    switch (m_question.trigger) {
    case RefinementTrigger::firstVisit:
        return S::u(u"Спочатку оберіть: ВОРОТА чи МАЯК всередині двору. Ряд воріт — ставте кілька "
                    "точок вʼїзду/виїзду."_s);
    case RefinementTrigger::monthly:
        return S::u(u"Підтвердіть, змініть тип, або скажіть «нічого немає»."_s);
    case RefinementTrigger::crossing100:
        return S::u(u"Ваша відмітка допомагає іншим водіям на карті."_s);
    case RefinementTrigger::manual:
        return S::u(
            u"ВОРОТА = авто ПРИБУВ/ВІДБУВ. МАЯК = орієнтир всередині (стоп, блок, док) — не "
            "ворота."_s);
    case RefinementTrigger::communityAsk:
        break;
    }
    return S::u(u"Підтвердіть точку або оберіть правильний тип."_s);
}

std::optional<QString> PlaceGatePointDialogModel::storedRoleLine() const
{
    // Without a role the whole line is dropped, even when a label is known, since the label only
    // follows the role.
    if (m_question.currentRole.trimmed().isEmpty())
        return std::nullopt;
    QString line = S::fmt(u"gate_role_in_db"_s, {{u"role"_s, m_question.currentRole}},
                          u"Зараз у базі: {role}"_s);
    if (const QString label = m_question.currentLabel.trimmed(); !label.isEmpty())
        line += u" · "_s + label;
    return line;
}

QString PlaceGatePointDialogModel::gpsLine() const
{
    // Five decimals resolve about one metre of latitude, enough to tell neighbouring gates apart.
    return u"GPS: "_s + QString::number(m_question.lat, 'f', 5) + u", "_s
        + QString::number(m_question.lng, 'f', 5);
}

QString PlaceGatePointDialogModel::renameToggleText() const
{
    return m_showsRename ? S::u(u"Сховати перейменування"_s)
                         : S::u(u"✏️ Перейменувати локацію"_s);
}

QString PlaceGatePointDialogModel::customBeaconToggleText() const
{
    return m_showsCustomBeacon ? S::u(u"Сховати свій орієнтир"_s)
                               : S::u(u"➕ Свій маяк… (стоп, модуль, блок)"_s);
}

QStringList PlaceGatePointDialogModel::quickTypes() const
{
    return m_knownTypes.mid(0, quickTypeCount);
}

// An empty result means no rename. Both names are trimmed first, so added spaces change nothing,
// and a cleared field also counts as no rename, while a change of case alone does count.
QString PlaceGatePointDialogModel::renameTo() const
{
    // Outside the confirm mode the rename field is never offered.
    const QString renamed = m_renameText.trimmed();
    if (!isConfirmMode() || renamed == m_question.locationName.trimmed())
        return {};
    return renamed;
}

PlaceGatePointDialogModel::Outcome PlaceGatePointDialogModel::answerRole(const QString &roleCode)
{
    return answer(roleCode, m_label);
}

PlaceGatePointDialogModel::Outcome PlaceGatePointDialogModel::answerQuickType(const QString &type)
{
    // The type itself becomes the label; whatever stands in the label field is ignored.
    return answer(customRole.toString(), type);
}

PlaceGatePointDialogModel::Outcome PlaceGatePointDialogModel::submitCustomBeacon()
{
    const QString name = m_beaconName.trimmed();
    // Checked before the label is joined on, as a long label would otherwise carry a missing name
    // past the length check in answer.
    if (name.size() < CustomPointTypeStore::minLength)
        return {.warning = S::u(u"Введіть свій тип точки"_s)};
    const QString label = m_label.trimmed();
    // A label that only repeats the name is left out: "Block" with "7" gives "Block · 7", but
    // "Block" with "block" stays "Block".
    const bool labelAddsToName = !label.isEmpty() && label.compare(name, Qt::CaseInsensitive) != 0;
    return answer(customRole.toString(), labelAddsToName ? name + u" · "_s + label : name);
}

PlaceGatePointResult PlaceGatePointDialogModel::nothingHere() const
{
    // Neither the label nor a custom type is kept, but a rename still goes along, because it
    // concerns the place and not the point.
    return {.roleCode = nothingHereRole.toString(), .label = {}, .renameTo = renameTo()};
}

PlaceGatePointDialogModel::Outcome PlaceGatePointDialogModel::answer(const QString &roleCode,
                                                                     const QString &label)
{
    // Trimming comes first so that spaces cannot make up the minimum length.
    const QString trimmed = label.trimmed();
    if (roleCode == customRole) {
        if (trimmed.size() < CustomPointTypeStore::minLength)
            return {.warning = S::u(u"Вкажіть назву свого типу (напр. рампа 7)"_s)};
        // Reached only after the length check, so a refused text is never remembered. For a custom
        // beacon the joined text is stored, such as "Block · 7".
        m_customTypes.remember(trimmed);
    }
    // Other roles get here unchecked, so their label may be empty.
    return {.answer = PlaceGatePointResult{roleCode, trimmed, renameTo()}};
}
