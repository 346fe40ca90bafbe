#include "cmr_ocr_service.h"

#include "cargo_field_extractor.h"
#include "cargo_noise_rules.h"
#include "exterior_markings_parser.h"
#include "planning_dates.h"
#include "planning_field_finders.h"
#include "planning_header_finders.h"
#include "planning_text_normalizer.h"
#include "planning_text_sections.h"
#include "recognition_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView middleDot = u" · ";

// The prefix and the value, or '' when there is no value.
QString labelled(QStringView prefix, const QString &value, QStringView suffix = {})
{
    return value.isEmpty() ? QString() : prefix + value + suffix;
}

QString labelled(QStringView prefix, const std::optional<QString> &value)
{
    return labelled(prefix, value.value_or(QString()));
}

QStringList nonEmpty(QStringList parts)
{
    parts.removeAll(QString());
    return parts;
}

// The parts that are not empty, joined.
QString joined(const QStringList &parts, QStringView separator)
{
    return nonEmpty(parts).join(separator);
}

// The date of a date and time: the part before its first white space.
QString datePart(const QString &dateTime)
{
    const auto space
        = std::find_if(dateTime.begin(), dateTime.end(), [](QChar c) { return c.isSpace(); });
    return dateTime.first(std::distance(dateTime.begin(), space));
}

// "Route / Маршрут:" and the numbered places, or '' without places.
QString routeList(const QStringList &places)
{
    const QStringList present = nonEmpty(places);
    if (present.isEmpty())
        return {};
    QStringList route{u"Route / Маршрут:"_s};
    for (qsizetype i = 0; i < present.size(); ++i)
        route.append(QString::number(i + 1) + u". " + present.at(i));
    return route.join(u'\n');
}

QString sealOfSection(const QStringList &section)
{
    for (const QString &line : section) {
        const QString upper = RecognitionText::upper(line);
        if (upper.contains(u"ZEGEL") || upper.contains(u"SEAL"))
            return PlanningFieldFinders::findSeal(upper);
    }
    return {};
}

QString shippingLineOf(const QStringList &lines, const QStringList &pickup)
{
    QString line = PlanningFieldFinders::findShippingLine(lines);
    if (line.isEmpty())
        line = PlanningFieldFinders::findShippingLine(pickup);
    if (line.isEmpty())
        line = PlanningFieldFinders::findStandaloneLineCode(pickup);
    return line;
}

// The date and time of a section, else of the lines near the first of the markers that gives
// one.
std::optional<QString> sectionDateTime(const QStringList &section, const QStringList &lines,
                                       std::initializer_list<QStringView> markers)
{
    std::optional<QString> dateTime = PlanningDates::findSectionDateTime(section);
    for (auto marker = markers.begin(); !dateTime && marker != markers.end(); ++marker)
        dateTime = PlanningDates::findDateNearMarker(lines, *marker);
    return dateTime;
}

QString valueOf(const CargoOcrMultiResult &result, CargoFieldKind kind)
{
    return result.results.value(kind).value;
}

// The value after a seal label, when it can be a seal: a word after the label (SEAL INTACT,
// SEAL CONTAINER) is none.
QString labelledSeal(QStringView upper)
{
    const QString seal = PlanningFieldFinders::findSeal(upper);
    return RecognitionText::hasAsciiDigit(seal) && !CargoNoiseRules::isLabelWord(seal) ? seal
                                                                                       : QString();
}

} // namespace

QString CmrOcrService::normalizeOcrText(QStringView text)
{
    return PlanningTextNormalizer::normalize(text);
}

CmrOcrParseResult CmrOcrService::parsePlanningText(QStringView text)
{
    using Finders = PlanningFieldFinders;
    using Sections = PlanningTextSections;

    const QString normalized = normalizeOcrText(text);
    const QStringList lines = Sections::lines(normalized);
    const QStringList upperLines = Sections::upperCased(lines);
    const QString upper = RecognitionText::upper(normalized);
    const QStringList pickup = Sections::section(lines, upperLines, Sections::pickupMarkers());
    const QStringList unloading
        = Sections::section(lines, upperLines, Sections::unloadingMarkers());
    const QStringList emptyReturn
        = Sections::section(lines, upperLines, Sections::emptyReturnMarkers());

    const QString container = Finders::findContainer(upper);
    QString seal = Finders::findSeal(upper);
    if (seal.isEmpty())
        seal = sealOfSection(pickup);
    const QString containerType = Finders::findContainerType(lines);
    const QString shippingLine = shippingLineOf(lines, pickup);

    const QStringList header = lines.first(Sections::headerEndIndex(upperLines));
    const QString planningReference = PlanningHeaderFinders::findPlanningReference(header);
    const QString orderReference = PlanningHeaderFinders::findOrderReferentie(header);
    const QString issuer = PlanningHeaderFinders::findForwarderIssuer(header);
    const std::optional<QString> orderDate = PlanningHeaderFinders::findHeaderOrderDate(header);

    const Sections::AddressParts pickupAddress = Sections::parseAddressBlock(pickup);
    const Sections::AddressParts unloadingAddress = Sections::parseAddressBlock(unloading);
    const Sections::AddressParts returnAddress = Sections::parseAddressBlock(emptyReturn);

    const std::optional<QString> pickupTime
        = sectionDateTime(pickup, lines, {u"PICKING UP", u"LADEN"});
    const std::optional<QString> unloadingTime
        = sectionDateTime(unloading, lines, {u"UNLOADING", u"LOSSEN"});
    std::optional<QString> visitWindow = PlanningDates::findVisitTimeWindow(pickup);
    if (!visitWindow)
        visitWindow = PlanningDates::findVisitTimeWindow(lines);
    std::optional<QString> pickupDate = PlanningDates::findSectionDateOnly(pickup);
    if (!pickupDate && pickupTime)
        pickupDate = datePart(*pickupTime);

    const QString tarCode = Finders::findTarCode(lines);
    const QString rciCode = Finders::findRciCode(lines);
    const QString unloadingReference = Finders::findSectionRef(unloading);
    const QString returnReference = Finders::findSectionRef(emptyReturn);
    const QString goods = Finders::findLabelValue(
        lines, {u"GOEDEREN", u"GOODS", u"CARGO", u"COMMODITY", u"MATERIAL", u"INHOUD", u"CONTENT"});
    const QString temperature
        = Finders::findLabelValue(lines, {u"TEMPERATUUR", u"TEMPERATURE", u"TEMP"});
    const QString palletExchange = Finders::findPalletruil(lines);

    CmrOcrParseResult result;
    result.sender
        = joined({pickupAddress.text, labelled(u"Line: ", shippingLine),
                  labelled(u"Pickup date: ", pickupDate), labelled(u"Visit window: ", visitWindow)},
                 u"\n");
    result.consignee = unloadingAddress.text;
    result.placeOfDelivery
        = joined({unloadingAddress.text, unloadingTime.value_or(QString())}, u"\n");
    const bool timeHoldsWindow = pickupTime && visitWindow && pickupTime->contains(*visitWindow);
    result.placeAndDateTakingOver
        = joined({pickupAddress.text, pickupTime.value_or(QString()),
                  timeHoldsWindow ? QString() : labelled(u"Visit: ", visitWindow)},
                 u"\n");
    result.attachedDocuments
        = joined({labelled(u"Issuer: ", issuer), labelled(u"Order: ", planningReference),
                  labelled(u"Order ref: ", orderReference), labelled(u"Order date: ", orderDate),
                  labelled(u"TAR: ", tarCode), labelled(u"RCI: ", rciCode),
                  labelled(u"Unload ref: ", unloadingReference)},
                 middleDot);
    result.marksAndNumbers
        = joined({labelled(u"Container no: ", container), labelled(u"Zegel: ", seal),
                  labelled(u"La/los ref: ", unloadingReference)},
                 u"\n");
    result.goodsDescription = joined(
        {goods, labelled(u"Container type: ", containerType), labelled(u"Line: ", shippingLine),
         labelled(u"Temp: ", temperature), labelled(u"Palletruil: ", palletExchange)},
        middleDot);
    result.grossWeightKg = Finders::findWeight(upper);
    result.packageCount = Finders::findPackages(upper);
    result.packingMethod = containerType;
    result.containerType = containerType;

    const QString emptyReturnPart
        = joined({QString(returnAddress.text).replace(u'\n', u", "_s), returnReference}, middleDot);
    result.specialAgreements = joined(
        {labelled(u"Leeg retour: ", emptyReturnPart), labelled(u"Rederij: ", shippingLine),
         labelled(u"Ref: ", unloadingReference), labelled(u"Palletruil: ", palletExchange),
         routeList({pickupAddress.firstLine, unloadingAddress.firstLine, returnAddress.firstLine})},
        u"\n");
    result.freightPayment = Finders::findFreightPayment(upper);
    if (orderDate)
        result.establishedAt = issuer.isEmpty() ? *orderDate : issuer + middleDot + *orderDate;
    result.containerNo = container;
    result.sealNo = seal;
    result.sourceText = normalized;
    return result;
}

CmrOcrParseResult CmrOcrService::parseTerminalText(QStringView text)
{
    const QString plain = RecognitionText::withPlainBlanks(text.toString());
    const QString upper = RecognitionText::upper(plain);
    const CargoOcrMultiResult cargo = CargoFieldExtractor::parseAllFromRawText(plain);
    const QStringList markingLines
        = cargo.lines.isEmpty() ? PlanningTextSections::lines(plain) : cargo.lines;
    const ExteriorContainerMarkings markings
        = ExteriorMarkingsParser::parseExteriorMarkings(markingLines, plain);

    QString container = valueOf(cargo, CargoFieldKind::container);
    if (container.isEmpty())
        container = PlanningFieldFinders::findContainer(upper);
    QString seal = valueOf(cargo, CargoFieldKind::seal);
    if (seal.isEmpty())
        seal = labelledSeal(upper);

    CmrOcrParseResult result;
    result.marksAndNumbers
        = joined({container, labelled(u"Seal: ", seal),
                  labelled(u"Tare: ", markings.tareKg.value_or(QString()), u" kg"),
                  labelled(u"Payload: ", markings.payloadKg.value_or(QString()), u" kg")},
                 u"\n");
    result.truckPlate = valueOf(cargo, CargoFieldKind::truck);
    result.chassisPlate = valueOf(cargo, CargoFieldKind::chassis);
    result.containerNo = container;
    result.sealNo = seal;
    result.containerType = markings.containerType.value_or(QString());
    result.packingMethod = result.containerType;
    result.tareKg = markings.tareKg.value_or(QString());
    result.maxGrossKg = markings.maxGrossKg.value_or(QString());
    result.payloadKg = markings.payloadKg.value_or(QString());
    result.cubatureM3 = markings.cubatureM3.value_or(QString());
    result.sourceText = text.toString();
    return result;
}
