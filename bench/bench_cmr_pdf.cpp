// The CMR PDF is written when a driver saves a note, while the screen waits for the share
// sheet. Goal (Release): one filled note to a four-copy PDF within 50 ms.
//
// Runs on the offscreen platform unless another is set: bench_cmr_pdf [--keep=<folder>]
// writes the PDF into the folder given, for a look at it, else into a temporary one.
#include "core/cmr/cmr_pdf_service.h"
#include "core/cmr/cmr_visit_sections.h"
#include "core/platform/share_sheet.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

class NoShareSheet final : public ShareSheet
{
public:
    bool shareFile(const QString &, const QString &) override { return true; }
    bool shareText(const QString &) override { return true; }
};

QString outputFolder;

// A note as a trip fills it: planning boxes, the terminal sections, the rig and the carrier.
CmrDocument filledNote()
{
    const auto at
        = [](int hour, int minute) { return QDateTime(QDate(2026, 5, 12), QTime(hour, minute)); };
    CmrDocument note;
    note.cmrId = u"1778572800000"_s;
    note.driverId = u"31612345678"_s;
    note.companyId = u"brenmoor"_s;
    note.capturedAt = at(8, 0);
    note.sender = u"Euromax Terminal\nEuropaweg 910\n3199 LC Maasvlakte Rotterdam\nLine: MAERSK\n"
                  "Pickup date: 13-03-2025\nVisit window: 07:00-15:00"_s;
    note.consignee = u"ТОВ «Дніпро-Логістик»\nвул. Портова 5\nКиїв"_s;
    note.placeOfDelivery = u"Koelhuis Noord\nHavenstraat 5\n4782 PZ Moerdijk\n14-03-2025 09:30"_s;
    note.placeAndDateTakingOver = u"Euromax Terminal\n13-03-2025 07:00\nVisit: 07:00-15:00"_s;
    note.attachedDocuments = u"Issuer: Sitra Logistics BV · Order ref: KX-2025-77 · "
                             "Order date: 12-03-2025 · TAR: 8812345"_s;
    note.marksAndNumbers = u"Container no: MSKU1234565\nZegel: ML4417825\nTare: 3800 kg"_s;
    note.goodsDescription = u"Заморожена риба · Container type: 45G1 · Line: MAERSK · "
                            "Temp: -18 C · Palletruil: ja"_s;
    note.grossWeightKg = u"21.500"_s;
    note.packageCount = u"20"_s;
    note.packingMethod = u"45G1"_s;
    note.freightPayment = u"Franco"_s;
    note.specialAgreements = u"Leeg retour: Depot Waalhaven, Waalhavenweg 50 · EMPTY-778\n"
                             "Rederij: MAERSK\nRoute / Маршрут:\n1. Euromax Terminal\n"
                             "2. Koelhuis Noord\n3. Depot Waalhaven"_s;
    note.rig = {.truck = {u"72-BJT-4"_s, u"512"_s},
                .chassis = {u"OA-12-BC"_s, u"77"_s},
                .container = {u"MSKU1234565"_s},
                .seal = {u"ML4417825"_s}};
    note.carrierName = u"Brenmoor Transport BV"_s;
    note.carrierAddress = u"Waalhaven Zuidzijde 1, Rotterdam"_s;
    note.carrierVat = u"NL001234567B01"_s;
    note.driverName = u"Олег Петренко"_s;
    note.cardNumber = u"CC31612345678"_s;
    note.senderInstructions = CmrVisitSections::formatBox13(u"OA-12-BC / 77"_s, {});
    note.carrierReservations = CmrVisitSections::formatBox18(u"72-BJT-4 / 512"_s, {});
    const QList<CmrTerminalVisit> visits{
        {u"Euromax Terminal"_s, at(8, 10), at(9, 25), u"euromax"_s, CmrStopRole::loading},
        {u"Koelhuis Noord"_s, at(11, 0), at(11, 40), {}, CmrStopRole::unload},
    };
    return CmrVisitSections::applyToDocument(note, visits);
}

void fourCopyPdf(benchmark::State &state)
{
    NoShareSheet share;
    CmrPdfService service(outputFolder, share);
    const CmrDocument note = filledNote();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the loop counts runs
        const CmrPdfService::Result result = service.generate(note, {}, true);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
        benchmark::DoNotOptimize(result.filePath);
    }
}
BENCHMARK(fourCopyPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    outputFolder = temporary.path();
    for (const QString &argument : QCoreApplication::arguments()) {
        if (argument.startsWith(u"--keep="_s))
            outputFolder = argument.mid(7);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
