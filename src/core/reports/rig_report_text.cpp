/*
 * Builds the event-specific part of a fleet report for coupling or uncoupling a chassis and for
 * taking or dropping a container. The chassis reports put the rig's numbers through formatPair.
 * The container reports gather their details in ExtraLines, which writes both languages side by
 * side, then strip the last line break before filling extra and extraEn. Nothing is kept between
 * calls.
 */
#include "rig_report_text.h"

#include "rig_number_text.h"

using namespace Qt::StringLiterals;

namespace {

// The extra lines of a report in both languages, each ended by a line break.
struct ExtraLines
{
    QString uk{};
    QString en{};

    // Nothing for an empty value.
    void add(const QString &value, const QString &labelUk, const QString &labelEn,
             const QString &unitUk = {}, const QString &unitEn = {})
    {
        // One test covers both languages, so the two texts list the same facts in the same order.
        if (value.isEmpty())
            return;
        // A tareKg of "2200" adds "Тара: 2200 кг" to one text and "Tare: 2200 kg" to the other.
        uk += labelUk + value + unitUk + u'\n';
        en += labelEn + value + unitEn + u'\n';
    }
    void addDamage(const QString &damage) { add(damage, u"Пошкодження: "_s, u"Damage: "_s); }
};

QString withoutTrailingBlanks(const QString &text)
{
    // Walks back from the end, so the break ExtraLines puts after its last line goes while the
    // breaks between lines stay. A text of nothing but blanks comes back empty.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

namespace RigReportTexts {

RigReportText chassisCoupled(const QString &plate, const QString &internal)
{
    return {.event = ReportEventId::chassisCouple,
            .title = u"🔗 ПРИЧЕПИТИ ШАСІ"_s,
            .titleEn = u"🔗 Chassis coupled"_s,
            .chassis = RigNumberText::formatPair(plate, internal)};
}

RigReportText chassisUncoupled(const QString &plate, const QString &internal)
{
    return {.event = ReportEventId::chassisUncouple,
            .title = u"🔓 ВІДЧЕПИТИ ШАСІ"_s,
            .titleEn = u"🔓 Chassis uncoupled"_s,
            .chassis = RigNumberText::formatPair(plate, internal)};
}

RigReportText chassisUncoupledWithContainer(const QString &plate, const QString &internal,
                                            bool containerKept)
{
    // Starting from the plain uncoupling keeps event, titles and chassis text the same in both
    // reports; only the extra line differs.
    RigReportText text = chassisUncoupled(plate, internal);
    text.extra = containerKept ? u"Контейнер залишено на шасі (кеш для наступного водія)"_s
                               : u"Контейнер знято зі статусу перед відчепленням шасі"_s;
    text.extraEn = containerKept ? u"Container left on chassis (cache for next driver)"_s
                                 : u"Container cleared from status before chassis uncouple"_s;
    return text;
}

RigReportText containerPickedUp(const PickedUpContainerFacts &container,
                                const QString &lastGateLocation)
{
    ExtraLines lines;
    lines.add(container.type, u"Тип: "_s, u"Type: "_s);
    lines.add(container.tareKg, u"Тара: "_s, u"Tare: "_s, u" кг"_s, u" kg"_s);
    lines.add(container.payloadKg, u"Вантажопідйомність: "_s, u"Payload: "_s, u" кг"_s, u" kg"_s);
    lines.add(container.volumeM3, u"Кубатура: "_s, u"Cubage: "_s, u" m³"_s, u" m³"_s);
    lines.add(container.maxGrossKg, u"Макс. вага (CSC): "_s, u"Max gross (CSC): "_s, u" кг"_s,
              u" kg"_s);
    // The plate decides: without one the line is left out. When both numbers are given,
    // formatPair's line break puts the internal number on its own line below the labelled plate.
    if (!container.chassisPlate.isEmpty()) {
        lines.add(RigNumberText::formatPair(container.chassisPlate, container.chassisInternal),
                  u"Шасі (з фото): "_s, u"Chassis (photo): "_s);
    }
    lines.addDamage(container.damage);
    // Zero is tested as a number because add() skips only empty text and would print "0".
    if (container.photoCount > 0) {
        const QString count = QString::number(container.photoCount);
        lines.uk += u"Фото: "_s + count + u" шт (контейнер/пломба/пошкодження)"_s + u'\n';
        lines.en += u"Photos: "_s + count + u'\n';
    }
    // The chassis field stays empty, as the chassis from the photo is already in the extra lines.
    // A known gate goes into both languages as written; only the fallback is translated.
    return {.event = ReportEventId::containerTake,
            .title = u"📥 ВЗЯВ КОНТЕЙНЕР"_s,
            .titleEn = u"📥 Container picked up"_s,
            .extra = withoutTrailingBlanks(lines.uk),
            .extraEn = withoutTrailingBlanks(lines.en),
            .locationName = RigNumberText::nonBlankOr(lastGateLocation, u"Термінал"_s),
            .locationNameEn = RigNumberText::nonBlankOr(lastGateLocation, u"Terminal"_s)};
}

RigReportText containerDropped(const QString &damage)
{
    // Empty damage adds no line, which leaves both extra texts empty.
    ExtraLines lines;
    lines.addDamage(damage);
    return {.event = ReportEventId::containerDrop,
            .title = u"📤 ВІДДАВ КОНТЕЙНЕР"_s,
            .titleEn = u"📤 Container dropped"_s,
            .extra = withoutTrailingBlanks(lines.uk),
            .extraEn = withoutTrailingBlanks(lines.en)};
}

} // namespace RigReportTexts
