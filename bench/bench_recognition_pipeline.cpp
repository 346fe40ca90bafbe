// The cargo scan on the device: a photo is read by the recogniser in the mode its button asks
// for, over prepared and turned variants until a container number is convincing. Goals
// (Release, over the generated photo set): the right container number with a valid check digit
// on at least 99 % of the photos whose number has a valid check digit, no wrong number read as
// valid on any photo, and at most 300 ms per photo at the median.
//
// The set is drawn here (tests/support/cargo_photo_set.h): horizontal numbers, one character
// per line, photos turned by a quarter, light paint on dark doors, plates, data plates with
// weights and a container on its chassis, on plain and textured doors, every fourth number with
// a wrong check digit. The hard photos (tests/data/cargo_photos: slanting, grainy and blurred
// numbers in one line, two lines and one character a line) are measured apart. Misses are
// listed on standard error.
#include "cargo_photo_set.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/container_number_rules.h"
#include "core/recognition/tesseract_text_recognizer.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Reading
{
    const CargoPhoto *photo = nullptr;
    CargoOcrMultiResult result;
    QString error;
    double milliseconds = 0;

    [[nodiscard]] QString container() const
    {
        return result.results.value(CargoFieldKind::container).value;
    }
    [[nodiscard]] QString plate() const
    {
        const auto &found = result.results;
        return found.contains(CargoFieldKind::chassis) ? found.value(CargoFieldKind::chassis).value
                                                       : found.value(CargoFieldKind::truck).value;
    }
    // The number painted, with a check digit as valid as the painted one.
    [[nodiscard]] bool containerRight() const
    {
        return container() == photo->container
            && ContainerNumberRules::iso6346CheckDigitValid(container()) == photo->checkDigitValid;
    }
    // A number that passes the check digit test but is not the one painted.
    [[nodiscard]] bool wrongButValid() const
    {
        return !container().isEmpty() && container() != photo->container
            && ContainerNumberRules::iso6346CheckDigitValid(container());
    }
    [[nodiscard]] bool weightsRight() const
    {
        return result.tareKg == photo->tareKg && result.maxGrossKg == photo->maxGrossKg
            && result.payloadKg == photo->payloadKg;
    }
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, qsizetype(share * double(values.size()))));
}

double percent(int part, int whole)
{
    return whole ? 100.0 * part / whole : 100.0;
}

void report(benchmark::State &state, const QList<Reading> &readings)
{
    int validPhotos = 0, validRight = 0, validWithheld = 0, invalidPhotos = 0, invalidExact = 0;
    int wrongValid = 0;
    int plates = 0, platesRight = 0, weighed = 0, weightsRight = 0, errors = 0;
    QList<double> times;
    QMap<QString, QList<double>> timesByKind;
    for (const Reading &reading : readings) {
        const CargoPhoto &photo = *reading.photo;
        times.append(reading.milliseconds);
        timesByKind[CargoPhotoSet::kindName(photo.kind)].append(reading.milliseconds);
        QStringList misses;
        if (!reading.error.isEmpty()) {
            ++errors;
            misses << u"error "_s + reading.error;
        }
        if (!photo.container.isEmpty()) {
            (photo.checkDigitValid ? validPhotos : invalidPhotos) += 1;
            if (reading.containerRight())
                (photo.checkDigitValid ? validRight : invalidExact) += 1;
            else if (photo.checkDigitValid)
                misses << u"container "_s + reading.container();
            if (photo.checkDigitValid && reading.container() == photo.container.left(10))
                ++validWithheld;
            if (reading.wrongButValid()) {
                ++wrongValid;
                misses << u"WRONG BUT VALID "_s + reading.container();
            }
        }
        if (!photo.plate.isEmpty()) {
            ++plates;
            if (reading.plate() == photo.plate)
                ++platesRight;
            else
                misses << u"plate "_s + reading.plate();
        }
        if (!photo.tareKg.isEmpty()) {
            ++weighed;
            if (reading.weightsRight())
                ++weightsRight;
            else
                misses << u"weights %1/%2/%3"_s.arg(reading.result.tareKg.value_or(u"-"_s),
                                                    reading.result.maxGrossKg.value_or(u"-"_s),
                                                    reading.result.payloadKg.value_or(u"-"_s));
        }
        if (!misses.isEmpty())
            std::fprintf(stderr, "miss %-48s %6.0f ms  %s\n", qPrintable(photo.name),
                         reading.milliseconds, qPrintable(misses.join(u"; "_s)));
    }
    for (auto it = timesByKind.cbegin(); it != timesByKind.cend(); ++it)
        std::fprintf(stderr, "%-22s median %6.1f ms  max %6.1f ms\n", qPrintable(it.key()),
                     median(it.value()), percentile(it.value(), 1.0));

    state.counters["photos"] = double(readings.size());
    state.counters["container_right_pct"] = percent(validRight, validPhotos);
    // Read but for a check digit that was not read surely, so it went on unverified.
    state.counters["check_digit_withheld_pct"] = percent(validWithheld, validPhotos);
    state.counters["wrong_but_valid"] = wrongValid;
    state.counters["bad_digit_read_exact_pct"] = percent(invalidExact, invalidPhotos);
    state.counters["plates_right_pct"] = percent(platesRight, plates);
    state.counters["weights_right_pct"] = percent(weightsRight, weighed);
    state.counters["errors"] = errors;
    state.counters["median_ms"] = median(times);
    state.counters["p90_ms"] = percentile(times, 0.9);
    state.counters["max_ms"] = percentile(times, 1.0);
}

// Every photo scanned once per iteration; the engine is loaded before timing.
void scanEach(benchmark::State &state, const QList<CargoPhoto> &photos)
{
    if (photos.isEmpty()) {
        state.SkipWithError("no photos");
        return;
    }
    QTemporaryDir folder;
    QStringList paths;
    for (const CargoPhoto &photo : photos) {
        paths.append(photo.file);
        if (paths.last().isEmpty()) {
            paths.last() = folder.filePath(photo.name + u".jpg"_s);
            photo.image.save(paths.last(), "JPEG", 90);
        }
    }
    TesseractTextRecognizer recognizer;
    CargoOcrService service(recognizer, folder.path());
    if (!recognizer.isAvailable()) {
        state.SkipWithError("no Tesseract language data");
        return;
    }
    QCoro::waitFor(service.scanAllFields(paths.first()));

    QList<Reading> readings;
    for (auto _ : state) {
        readings.clear();
        for (qsizetype i = 0; i < photos.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            const RecognitionOutcome<CargoOcrMultiResult> scan = QCoro::waitFor(
                service.scanForKind(paths.at(i), photos.at(i).mode, photos.at(i).prioritize));
            readings.append({&photos.at(i), scan.value, scan.error, timer.nsecsElapsed() / 1e6});
        }
    }
    report(state, readings);
}

// The drawn set.
void BM_RecognitionPipelinePhotoSet(benchmark::State &state)
{
    scanEach(state, CargoPhotoSet::generate(int(state.range(0))));
}
BENCHMARK(BM_RecognitionPipelinePhotoSet)
    ->Arg(40)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The hard photos kept as files.
void BM_RecognitionPipelineHardPhotos(benchmark::State &state)
{
    scanEach(state, CargoPhotoSet::hardPhotos(QString::fromUtf8(TRABBET_CARGO_PHOTOS_DIR)));
}
BENCHMARK(BM_RecognitionPipelineHardPhotos)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for drawing the photos
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
