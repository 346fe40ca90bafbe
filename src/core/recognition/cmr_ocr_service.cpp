/*
 * Turns recognised or pasted text into the boxes of a CMR note, by one of two routes. A planning
 * text is normalised, cut into header, pickup, unloading and empty-return sections, and searched
 * for values that are then combined into boxes, several of them in more than one box. A terminal
 * text is split into labelled values and unlabelled lines; where a label names a field, the
 * unlabelled lines are not asked for it. There the container number has to be settled first,
 * because its characters are blanked out before seal, plates and markings are read. The helpers
 * pass '' for a missing value, which makes its label and separator vanish too.
 */
#include "cmr_ocr_service.h"

#include "cargo_field_extractor.h"
#include "cargo_noise_rules.h"
#include "container_number_rules.h"
#include "exterior_markings_parser.h"
#include "planning_dates.h"
#include "planning_field_finders.h"
#include "planning_header_finders.h"
#include "planning_text_normalizer.h"
#include "planning_text_sections.h"
#include "recognition_text.h"
#include "terminal_paper_text.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView middleDot = u" · ";

// The prefix and the value, or '' when there is no value.
QString labelled(QStringView prefix, const QString &value, QStringView suffix = {})
{
    // An empty value drops the prefix and suffix with it, so joined() can leave the whole part out
    // instead of printing a bare label or a lone " kg".
    return value.isEmpty() ? QString() : prefix + value + suffix;
}

QString labelled(QStringView prefix, const std::optional<QString> &value)
{
    return labelled(prefix, value.value_or(QString()));
}

QStringList nonEmpty(QStringList parts)
{
    // A null string equals an empty one in Qt, so both kinds go; a part of blanks alone would
    // stay.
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
    // Without white space the search ends at end(), and the whole text is returned.
    const auto space
        = std::find_if(dateTime.begin(), dateTime.end(), [](QChar c) { return c.isSpace(); });
    return dateTime.first(std::distance(dateTime.begin(), space));
}

// "Route / Маршрут:" and the numbered places, or '' without places.
QString routeList(const QStringList &places)
{
    // Empty places go before the numbering, so the numbers have no gaps: a pickup and a return
    // without an unloading place become 1 and 2, not 1 and 3.
    const QStringList present = nonEmpty(places);
    if (present.isEmpty())
        return {};
    QStringList route{u"Route / Маршрут:"_s};
    for (qsizetype i = 0; i < present.size(); ++i)
        route.append(QString::number(i + 1) + u". " + present.at(i));
    return route.join(u'\n');
}

// The first line that names a seal decides: what findSeal() makes of it is returned even when that
// is '', and later lines are not tried.
QString sealOfSection(const QStringList &section)
{
    for (const QString &line : section) {
        const QString upper = RecognitionText::upper(line);
        if (upper.contains(u"ZEGEL") || upper.contains(u"SEAL"))
            return PlanningFieldFinders::findSeal(upper);
    }
    return {};
}

// Falls back from the whole text to the pickup section, and last to a line code standing on its
// own, which is looked for in the pickup section only.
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
    // The markers are tried in the given order over all lines, and only while no date has been
    // found, so a date inside the section wins over one near a marker.
    std::optional<QString> dateTime = PlanningDates::findSectionDateTime(section);
    for (auto marker = markers.begin(); !dateTime && marker != markers.end(); ++marker)
        dateTime = PlanningDates::findDateNearMarker(lines, *marker);
    return dateTime;
}

QString valueOf(const CargoOcrMultiResult &result, CargoFieldKind kind)
{
    return result.results.value(kind).value;
}

// The container number of the first labelled value that holds one.
QString labelledContainer(const QStringList &values)
{
    // Both readers are tried on a value before the next value is looked at, so an earlier value
    // wins even if only the second reader, findContainer(), can read it.
    for (const QString &value : values) {
        if (const auto number
            = CargoFieldExtractor::bestOfText(value, CargoFieldKind::container, {}))
            return number->value;
        if (QString number = PlanningFieldFinders::findContainer(value); !number.isEmpty())
            return number;
    }
    return {};
}

// The plate of the first labelled value that holds one of the kind.
QString labelledPlate(const QStringList &values, CargoFieldKind kind)
{
    for (const QString &value : values) {
        if (const auto plate = CargoFieldExtractor::bestOfText(value, kind, {}))
            return plate->value;
    }
    return {};
}

// The seal a labelled value begins with: its first words, up to a word without a digit that is
// longer than a letter prefix (SEAL INTACT, SEAL NONE), as one number of 4 to 16 letters and
// digits with a digit among them, and no label word.
QString labelledSeal(const QStringList &values)
{
    for (const QString &value : values) {
        QString seal;
        for (const QStringView word : QStringView(value).split(u' ', Qt::SkipEmptyParts)) {
            // Dashes are the only characters a word may lose when compacted; losing another one
            // ends the seal. For "AB 123456 INTACT", AB passes as a short prefix, 123456 has
            // digits, and INTACT, six letters without a digit, stops the loop, leaving AB123456.
            const QString compact = RecognitionText::compact(word);
            if (compact.size() != word.size() - word.count(u'-')
                || (compact.size() > 3 && !RecognitionText::hasAsciiDigit(compact)))
                break;
            seal += compact;
        }
        // What was gathered before the stop is still tested. A value such as NONE stops at its
        // first word, leaves '' and fails the length test, so the next value gets its turn.
        if (seal.size() >= 4 && seal.size() <= 16 && RecognitionText::hasAsciiDigit(seal)
            && !CargoNoiseRules::isLabelWord(seal))
            return seal;
    }
    return {};
}

// Whether the value is whole words of one of the lines, read together: not a piece cut out of
// a word ("R1 REE" of "22R1 REEFER").
bool isWholeWords(const QString &value, const QStringList &lines)
{
    const QString wanted = RecognitionText::compact(value);
    for (const QString &line : lines) {
        const QList<QStringView> words = QStringView(line).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype first = 0; first < words.size(); ++first) {
            QString read;
            // Words are added from each starting word until the text is at least as long as the
            // wanted one. For R1REE in "22R1 REEFER" this gives 22R1REEFER and then REEFER;
            // neither is equal, so the value is refused.
            for (qsizetype last = first; last < words.size() && read.size() < wanted.size(); ++last)
                read += RecognitionText::compact(words.at(last));
            if (read == wanted)
                return true;
        }
    }
    return false;
}

// The number as the recogniser may have written it: each character or its look-alike, blanks,
// dashes and dots between them, the check digit perhaps lost.
QRegularExpression writtenNumber(QStringView number)
{
    // Builds one character class per character; a wanted 0 gives [0DOQ]. The number must be made
    // of capitals and digits, so that each class holds at least the character itself, and must not
    // be empty, as takeLast() needs an element.
    QStringList characters;
    for (const QChar wanted : number) {
        QString alike;
        for (char16_t c = u'0'; c <= u'Z'; ++c) {
            // The range from 0 to Z also runs over punctuation such as : and @, which must stay
            // out of the class.
            const bool letterOrDigit = RecognitionText::isAsciiUpper(QChar(c))
                || RecognitionText::isAsciiDigit(QChar(c));
            if (letterOrDigit && ContainerNumberRules::mayBeReadAs(QChar(c), wanted))
                alike.append(QChar(c));
        }
        characters.append(u'[' + alike + u']');
    }
    const QString last = characters.takeLast();
    return QRegularExpression(characters.join(u"[\\s\\-.]*") + u"(?:[\\s\\-.]*" + last + u")?");
}

// The lines with every writing of the number blanked out; the empty lines that leaves dropped.
QStringList linesWithoutNumber(const QStringList &lines, QStringView number)
{
    // Also covers '' when no container was found. It keeps writtenNumber() from getting an empty
    // number, and a short fragment from blanking unrelated text.
    if (number.size() < 10)
        return lines;
    const QRegularExpression written = writtenNumber(number);
    QStringList rest;
    for (const QString &line : lines) {
        // A blank takes the number's place so that the texts on either side of it do not run
        // together into a new word. The copy is needed because replace() changes the string it is
        // called on.
        const QString left = QString(line).replace(written, u" "_s).trimmed();
        if (!left.isEmpty())
            rest.append(left);
    }
    return rest;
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

    // Normalising happens here whatever the caller passes, so text that went through
    // normalizeOcrText() before goes through it a second time.
    const QString normalized = normalizeOcrText(text);
    const QStringList lines = Sections::lines(normalized);
    // Must keep the same length and order as lines: the header's end is found in the upper-cased
    // list and used as a count into the other.
    const QStringList upperLines = Sections::upperCased(lines);
    const QString upper = RecognitionText::upper(normalized);
    const QStringList pickup = Sections::section(lines, upperLines, Sections::pickupMarkers());
    const QStringList unloading
        = Sections::section(lines, upperLines, Sections::unloadingMarkers());
    const QStringList emptyReturn
        = Sections::section(lines, upperLines, Sections::emptyReturnMarkers());

    const QString container = Finders::findContainer(upper);
    // The seal is searched in the whole text first; the pickup section is gone through line by
    // line only if that gives nothing.
    QString seal = Finders::findSeal(upper);
    if (seal.isEmpty())
        seal = sealOfSection(pickup);
    const QString containerType = Finders::findContainerType(lines);
    const QString shippingLine = shippingLineOf(lines, pickup);

    // The references, issuer and order date are searched in these lines only, so that a date or
    // reference of a later section is not taken for the order's.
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
    // A date without a time is preferred; otherwise the date is cut from the pickup time, which
    // may itself come from a line outside the section.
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
    // Avoids printing the window twice: if the pickup time already contains "08:00-10:00" and that
    // is the visit window, the Visit line is left out. Both values are checked before they are
    // dereferenced.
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

    // The address is put on one line, its line breaks turned into commas, because the box it goes
    // into separates its entries by line breaks. With neither address nor reference the part is ''
    // and its label disappears.
    const QString emptyReturnPart
        = joined({QString(returnAddress.text).replace(u'\n', u", "_s), returnReference}, middleDot);
    result.specialAgreements = joined(
        {labelled(u"Leeg retour: ", emptyReturnPart), labelled(u"Rederij: ", shippingLine),
         labelled(u"Ref: ", unloadingReference), labelled(u"Palletruil: ", palletExchange),
         routeList({pickupAddress.firstLine, unloadingAddress.firstLine, returnAddress.firstLine})},
        u"\n");
    result.freightPayment = Finders::findFreightPayment(upper);
    // An issuer alone does not fill this box; without an order date it stays empty.
    if (orderDate)
        result.establishedAt = issuer.isEmpty() ? *orderDate : issuer + middleDot + *orderDate;
    result.containerNo = container;
    result.sealNo = seal;
    // Holds the normalised text, unlike parseTerminalText(), which keeps the text as it was passed
    // in.
    result.sourceText = normalized;
    return result;
}

CmrOcrParseResult CmrOcrService::parseTerminalText(QStringView text)
{
    using Field = TerminalPaperText::Field;
    const QString plain = RecognitionText::withPlainBlanks(text.toString());
    const TerminalPaperText paper(plain);

    // Unlabelled lines are read as any photo's text is, but only for what no label names.
    const QStringList unlabelled = paper.unlabelledLines();
    CargoOcrMultiResult cargo = CargoFieldExtractor::parseAllFromRawText(unlabelled.join(u'\n'));
    QString container;
    // A label for the container settles where to look: if its values cannot be read, the number
    // stays '' rather than being taken from an unlabelled line.
    if (paper.labels(Field::container)) {
        container = labelledContainer(paper.values(Field::container));
    } else {
        container = valueOf(cargo, CargoFieldKind::container);
        if (container.isEmpty())
            container = PlanningFieldFinders::findContainer(unlabelled.join(u'\n'));
    }
    // No piece of the container number is read again as a seal, a plate or a weight.
    const QStringList rest = linesWithoutNumber(unlabelled, container);
    // The fields are read again only if blanking changed the lines. The container was taken from
    // the first reading, so this must come after it and before the lambdas below are called, as
    // they see cargo by reference.
    if (rest != unlabelled)
        cargo = CargoFieldExtractor::parseAllFromRawText(rest.join(u'\n'));
    // The value is checked against the same lines it was read from, with the container number
    // already removed. An empty value comes back as '' either way.
    const auto unlabelledValue = [&](CargoFieldKind kind) {
        const QString value = valueOf(cargo, kind);
        return isWholeWords(value, rest) ? value : QString();
    };
    const auto plate = [&](Field field, CargoFieldKind kind) {
        return paper.labels(field) ? labelledPlate(paper.values(field), kind)
                                   : unlabelledValue(kind);
    };
    const QString seal = paper.labels(Field::seal) ? labelledSeal(paper.values(Field::seal))
                                                   : unlabelledValue(CargoFieldKind::seal);

    // Labelled type, weight and cubage pieces join the unlabelled lines here, so tare, payload and
    // the other markings may come from either source.
    const ExteriorContainerMarkings markings = ExteriorMarkingsParser::parseExteriorMarkings(
        rest + paper.pieces({Field::type, Field::weight, Field::cubage}));
    // With a type label, only the pieces of that label are searched, and a type found among the
    // unlabelled lines is ignored.
    const QString containerType = paper.labels(Field::type)
        ? ExteriorMarkingsParser::findExteriorContainerType(paper.pieces({Field::type}).join(u'\n'))
              .value_or(QString())
        : markings.containerType.value_or(QString());

    CmrOcrParseResult result;
    // The container number stands here without a label, unlike in the planning text's box. Maximum
    // gross weight and cubature are not part of this text and go to their own fields only.
    result.marksAndNumbers
        = joined({container, labelled(u"Seal: ", seal),
                  labelled(u"Tare: ", markings.tareKg.value_or(QString()), u" kg"),
                  labelled(u"Payload: ", markings.payloadKg.value_or(QString()), u" kg")},
                 u"\n");
    result.truckPlate = plate(Field::truck, CargoFieldKind::truck);
    result.chassisPlate = plate(Field::chassis, CargoFieldKind::chassis);
    result.containerNo = container;
    result.sealNo = seal;
    result.containerType = containerType;
    result.packingMethod = containerType;
    result.tareKg = markings.tareKg.value_or(QString());
    result.maxGrossKg = markings.maxGrossKg.value_or(QString());
    result.payloadKg = markings.payloadKg.value_or(QString());
    result.cubatureM3 = markings.cubatureM3.value_or(QString());
    result.sourceText = text.toString();
    return result;
}
