/*
 * Turns one photo into cargo fields by running coroutine searches over a text recogniser. A search
 * reads the picture, parses its lines into fields, and cuts off a container check digit that the
 * recognised text does not bear out. Container searches gather the readings of several pictures,
 * weigh them against one another and stop early at a strong one. The exterior search adds door
 * markings and falls back on the turned container search, and the combined search adds a plate
 * reading to that. A recogniser failure ends the search, while a variant that cannot be written is
 * passed over.
 */
#include "cargo_ocr_service.h"

#include "cargo_field_extractor.h"
#include "check_digit_evidence.h"
#include "container_number_rules.h"
#include "exterior_markings_parser.h"
#include "recognition_scratch.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// How each search has the recogniser look at its pictures.
constexpr TextLayout plateLayout = TextLayout::sparse;
constexpr TextLayout containerLayout = TextLayout::singleBlock;
constexpr TextLayout exteriorLayout = TextLayout::automatic;

using Scan = RecognitionOutcome<CargoOcrMultiResult>;

QString containerOf(const CargoOcrMultiResult &scan)
{
    // Gives an empty string when the scan has no container, so callers that must tell the two
    // apart ask hasContainer first.
    return scan.results.value(CargoFieldKind::container).value;
}

bool hasContainer(const CargoOcrMultiResult &scan)
{
    return scan.results.contains(CargoFieldKind::container);
}

// The best container reading among the pictures of one search.
class ContainerSearch
{
public:
    // A reading with a container enters with its score plus the picture's bonus, and with the
    // number as read, before its check digit was tested; what the recogniser read of every
    // picture is kept to confirm numbers with. The first prefix read surely is kept: a reading
    // with other first ten characters cannot win.
    void consider(const CargoOcrMultiResult &scan, int bonus, const QString &readNumber,
                  const std::optional<QString> &surePrefix, const RecognizedText &recognized)
    {
        // Once set, the prefix stays for the whole search. It also rules out readings entered
        // before it, because best() tests it each time it is asked.
        if (!m_surePrefix)
            m_surePrefix = surePrefix;
        // Kept even when the picture gave no container, since its text may still hold the
        // character that confirms a number from another picture.
        m_recognitions.append(recognized);
        // The score is that of the value after an unread check digit was cut off, while readNumber
        // still has all its characters for the comparison across pictures.
        if (hasContainer(scan))
            m_readings.append({scan,
                               ContainerNumberRules::scoreContainerIso(containerOf(scan)) + bonus,
                               readNumber, bonus});
        // Worked out anew after each picture and last of all, because it needs the prefix, the
        // texts and the readings just stored: a new text can confirm an older reading, and a new
        // prefix can rule one out.
        m_confirmed = confirmedAcrossPictures();
    }

    // A valid check digit with a total of at least 50 needs no further picture.
    [[nodiscard]] bool isStrong() const
    {
        // The bonus counts towards the limit: a valid number scoring 49 is strong on the photo
        // (51) or a variant with bonus 1 (50), but not on the upside-down one (49).
        const Candidate best = this->best();
        return best.reading >= 0 && best.score >= CargoOcrService::strongScore
            && ContainerNumberRules::iso6346CheckDigitValid(best.number);
    }

    // The best reading's fields, lines and board number, else nothing found.
    [[nodiscard]] CargoOcrMultiResult result() const
    {
        CargoOcrMultiResult result;
        const Candidate best = this->best();
        if (best.reading >= 0) {
            const CargoOcrMultiResult &scan = m_readings.at(best.reading).scan;
            result.results = scan.results;
            result.lines = scan.lines;
            result.internalNumber = scan.internalNumber;
            // The entry exists, as only scans with a container are stored. Its value differs from
            // the chosen number when that was confirmed across pictures, for example after its own
            // check digit had been cut off; it then counts as reformatted.
            CargoOcrResult &container = result.results[CargoFieldKind::container];
            if (container.value != best.number)
                container = {best.number, true};
        }
        // Set even when nothing was found. The image path is left for scanForKind to fill in.
        result.mode = CargoOcrMode::containerInsideVertical;
        return result;
    }

private:
    struct Reading
    {
        CargoOcrMultiResult scan;
        int score;
        // The container number as read, before its check digit was tested.
        QString readNumber;
        int bonus;
    };
    struct Candidate
    {
        qsizetype reading = -1; // in m_readings
        QString number;
        // Below zero, so that under the strict comparisons a reading with a total of 0 can still
        // become the best.
        int score = -1;
    };

    [[nodiscard]] bool agreesWithSurePrefix(const QString &number) const
    {
        // A ten-character reading equal to the prefix agrees with it, as does that prefix with a
        // check digit after it; anything shorter does not.
        return !m_surePrefix || number.startsWith(*m_surePrefix);
    }

    // The highest total of the readings that agree with the sure prefix, the earliest of equal
    // totals; a number confirmed across the pictures before them all.
    [[nodiscard]] Candidate best() const
    {
        // Taken whatever its score, even when a single reading has a higher total.
        if (m_confirmed.reading >= 0)
            return m_confirmed;
        Candidate best;
        for (qsizetype i = 0; i < m_readings.size(); ++i) {
            const QString number = containerOf(m_readings.at(i).scan);
            // Strictly greater keeps the earlier of equals: a photo at 48 + 2 stays ahead of a
            // later variant at 49 + 1.
            if (agreesWithSurePrefix(number) && m_readings.at(i).score > best.score)
                best = {i, number, m_readings.at(i).score};
        }
        return best;
    }

    // Where no picture alone confirms a check digit: a number that the pictures read between
    // them, each character surely in one of them, the check digit included. The candidates are
    // the readings as read and the numbers they become by one confused character (a look-alike,
    // a digit taken for another, the category letter); another picture must have read that
    // character as it is in the candidate.
    [[nodiscard]] Candidate confirmedAcrossPictures() const
    {
        Candidate best;
        // Holds the numbers already weighed in this call. A number reached from several readings
        // is weighed once, with the reading and bonus of the earliest, as the evidence for it
        // would be the same each time.
        QSet<QString> tried;
        for (qsizetype i = 0; i < m_readings.size(); ++i) {
            const Reading &reading = m_readings.at(i);
            const QString &read = reading.readNumber;
            const QStringList candidates = QStringList{read}
                + ContainerNumberRules::isoConfusionVariants(read)
                + ContainerNumberRules::digitConfusionVariants(read);
            for (const QString &number : candidates) {
                // Changing one character can easily break the check digit, so this test discards
                // wrong candidates before the recognised texts are searched.
                if (tried.contains(number) || !ContainerNumberRules::iso6346CheckDigitValid(number)
                    || !agreesWithSurePrefix(number))
                    continue;
                tried.insert(number);
                const int score = ContainerNumberRules::scoreContainerIso(number) + reading.bonus;
                // The score is compared first, so the search through all recognised texts runs
                // only for a number that would become the new best.
                if (score > best.score
                    && CheckDigitEvidence::checkDigitWasRead(number, m_recognitions))
                    best = {i, number, score};
            }
        }
        return best;
    }

    std::optional<QString> m_surePrefix;
    QList<Reading> m_readings;
    QList<RecognizedText> m_recognitions;
    Candidate m_confirmed;
};

// One prepared or turned picture of the container search and its bonus.
struct ContainerVariant
{
    // Called only when the search reaches this picture, so a search that ends early writes no
    // further files. Without a value the picture is passed over.
    std::function<std::optional<QString>()> write;
    int bonus;
};

// The markings of the door, tested for what the exterior search still needs.
struct DoorMarkings
{
    QStringList lines;
    ExteriorContainerMarkings markings;

    // Parses the lines of all pictures so far together and replaces the markings, rather than
    // merging those of each picture. An empty addition leaves them as they are.
    void add(const QStringList &more)
    {
        if (more.isEmpty())
            return;
        lines.append(more);
        markings = ExteriorMarkingsParser::parseExteriorMarkings(lines, lines.join(u'\n'));
    }

    [[nodiscard]] bool hasWeight() const
    {
        // Any one of the three weights is enough to end the search for weights.
        return markings.tareKg || markings.maxGrossKg || markings.payloadKg;
    }
};

// A container number that passes the check digit test only because the rules worked its check
// digit out goes on as the characters that were read, without one.
void dropUnreadCheckDigit(CargoOcrMultiResult &scan, const RecognizedText &recognized)
{
    const auto container = scan.results.find(CargoFieldKind::container);
    if (container == scan.results.end()
        || !ContainerNumberRules::iso6346CheckDigitValid(container->value)
        || CheckDigitEvidence::checkDigitWasRead(container->value, recognized))
        return;
    // ABCU1234560 is valid by ISO 6346 (the weighted sum 5478 leaves 0 when divided by 11); if the
    // final 0 was not read, the value goes on as ABCU123456.
    container->value.truncate(10);
}

// A container number of ten characters (its check digit unread, or cut off as not read
// surely), when the recogniser read those surely.
std::optional<QString> surePrefixOf(const CargoOcrMultiResult &scan,
                                    const RecognizedText &recognized)
{
    // Expects the scan after dropUnreadCheckDigit, so that a number just cut to ten characters
    // counts too. A number that kept its check digit gives no prefix.
    const QString prefix = containerOf(scan);
    if (prefix.size() != 10 || !CheckDigitEvidence::prefixWasRead(prefix, recognized))
        return std::nullopt;
    return prefix;
}

bool hasChassis(const CargoOcrMultiResult &scan)
{
    return scan.results.contains(CargoFieldKind::chassis);
}

} // namespace

// The recogniser is held by pointer and not owned, so it must outlive the service and its running
// scans.
CargoOcrService::CargoOcrService(TextRecognizer &recognizer, QString scratchRoot)
    : m_recognizer(&recognizer)
    , m_scratchRoot(scratchRoot.isEmpty() ? QDir::tempPath() : std::move(scratchRoot))
{
}

bool CargoOcrService::isAvailable() const
{
    return m_recognizer->isAvailable();
}

// The arguments come by value, so the coroutine holds its own copies while it is suspended,
// whatever becomes of the caller's.
Guarded<Scan> CargoOcrService::scanForKind(QString imagePath, std::optional<CargoOcrMode> mode,
                                           std::optional<CargoFieldKind> prioritize)
{
    // A missing recogniser is not a failure: the outcome holds an empty result that still names
    // the photo.
    if (!isAvailable()) {
        const CargoOcrMultiResult nothing;
        co_return Scan{.value = nothing.withImagePath(imagePath)};
    }

    // A given mode beats the wanted field. Without a mode, only a wanted container leads to the
    // container search; a wanted chassis, another field or none leads to the plate search.
    const CargoOcrMode chosen = mode.value_or(prioritize == CargoFieldKind::container
                                                  ? CargoOcrMode::containerInsideVertical
                                                  : CargoOcrMode::plate);
    auto search = scanInMode(chosen, imagePath, prioritize);
    Scan scan = co_await search;
    if (!scan.failed())
        scan.value = scan.value.withImagePath(imagePath);
    co_return scan;
}

// Not a coroutine itself: it hands back the task of the chosen search. Only the plate search uses
// the wanted field, since the others set their own.
Guarded<Scan> CargoOcrService::scanInMode(CargoOcrMode mode, QString path,
                                          std::optional<CargoFieldKind> prioritize)
{
    switch (mode) {
    case CargoOcrMode::plate:
        return scanPlate(path, prioritize);
    case CargoOcrMode::containerInsideVertical:
        return scanContainerMultiOrientation(path);
    case CargoOcrMode::containerExterior:
        return scanContainerExterior(path);
    case CargoOcrMode::containerAndChassis:
        return scanContainerAndChassis(path);
    }
    // Reached only by a mode value outside the cases above, which is read as a plate.
    return scanPlate(path, prioritize);
}

Guarded<Scan> CargoOcrService::scanPlate(QString path, std::optional<CargoFieldKind> prioritize)
{
    auto reading = scanSingleOrientation(path, prioritize, plateLayout);
    Scan scan = co_await reading;
    if (scan.failed() || prioritize != CargoFieldKind::chassis || hasChassis(scan.value))
        co_return scan;
    // A chassis plate not found as the photo stands: the photo may be turned.
    auto turned = scanPlateMultiOrientation(path);
    // Replaces the first reading as a whole. When no turn shows a chassis, this search returns its
    // own reading of the photo, so other fields found there are not lost.
    scan = co_await turned;
    co_return scan;
}

Guarded<Scan> CargoOcrService::scanAllFields(QString imagePath)
{
    auto scanning = scanForKind(imagePath, std::nullopt, std::nullopt);
    Scan scan = co_await scanning;
    co_return scan;
}

Guarded<RecognitionOutcome<std::optional<QString>>>
CargoOcrService::scanInternalNumber(QString imagePath)
{
    using Outcome = RecognitionOutcome<std::optional<QString>>;
    if (!isAvailable())
        co_return Outcome{};
    auto reading = scanSingleOrientation(imagePath, std::nullopt, plateLayout);
    const Scan scan = co_await reading;
    if (scan.failed())
        co_return Outcome::failure(scan.error);
    // A number of blanks alone becomes empty here and is then reported as none found.
    const QString number = scan.value.internalNumber.value_or(QString()).trimmed().toUpper();
    co_return Outcome{.value = number.isEmpty() ? std::nullopt : std::optional(number)};
}

QStringList CargoOcrService::lineChunks(const RecognizedText &recognized)
{
    QStringList chunks;
    for (const RecognizedTextBlock &block : recognized.blocks) {
        for (const RecognizedTextLine &line : block.lines) {
            const QString text = line.text.trimmed();
            if (!text.isEmpty())
                chunks.append(text);
        }
    }
    // Blank text without usable lines ends here with an empty list, so the split below only sees
    // text that holds something.
    if (!chunks.isEmpty() || recognized.text.trimmed().isEmpty())
        return chunks;
    static const QRegularExpression lineBreaks(u"[\\n\\r]+"_s);
    // A run of breaks counts as one, so "A\r\n\nB" gives A and B. The pieces are not trimmed, and
    // a break at the start or end leaves an empty piece there.
    return recognized.text.split(lineBreaks);
}

Guarded<CargoOcrService::PictureReading>
CargoOcrService::readPicture(QString path, std::optional<CargoFieldKind> prioritize,
                             TextLayout layout)
{
    auto reading = m_recognizer->recognize(path, layout);
    const RecognitionOutcome<RecognizedText> recognized = co_await reading;
    if (recognized.failed())
        co_return PictureReading{.scan = Scan::failure(recognized.error), .surePrefix = {}};
    const QStringList chunks = lineChunks(recognized.value);
    Scan scan{.value = CargoFieldExtractor::parseAllFromChunks(chunks, recognized.value.text,
                                                               prioritize, recognized.value)};
    // Must be taken before the next call, which may shorten the container value in the scan; the
    // search across pictures needs the full number.
    const QString readNumber = containerOf(scan.value);
    dropUnreadCheckDigit(scan.value, recognized.value);
    // Must follow the cut above, which is one way a number comes to have the ten characters asked
    // for here.
    const std::optional<QString> surePrefix = surePrefixOf(scan.value, recognized.value);
    co_return PictureReading{.scan = scan,
                             .surePrefix = surePrefix,
                             .recognized = recognized.value,
                             .readNumber = readNumber};
}

// Leaves out the evidence meant for weighing pictures, but the scan has been through the same
// check digit test.
Guarded<Scan> CargoOcrService::scanSingleOrientation(QString path,
                                                     std::optional<CargoFieldKind> prioritize,
                                                     TextLayout layout)
{
    auto reading = readPicture(path, prioritize, layout);
    const PictureReading picture = co_await reading;
    co_return picture.scan;
}

Guarded<Scan> CargoOcrService::scanPlateMultiOrientation(QString path)
{
    auto reading = scanSingleOrientation(path, CargoFieldKind::chassis, plateLayout);
    const Scan photo = co_await reading;
    if (photo.failed() || hasChassis(photo.value))
        co_return photo;

    // Lives until the coroutine ends, so the turned files are still there while the recogniser
    // reads them.
    RecognitionScratch scratch(m_scratchRoot);
    // The two sideways turns come before the upside-down one, and the first that shows a chassis
    // ends the search.
    for (const int degrees : {90, 270, 180}) {
        const std::optional<QString> turned = scratch.writeRotated(path, degrees);
        if (!turned)
            continue;
        auto turnedReading = scanSingleOrientation(*turned, CargoFieldKind::chassis, plateLayout);
        Scan scan = co_await turnedReading;
        if (scan.failed() || hasChassis(scan.value))
            co_return scan;
    }
    // No turn showed a chassis: the upright reading goes back with whatever other fields it has.
    co_return photo;
}

Guarded<Scan> CargoOcrService::scanContainerMultiOrientation(QString path)
{
    ContainerSearch search;
    auto reading = readPicture(path, CargoFieldKind::container, containerLayout);
    const PictureReading photo = co_await reading;
    if (photo.scan.failed())
        co_return photo.scan;
    // The photo enters first and with the highest bonus, so it wins a tie with any variant.
    search.consider(photo.scan.value, photoBonus, photo.readNumber, photo.surePrefix,
                    photo.recognized);
    if (search.isStrong())
        co_return Scan{.value = search.result()};

    // Preparations first, then the photo turned, then the contrast variant turned sideways;
    // the contrast variant is written again for those, once.
    RecognitionScratch scratch(m_scratchRoot);
    // The outer optional tells whether the writing was tried, the inner one whether it worked. A
    // failed write is thus remembered and not repeated for the second turn.
    std::optional<std::optional<QString>> contrastAgain;
    const auto rotatedContrast = [&](int degrees) -> std::optional<QString> {
        if (!contrastAgain)
            contrastAgain = scratch.writePrepared(path, ContainerPrep::contrast);
        return *contrastAgain ? scratch.writeRotated(**contrastAgain, degrees) : std::nullopt;
    };
    // The order matters twice: a strong reading spares the pictures after it, and of equal totals
    // the earlier one wins. With the photo, a search reads at most nine pictures.
    const std::vector<ContainerVariant> variants{
        {[&] { return scratch.writePrepared(path, ContainerPrep::contrast); }, variantBonus},
        {[&] { return scratch.writePrepared(path, ContainerPrep::upscale); }, variantBonus},
        {[&] { return scratch.writePrepared(path, ContainerPrep::invertContrast); }, variantBonus},
        {[&] { return scratch.writeRotated(path, 90); }, variantBonus},
        {[&] { return scratch.writeRotated(path, 270); }, variantBonus},
        {[&] { return scratch.writeRotated(path, 180); }, upsideDownBonus},
        {[&] { return rotatedContrast(90); }, variantBonus},
        {[&] { return rotatedContrast(270); }, variantBonus},
    };
    for (const ContainerVariant &variant : variants) {
        const std::optional<QString> file = variant.write();
        if (!file)
            continue;
        auto variantReading = readPicture(*file, CargoFieldKind::container, containerLayout);
        const PictureReading picture = co_await variantReading;
        if (picture.scan.failed())
            co_return picture.scan;
        search.consider(picture.scan.value, variant.bonus, picture.readNumber, picture.surePrefix,
                        picture.recognized);
        if (search.isStrong())
            break;
    }
    // Reached after a strong reading or after the last variant; without any container the result
    // has no fields.
    co_return Scan{.value = search.result()};
}

Guarded<Scan> CargoOcrService::scanContainerExterior(QString path)
{
    auto reading = scanSingleOrientation(path, CargoFieldKind::container, exteriorLayout);
    const Scan photo = co_await reading;
    if (photo.failed())
        co_return photo;
    DoorMarkings door{photo.value.lines,
                      ExteriorMarkingsParser::parseExteriorMarkings(photo.value.lines)};
    QMap<CargoFieldKind, CargoOcrResult> results = photo.value.results;
    // Captures by reference, so each call judges the results and markings as they stand at that
    // moment.
    const auto stillNeeded
        = [&] { return !results.contains(CargoFieldKind::container) || !door.hasWeight(); };

    if (stillNeeded()) {
        RecognitionScratch scratch(m_scratchRoot);
        for (const ContainerPrep prep : {ContainerPrep::contrast, ContainerPrep::upscale}) {
            const std::optional<QString> file = scratch.writePrepared(path, prep);
            if (!file)
                continue;
            auto prepReading
                = scanSingleOrientation(*file, CargoFieldKind::container, exteriorLayout);
            const Scan scan = co_await prepReading;
            if (scan.failed())
                co_return scan;
            // Added whether or not the picture showed a container, as its lines may complete a
            // weight.
            door.add(scan.value.lines);
            // The first container found stays. When the photo had none, the whole field map of
            // this picture takes the place of the photo's.
            if (hasContainer(scan.value) && !results.contains(CargoFieldKind::container))
                results = scan.value.results;
            if (door.hasWeight() && results.contains(CargoFieldKind::container))
                break;
        }
    }
    // Also runs when only a weight is missing, since a turned picture may show the markings.
    if (stillNeeded()) {
        auto search = scanContainerMultiOrientation(path);
        const Scan turned = co_await search;
        if (turned.failed())
            co_return turned;
        // Here a container found replaces an earlier one, along with the other fields, as this
        // search weighs several pictures against one another.
        if (hasContainer(turned.value))
            results = turned.value.results;
        door.add(turned.value.lines);
    }

    CargoOcrMultiResult result;
    result.results = results;
    result.lines = door.lines;
    // Taken from the upright photo alone; board numbers seen in the variants are not used.
    result.internalNumber = photo.value.internalNumber;
    result.containerType = door.markings.containerType;
    result.tareKg = door.markings.tareKg;
    result.maxGrossKg = door.markings.maxGrossKg;
    result.payloadKg = door.markings.payloadKg;
    result.cubatureM3 = door.markings.cubatureM3;
    result.mode = CargoOcrMode::containerExterior;
    co_return Scan{.value = result};
}

Guarded<Scan> CargoOcrService::scanContainerAndChassis(QString path)
{
    auto exteriorSearch = scanContainerExterior(path);
    const Scan exterior = co_await exteriorSearch;
    if (exterior.failed())
        co_return exterior;
    auto chassisReading = scanSingleOrientation(path, CargoFieldKind::chassis, plateLayout);
    const Scan chassis = co_await chassisReading;
    // Both searches must succeed: a failure here is returned in place of the exterior result
    // already found.
    if (chassis.failed())
        co_return chassis;

    CargoOcrMultiResult result = exterior.value;
    const QMap<CargoFieldKind, CargoOcrResult> &read = chassis.value.results;
    // A chassis plate comes first, and a truck plate stands in for a missing one. If only truck
    // plate T is read, T is entered as chassis, and below also as truck unless the exterior search
    // found one.
    if (const auto plate = read.constFind(CargoFieldKind::chassis); plate != read.cend())
        result.results.insert(CargoFieldKind::chassis, *plate);
    else if (const auto truck = read.constFind(CargoFieldKind::truck); truck != read.cend())
        result.results.insert(CargoFieldKind::chassis, *truck);
    if (read.contains(CargoFieldKind::truck) && !result.results.contains(CargoFieldKind::truck))
        result.results.insert(CargoFieldKind::truck, read.value(CargoFieldKind::truck));
    // The door's lines take precedence; those of the plate reading serve only when there are none.
    if (result.lines.isEmpty())
        result.lines = chassis.value.lines;
    if (!result.internalNumber)
        result.internalNumber = chassis.value.internalNumber;
    result.mode = CargoOcrMode::containerAndChassis;
    co_return Scan{.value = result};
}
