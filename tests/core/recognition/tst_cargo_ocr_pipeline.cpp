/*
 * Drives the cargo scan service with a scripted recogniser and checks both the outcome and the
 * exact sequence of pictures that were read. Qt Test calls init() before a test or data row, which
 * builds fresh folders, a photo, the recogniser and the service over it. A test scripts answers or
 * a failure by variant name, runs a scan through the blocking helpers, then compares the
 * recogniser's log of readings with the returned value. Scripting has to come before the scan,
 * because the helpers return only once it has finished. Afterwards cleanup() turns a file left
 * behind into a failure.
 */
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/container_number_rules.h"
#include "fake_text_recognizer.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using OptionalMode = std::optional<CargoOcrMode>;
using OptionalKind = std::optional<CargoFieldKind>;

namespace {

// Ten characters of a container number completed with their check digit.
QString valid(const QString &tenCharacters)
{
    // For MSKU123456 the weighted letters add up to 424 and the digits to 5136; 5560 leaves 5 when
    // divided by 11, so the result is MSKU1234565. The fallback 0 applies when the rules give no
    // digit, and the result then proves nothing, so pass four letters and six digits.
    const int check = ContainerNumberRules::iso6346ExpectedCheckDigit(tenCharacters).value_or(0);
    return tenCharacters + QString::number(check);
}

// The same ten characters with a wrong check digit.
QString invalid(const QString &tenCharacters)
{
    // Adding one modulo ten yields a single digit that differs from the right one: MSKU123456
    // needs 5 and gets 6, while a 9 would wrap round to 0.
    const int check = ContainerNumberRules::iso6346ExpectedCheckDigit(tenCharacters).value_or(0);
    return tenCharacters + QString::number((check + 1) % 10);
}

// The order is part of the expectation, since tests compare it element by element and derive their
// counts from it: upscale is the third reading, rot270 the sixth, contrast-rot90 the eighth. A
// change here has to be carried into those numbers.
const QStringList allContainerVariants{
    u"photo"_s,  u"contrast"_s, u"upscale"_s,        u"invertContrast"_s, u"rot90"_s,
    u"rot270"_s, u"rot180"_s,   u"contrast-rot90"_s, u"contrast-rot270"_s};

} // namespace

// The cargo scan pipeline over a recogniser scripted per picture: which mode a photo is read
// in, the order of its variants, when a container search stops, and that no variant file
// outlives a scan, whatever its end.
class TestCargoOcrPipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_photos;
    // Kept apart from the photo folder, so that anything found in here after a scan must be a
    // leftover of the service.
    std::unique_ptr<QTemporaryDir> m_scratch;
    // Declared before the service, so it is destroyed after it; the service works on this very
    // object, which is why answers scripted after init() reach it.
    std::unique_ptr<FakeTextRecognizer> m_recognizer;
    std::unique_ptr<CargoOcrService> m_service;
    QString m_photo;

    // Blocks in QCoro::waitFor, which runs an event loop until the coroutine is done, so the
    // readings are complete when this returns. An empty mode leaves the choice to the service,
    // guided by the wanted kind if there is one.
    RecognitionOutcome<CargoOcrMultiResult> scan(OptionalMode mode, OptionalKind prioritize)
    {
        return QCoro::waitFor(m_service->scanForKind(m_photo, mode, prioritize));
    }
    // Names the mode and no wanted kind, which gives the plain search over the nine container
    // variants, without the exterior's colour readings before it.
    RecognitionOutcome<CargoOcrMultiResult> searchContainer()
    {
        return scan(CargoOcrMode::containerInsideVertical, std::nullopt);
    }
    // Counts everything in the scratch folder, hidden entries and subfolders included, but in the
    // photo folder only names containing "container_ocr", because the photo itself belongs there.
    [[nodiscard]] QStringList leftovers() const
    {
        QStringList files = QDir(m_scratch->path())
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        files += QDir(m_photos->path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .filter(u"container_ocr"_s);
        return files;
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the folders for each row deletes the previous ones with their contents, so a
        // photo overwritten by one test does not reach the next.
        m_photos = std::make_unique<QTemporaryDir>();
        m_scratch = std::make_unique<QTemporaryDir>();
        m_photo = m_photos->filePath(u"door.jpg"_s);
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(Qt::lightGray);
        // Qt Test skips the test function when init() fails, so no scan runs on a photo that could
        // not be written.
        QVERIFY(photo.save(m_photo, "JPEG"));
        m_recognizer = std::make_unique<FakeTextRecognizer>();
        m_service = std::make_unique<CargoOcrService>(*m_recognizer, m_scratch->path());
    }
    // Runs after failed rows as well, so error paths are held to the same rule as successful
    // scans. A test that puts its own file beside the photo has to remove it before it ends.
    void cleanup()
    {
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(QDir(m_photos->path()).entryList(QDir::Files), QStringList{u"door.jpg"_s});
    }

    void withoutRecognitionNothingIsRead()
    {
        // An absent recogniser is not an error: the outcome is an empty success that still carries
        // the photo's path. The mode stays empty although containerExterior was asked for, and the
        // board number scan likewise gives no value.
        m_recognizer->available = false;
        const auto result = scan(CargoOcrMode::containerExterior, CargoFieldKind::container);
        QVERIFY(!result.failed());
        QVERIFY(result.value.results.isEmpty());
        QVERIFY(result.value.lines.isEmpty());
        QCOMPARE(result.value.mode, std::nullopt);
        QCOMPARE(result.value.imagePath, m_photo);
        QCOMPARE(QCoro::waitFor(m_service->scanInternalNumber(m_photo)).value, std::nullopt);
        QVERIFY(m_recognizer->readings.isEmpty());
        QVERIFY(!m_service->isAvailable());
    }

    // No answers are scripted for these rows, so no search ends early and the variants column
    // shows the full length of each path. The layout column covers the first reading alone.
    void modeOfThePhoto_data()
    {
        QTest::addColumn<OptionalMode>("mode");
        QTest::addColumn<OptionalKind>("prioritize");
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<OptionalMode>("resultMode");
        QTest::addColumn<int>("layout");

        const OptionalMode none;
        QTest::newRow("nothing named: read once as it stands")
            << none << OptionalKind() << QStringList{u"photo"_s} << none << int(TextLayout::sparse);
        QTest::newRow("the truck: read once")
            << none << OptionalKind(CargoFieldKind::truck) << QStringList{u"photo"_s} << none
            << int(TextLayout::sparse);
        // The wanted kind alone selects the container search, and the result names the mode that
        // was chosen although the caller gave none.
        QTest::newRow("the container: searched over its variants")
            << none << OptionalKind(CargoFieldKind::container) << allContainerVariants
            << OptionalMode(CargoOcrMode::containerInsideVertical) << int(TextLayout::singleBlock);
        // The photo appears twice because a first plain reading finds no plate and the search over
        // the angles then starts again with the unturned photo.
        QTest::newRow("the chassis without a plate on the photo: turned")
            << none << OptionalKind(CargoFieldKind::chassis)
            << QStringList{u"photo"_s, u"photo"_s, u"rot90"_s, u"rot270"_s, u"rot180"_s} << none
            << int(TextLayout::sparse);
        // A named mode outweighs the wanted kind: the container variants are not tried, and the
        // result reports no mode.
        QTest::newRow("plate mode for the container")
            << OptionalMode(CargoOcrMode::plate) << OptionalKind(CargoFieldKind::container)
            << QStringList{u"photo"_s} << none << int(TextLayout::sparse);
        // Three colour readings find no number, so the nine variants of the orientation search
        // follow, twelve readings in total. The photo, contrast and upscale variants are therefore
        // read twice.
        QTest::newRow("the outside of a container")
            << OptionalMode(CargoOcrMode::containerExterior) << OptionalKind()
            << QStringList{u"photo"_s, u"contrast"_s, u"upscale"_s} + allContainerVariants
            << OptionalMode(CargoOcrMode::containerExterior) << int(TextLayout::automatic);
        // The same twelve readings, then a thirteenth of the plain photo for the chassis. That
        // last scan does not go on to the turned variants here.
        QTest::newRow("a container on its chassis")
            << OptionalMode(CargoOcrMode::containerAndChassis) << OptionalKind()
            << QStringList{u"photo"_s, u"contrast"_s, u"upscale"_s} + allContainerVariants
                + QStringList{u"photo"_s}
            << OptionalMode(CargoOcrMode::containerAndChassis) << int(TextLayout::automatic);
    }
    void modeOfThePhoto()
    {
        QFETCH(OptionalMode, mode);
        QFETCH(OptionalKind, prioritize);
        QFETCH(QStringList, variants);
        QFETCH(OptionalMode, resultMode);
        QFETCH(int, layout);

        const auto result = scan(mode, prioritize);
        QVERIFY(!result.failed());
        QCOMPARE(m_recognizer->variantsRead(), variants);
        // The comparison above leaves the function on a mismatch and each row expects at least one
        // variant, so first() has an element to return.
        QCOMPARE(int(m_recognizer->readings.first().layout), layout);
        QCOMPARE(result.value.mode, resultMode);
        QCOMPARE(result.value.imagePath, m_photo);
    }

    void variantsAreRealPicturesInAPrivateFolder()
    {
        // The returned value is of no interest; the search is run for the readings it logs, and
        // with no answer scripted it goes through all nine variants.
        searchContainer();
        QCOMPARE(m_recognizer->readings.size(), allContainerVariants.size());
        // The flags have to be taken while a picture is being read, since the variant files are
        // gone again by the time the search returns.
        for (const FakeTextRecognizer::Reading &reading : std::as_const(m_recognizer->readings)) {
            QVERIFY2(reading.fileExisted, qPrintable(reading.path));
            // The photo is read from where it lies, outside the scratch folder, so the two folder
            // checks below do not apply to it.
            if (reading.variant == u"photo"_s)
                continue;
            QVERIFY2(reading.folderPrivate, qPrintable(reading.path));
            QVERIFY(reading.path.startsWith(m_scratch->path()));
        }
    }

    // The readings column is the variant's position in allContainerVariants, counted from one: the
    // search has to stop right at the convincing number.
    void searchStopsAtAConvincingNumber_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("readings");
        QTest::newRow("the photo itself") << u"photo"_s << 1;
        QTest::newRow("the enlarged photo") << u"upscale"_s << 3;
        QTest::newRow("the inverted photo") << u"invertContrast"_s << 4;
        QTest::newRow("the photo turned back") << u"rot270"_s << 6;
        QTest::newRow("the contrast variant turned") << u"contrast-rot90"_s << 8;
    }
    void searchStopsAtAConvincingNumber()
    {
        QFETCH(QString, variant);
        QFETCH(int, readings);
        const QString number = valid(u"ABCU123456"_s);
        // The text carries spaces as on a door, for example "ABCU 123456 0". The number comes back
        // without them, while the lines keep the text as it was read.
        m_recognizer->answer(variant, {u"ABCU 123456 "_s + number.right(1)});
        // A number with a wrong check digit never ends the search.
        m_recognizer->answer(u"contrast"_s, {invalid(u"TGHU765432"_s)});

        const auto result = searchContainer();
        QCOMPARE(m_recognizer->readings.size(), readings);
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value, number);
        // Only the winning picture's lines are returned; the TGHU text of the contrast variant is
        // absent even in the rows where that variant was read first.
        QCOMPARE(result.value.lines, QStringList{u"ABCU 123456 "_s + number.right(1)});
    }

    void withoutAValidNumberTheHighestScoreWins()
    {
        // Both readings fail the check digit: the whole search runs, and of the two equal
        // scores of the colour variants the earlier one wins over the later ones.
        m_recognizer->answer(u"contrast"_s, {invalid(u"ABCU123456"_s)});
        m_recognizer->answer(u"upscale"_s, {invalid(u"TGHU765432"_s)});
        m_recognizer->answer(u"rot180"_s, {invalid(u"MSKU111111"_s)});

        const auto result = searchContainer();
        QCOMPARE(m_recognizer->variantsRead(), allContainerVariants);
        // The number is reported as it was read, wrong check digit included: ABCU1234561 is not
        // corrected to ABCU1234560.
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value,
                 invalid(u"ABCU123456"_s));
    }

    void aCheckDigitThatWasNotReadIsNotPassedOff()
    {
        // Ten characters stand on the photo; the rules complete them with their check digit,
        // which the photo never showed. The search goes on, and the contrast variant shows it.
        const QString number = valid(u"ABCU123456"_s);
        m_recognizer->answer(u"photo"_s, {u"ABCU 123456"_s});
        m_recognizer->answer(u"contrast"_s, {u"ABCU 123456 "_s + number.right(1)});
        QCOMPARE(searchContainer().value.results.value(CargoFieldKind::container).value, number);
        QCOMPARE(m_recognizer->variantsRead(), (QStringList{u"photo"_s, u"contrast"_s}));

        // The log runs on across scans, so it is emptied to count the second search alone. The
        // photo keeps its answer, and with the contrast answer gone no picture shows the check
        // digit: all nine are read and the bare ten characters come back.
        m_recognizer->readings.clear();
        m_recognizer->answers.remove(u"contrast"_s);
        QCOMPARE(searchContainer().value.results.value(CargoFieldKind::container).value,
                 u"ABCU123456"_s);
        QCOMPARE(m_recognizer->readings.size(), allContainerVariants.size());
    }

    void picturesConfirmANumberTogether_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("contrast");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("pictures");
        // TOLU773619 has check digit 2. The photo's 173619 would need 5 and the contrast variant's
        // 773679 would need 9, so neither fits the 2 that both show. Taking the first 7 from one
        // and the 1 from the other gives a number that does fit.
        const QString number = valid(u"TOLU773619"_s);
        // The photo takes the first 7 for a 1, the contrast variant the 1 of the serial for a
        // 7: each fails the check digit, and together they read every character.
        QTest::newRow("a 7 read as 1, then a 1 read as 7")
            << u"TOLU 173619 2"_s << u"TOLU 773679 2"_s << number << 2;
        // Both misread the same 7: no picture shows it, so the number is not confirmed however
        // well the check digit fits.
        QTest::newRow("the same 7 read as 1 in every picture")
            << u"TOLU 173619 2"_s << u"TOLU 173619 2"_s << u"TOLU1736192"_s
            << int(allContainerVariants.size());
    }
    void picturesConfirmANumberTogether()
    {
        QFETCH(QString, photo);
        QFETCH(QString, contrast);
        QFETCH(QString, read);
        QFETCH(int, pictures);
        // Ties the literals of the data rows to the rules: their final 2 is written by hand and
        // would lose its meaning if the computed digit were another.
        QCOMPARE(valid(u"TOLU773619"_s), u"TOLU7736192"_s);
        m_recognizer->answer(u"photo"_s, {photo});
        m_recognizer->answer(u"contrast"_s, {contrast});
        const auto result = searchContainer();
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value, read);
        QCOMPARE(m_recognizer->readings.size(), pictures);
    }

    void aSurelyReadPrefixIsNotOverruled_data()
    {
        QTest::addColumn<QStringList>("photo");
        QTest::addColumn<QStringList>("turned");
        QTest::addColumn<QString>("read");
        // The photo shows ten characters surely, its check digit too faint to read; the
        // contrast variant misreads another number, which would score higher.
        const QStringList cut{u"MSKU 123456"_s};
        // Although it is shorter by one character, the photo's prefix stands against the complete
        // TGHU number, whose check digit is wrong.
        QTest::newRow("another number of a variant") << cut << QStringList() << u"MSKU123456"_s;
        // The turned variant agrees in the ten characters and adds a fitting check digit, so it
        // completes the prefix instead of contradicting it.
        QTest::newRow("the same ten characters with a check digit")
            << cut << QStringList{valid(u"MSKU123456"_s)} << valid(u"MSKU123456"_s);
        // Without a prefix to defend, the failing TGHU number is the best reading there is and is
        // returned.
        QTest::newRow("nothing read surely on the photo")
            << QStringList() << QStringList() << invalid(u"TGHU765432"_s);
    }
    void aSurelyReadPrefixIsNotOverruled()
    {
        QFETCH(QStringList, photo);
        QFETCH(QStringList, turned);
        QFETCH(QString, read);
        m_recognizer->answer(u"photo"_s, photo);
        m_recognizer->answer(u"contrast"_s, {invalid(u"TGHU765432"_s)});
        m_recognizer->answer(u"rot90"_s, turned);
        QCOMPARE(searchContainer().value.results.value(CargoFieldKind::container).value, read);
    }

    void aColumnOfCharactersIsANumberReadDownwards()
    {
        const QString number = valid(u"TGHU765432"_s);
        // Splitting at an empty separator gives the single characters plus an empty string at both
        // ends, which SkipEmptyParts drops. The recogniser thus reports eleven lines of one
        // character, and joined they pass the check digit at the first reading.
        m_recognizer->answer(u"photo"_s, number.split(QString(), Qt::SkipEmptyParts));
        QCOMPARE(searchContainer().value.results.value(CargoFieldKind::container).value, number);
        QCOMPARE(m_recognizer->readings.size(), 1);
    }

    // The readings column shows that nothing is read after the failure, not even the variants
    // still waiting in the search.
    void recognizerErrorEndsTheScan_data()
    {
        QTest::addColumn<OptionalMode>("mode");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("readings");
        QTest::newRow("the photo itself")
            << OptionalMode(CargoOcrMode::containerInsideVertical) << u"photo"_s << 1;
        QTest::newRow("a turned variant")
            << OptionalMode(CargoOcrMode::containerInsideVertical) << u"rot270"_s << 6;
        QTest::newRow("the exterior's colour variant")
            << OptionalMode(CargoOcrMode::containerExterior) << u"upscale"_s << 3;
        // Three colour readings come first and contrast-rot90 is eighth in the orientation search,
        // which makes eleven. The chassis scan that would follow is not started.
        QTest::newRow("the exterior's orientation search")
            << OptionalMode(CargoOcrMode::containerAndChassis) << u"contrast-rot90"_s << 11;
    }
    void recognizerErrorEndsTheScan()
    {
        QFETCH(OptionalMode, mode);
        QFETCH(QString, failing);
        QFETCH(int, readings);
        m_recognizer->fail(failing, u"engine stopped"_s);
        const auto result = scan(mode, std::nullopt);
        // The recogniser's message arrives unchanged as the error of the whole scan.
        QCOMPARE(result.error, u"engine stopped"_s);
        QCOMPARE(m_recognizer->readings.size(), readings);
        // cleanup() checks that no variant is left.
    }

    void aPhotoThatCannotBeDecodedIsReadOnlyAsItIs()
    {
        // Overwrites the photo under its own name, so the path stays good and cleanup() still
        // finds just door.jpg. The scripted recogniser answers without decoding, whereas no
        // variant can be made from these bytes.
        QFile broken(m_photo);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a picture");
        broken.close();
        m_recognizer->answer(u"photo"_s, {invalid(u"ABCU123456"_s)});
        const auto result = searchContainer();
        QCOMPARE(m_recognizer->variantsRead(), QStringList{u"photo"_s});
        // The one reading is used even though its check digit fails; the undecodable photo does
        // not cost the caller the number.
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value,
                 invalid(u"ABCU123456"_s));
    }

    void exteriorReadsOnceWhenNumberAndWeightAreThere()
    {
        const QString number = valid(u"MSKU123456"_s);
        // A valid number and a weight in one reading leave nothing to search for, so neither
        // further colour variants nor the orientation search run. The dot in 2.200 separates
        // thousands, which makes the tare 2200.
        m_recognizer->answer(u"photo"_s, {number, u"22G1"_s, u"TARE 2.200 KG"_s});
        const auto result = scan(CargoOcrMode::containerExterior, CargoFieldKind::container);
        QCOMPARE(m_recognizer->readings.size(), 1);
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value, number);
        QCOMPARE(result.value.tareKg, u"2200"_s);
        QCOMPARE(result.value.containerType, u"22G1"_s);
    }

    void exteriorGathersWeightsFromItsColourVariants()
    {
        // No number anywhere: the weights add up over the colour variants, and the orientation
        // search still looks for the number.
        m_recognizer->answer(u"photo"_s, {u"22G1"_s});
        // The label and its figure come from different pictures: "MAX GROSS" from the contrast
        // variant and "30.480 KG" from the enlarged one. They give 30480 only because the lines of
        // the colour variants are evaluated together.
        m_recognizer->answer(u"contrast"_s, {u"MAX GROSS"_s});
        m_recognizer->answer(u"upscale"_s, {u"30.480 KG"_s});
        const auto result = scan(CargoOcrMode::containerExterior, CargoFieldKind::container);
        const QStringList colourVariants{u"photo"_s, u"contrast"_s, u"upscale"_s};
        QCOMPARE(m_recognizer->variantsRead(), colourVariants + allContainerVariants);
        QCOMPARE(result.value.maxGrossKg, u"30480"_s);
        QCOMPARE(result.value.containerType, u"22G1"_s);
        QVERIFY(!result.value.results.contains(CargoFieldKind::container));
    }

    void exteriorTakesTheOrientationSearchsNumber()
    {
        // A number but no weight: past the colour variants, the number of the orientation
        // search replaces the one already read.
        const QString turned = valid(u"TGHU765432"_s);
        m_recognizer->answer(u"photo"_s, {invalid(u"MSKU123456"_s)});
        m_recognizer->answer(u"rot90"_s, {turned});
        const auto result = scan(CargoOcrMode::containerExterior, CargoFieldKind::container);
        // The first three readings are the colour variants, the next five the orientation search,
        // which ends at rot90 on the valid number.
        QCOMPARE(m_recognizer->variantsRead(),
                 (QStringList{u"photo"_s, u"contrast"_s, u"upscale"_s, u"photo"_s, u"contrast"_s,
                              u"upscale"_s, u"invertContrast"_s, u"rot90"_s}));
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value, turned);
        // Lines of both stages are kept, the colour variants' first and the orientation search's
        // after them, even though the earlier number was replaced.
        QCOMPARE(result.value.lines.first(), invalid(u"MSKU123456"_s));
        QCOMPARE(result.value.lines.last(), turned);
    }

    void chassisScanStandsInForTheChassis()
    {
        // The exterior search reads the door; the chassis scan of the same photo a plate.
        const QString number = valid(u"MSKU123456"_s);
        m_recognizer->answer(u"photo"_s, {number, u"TARE 2200 KG"_s});
        // A second answer for the same variant is queued behind the first: the exterior search
        // receives the door, the chassis scan the plate.
        m_recognizer->answer(u"photo"_s, {u"AB-123-C"_s});
        const auto result = scan(CargoOcrMode::containerAndChassis, CargoFieldKind::chassis);
        QCOMPARE(m_recognizer->variantsRead(), (QStringList{u"photo"_s, u"photo"_s}));
        // The second reading of the same photo differs in its layout, as the chassis scan looks
        // for sparse text.
        QCOMPARE(int(m_recognizer->readings.last().layout), int(TextLayout::sparse));
        QCOMPARE(result.value.results.value(CargoFieldKind::chassis).value, u"AB-123-C"_s);
        QCOMPARE(result.value.results.value(CargoFieldKind::container).value, number);
        QCOMPARE(result.value.tareKg, u"2200"_s);
        // The plate is taken over as a field only; its text is not added to the lines of the door.
        QCOMPARE(result.value.lines, (QStringList{number, u"TARE 2200 KG"_s}));
        QCOMPARE(result.value.mode, CargoOcrMode::containerAndChassis);
    }

    void truckPlateStandsInForAMissingChassisPlate()
    {
        // The door (read by the exterior search and again by its orientation search) shows no
        // plate; the chassis scan reads a number that is no chassis plate but a truck's.
        const QStringList door{u"22G1"_s, u"TARE 2200 KG"_s};
        // The door is queued twice, once for the colour readings and once for the orientation
        // search, so that the third answer reaches the chassis scan. Leaving one out would hand
        // the plate to the container search.
        m_recognizer->answer(u"photo"_s, door);
        m_recognizer->answer(u"photo"_s, door);
        m_recognizer->answer(u"photo"_s, {u"A12345"_s});
        const auto result = scan(CargoOcrMode::containerAndChassis, CargoFieldKind::chassis);
        // The truck's number is copied to the chassis field and also stays under the truck.
        QCOMPARE(result.value.results.value(CargoFieldKind::chassis).value, u"A12345"_s);
        QCOMPARE(result.value.results.value(CargoFieldKind::truck).value, u"A12345"_s);
        QCOMPARE(result.value.tareKg, u"2200"_s);
    }

    void turnedPlateStopsAtTheFirstAngleThatReadsIt()
    {
        m_recognizer->answer(u"rot90"_s, {u"AB-123-C"_s});
        // A second plate at the next angle would show up in the result if the search went on past
        // rot90.
        m_recognizer->answer(u"rot270"_s, {u"XY-999-Z"_s});
        const auto result = scan(CargoOcrMode::plate, CargoFieldKind::chassis);
        QCOMPARE(m_recognizer->variantsRead(), (QStringList{u"photo"_s, u"photo"_s, u"rot90"_s}));
        QCOMPARE(result.value.results.value(CargoFieldKind::chassis).value, u"AB-123-C"_s);
        // The path names the photo the caller passed, not the turned variant on which the plate
        // was found.
        QCOMPARE(result.value.imagePath, m_photo);
    }

    // The number comes back in capitals, as "k 12-345" becomes "K 12-345", and the plate-like
    // AB-123-C before it is passed over. Text without a board number gives an empty value, not an
    // error.
    void boardNumberOfAPhoto_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<std::optional<QString>>("number");
        QTest::newRow("labelled") << QStringList{u"internal 1234"_s} << std::optional(u"1234"_s);
        QTest::newRow("a letter and two groups")
            << QStringList{u"AB-123-C"_s, u"k 12-345"_s} << std::optional(u"K 12-345"_s);
        QTest::newRow("nothing") << QStringList{u"SCHMITZ CARGOBULL"_s} << std::optional<QString>();
    }
    void boardNumberOfAPhoto()
    {
        QFETCH(QStringList, lines);
        QFETCH(std::optional<QString>, number);
        m_recognizer->answer(u"photo"_s, lines);
        const auto result = QCoro::waitFor(m_service->scanInternalNumber(m_photo));
        QVERIFY(!result.failed());
        QCOMPARE(result.value, number);
    }

    void chunksOfARecognition()
    {
        // With the second member empty, the chunks come from splitting the text; a carriage return
        // or blank line leaves no chunk of its own.
        QCOMPARE(CargoOcrService::lineChunks(RecognizedText{u"A\r\n\nB"_s, {}}),
                 (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(CargoOcrService::lineChunks(RecognizedText{u"  \n "_s, {}}), QStringList());
        // Chunks are trimmed and those holding only spaces are dropped, so three lines give two.
        QCOMPARE(CargoOcrService::lineChunks(FakeTextRecognizer::text({u" A "_s, u" "_s, u"B"_s})),
                 (QStringList{u"A"_s, u"B"_s}));
    }

    void aLinkBesideThePhotoIsNeverWrittenThrough()
    {
        // Where variants were once written beside the photo, a planted link points elsewhere.
        QTemporaryDir elsewhere;
        // The target lies in a third folder that must outlive the search, since its content is
        // compared afterwards.
        const QString victim = elsewhere.filePath(u"victim.txt"_s);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        // The name contains "container_ocr", so leftovers() would report the link itself; it is
        // therefore removed at the end of the test.
        const QString link = m_photo + u".container_ocr_contrast.jpg"_s;
        QVERIFY(QFile::link(victim, link));
        searchContainer();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Writing a contrast variant to the link's path would have replaced this text with picture
        // data.
        QCOMPARE(file.readAll(), QByteArray("keep"));
        QVERIFY(QFile::remove(link));
    }
};

// Sets up a core application without a GUI, which provides the event loop that waitFor() needs.
QTEST_GUILESS_MAIN(TestCargoOcrPipeline)
#include "tst_cargo_ocr_pipeline.moc"
