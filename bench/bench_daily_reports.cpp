// The daily reports are made at a shift's close, one per route, while the driver screen closes
// the shift. Goals (Release), for a fleet of 10 drivers with 500 journal rows between them:
// every driver's owner report with its hop table as PDF within 50 ms, as CSV within 5 ms. The
// driver daily report's PDF is measured beside them. The files are made in memory; writing them
// is the file system's time.
#include "core/places/gate_loader.h"
#include "core/reports/csv_text.h"
#include "core/reports/daily_report_compiler.h"
#include "core/reports/daily_report_pdf_service.h"
#include "core/reports/owner_daily_report.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int driverCount = 10;
constexpr int rowsPerDriver = 50;

const QStringList terminals{u"Euromax Terminal"_s,         u"ECT Delta"_s,
                            u"APM Terminals Maasvlakte"_s, u"RWG"_s,
                            u"Koelhuis Noord"_s,           u"Depot Waalhaven"_s};

QJsonObject benchRow(const QDateTime &at, const QString &event, const QString &place,
                     const QString &container = {})
{
    return {{u"event_type"_s, event},
            {u"event_time"_s, at.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'000'"_s)},
            {u"terminal_name"_s, place},
            {u"container_no"_s, container},
            {u"company_id"_s, u"rotterlog"_s},
            {u"truck_no"_s, u"72-BJT-4 / 512"_s},
            {u"chassis_no"_s, u"OA-12-BC / 77"_s}};
}

// One driver's day: the shift start, then visits of terminals (entry, a container taken or
// dropped, exit, the road leg to the next one) until the rows are used up, then the shift end.
QList<QJsonObject> driverDay(int driver)
{
    QDateTime at(QDate(2026, 3, 10), QTime(5, 0));
    QList<QJsonObject> rows{benchRow(at, u"SHIFT_START"_s, terminals.last())};
    int visit = 0;
    while (rows.size() < rowsPerDriver - 1) {
        const QString place = terminals.at((driver + visit) % terminals.size());
        const QString container
            = u"MSKU%1"_s.arg(1000000 + driver * 100 + visit, 7, 10, QChar(u'0'));
        at = at.addSecs(25 * 60);
        rows.append(benchRow(at, u"🛣 ON_ROAD_END"_s, place));
        rows.append(benchRow(at.addSecs(60), u"📥 АВТО В'ЇЗД"_s, place));
        rows.append(benchRow(at.addSecs(20 * 60),
                             visit % 2 == 0 ? u"📥 ВЗЯВ КОНТЕЙНЕР"_s : u"📤 ВІДДАВ КОНТЕЙНЕР"_s,
                             place, container));
        at = at.addSecs((30 + 40 * (visit % 3)) * 60);
        rows.append(benchRow(at, u"📤 АВТО ВИЇЗД"_s, place));
        ++visit;
    }
    rows.append(benchRow(at.addSecs(30 * 60), u"🛑 КІНЕЦЬ ЗМІНИ"_s, terminals.last()));
    return rows;
}

QList<OwnerDailyReportInput> fleetDay()
{
    QList<OwnerDailyReportInput> inputs;
    for (int driver = 0; driver < driverCount; ++driver) {
        inputs.append({.options = {},
                       .date = QDate(2026, 3, 10),
                       .rows = driverDay(driver),
                       .driverName = u"Водій %1"_s.arg(driver),
                       .driverPhone = u"3161234%1"_s.arg(driver, 4, 10, QChar(u'0')),
                       .logisticsLabels = {{u"rotterlog"_s, u"Rotter Logistics"_s}},
                       .transportCompany = u"Brenmoor Transport BV"_s});
    }
    return inputs;
}

void ownerPdf(benchmark::State &state)
{
    const GateLoader places;
    const QList<OwnerDailyReportInput> fleet = fleetDay();
    for (auto _ : state) {
        for (const OwnerDailyReportInput &input : fleet) {
            const QByteArray pdf = OwnerDailyReport(input, places).pdfDocument();
            if (pdf.isEmpty()) {
                state.SkipWithError("no PDF");
                return;
            }
            benchmark::DoNotOptimize(pdf.data());
        }
    }
}
BENCHMARK(ownerPdf)->Unit(benchmark::kMillisecond);

void ownerCsv(benchmark::State &state)
{
    const GateLoader places;
    const QList<OwnerDailyReportInput> fleet = fleetDay();
    for (auto _ : state) {
        for (const OwnerDailyReportInput &input : fleet) {
            const QByteArray csv = CsvText::fileContent(OwnerDailyReport(input, places).csvText());
            benchmark::DoNotOptimize(csv.data());
        }
    }
}
BENCHMARK(ownerCsv)->Unit(benchmark::kMillisecond);

void driverDailyPdf(benchmark::State &state)
{
    const GateLoader places;
    const QList<OwnerDailyReportInput> fleet = fleetDay();
    for (auto _ : state) {
        for (const OwnerDailyReportInput &input : fleet) {
            const QString text = DailyReportCompiler::compile(
                input.options, input.date, input.rows, input.driverPhone, input.driverName,
                ReportMessageLang::uk, u"Rotter Logistics"_s, input.transportCompany, places);
            const QByteArray pdf
                = DailyReportPdfService::document(text, u"Денний звіт · Rotter Logistics"_s);
            if (pdf.isEmpty()) {
                state.SkipWithError("no PDF");
                return;
            }
            benchmark::DoNotOptimize(pdf.data());
        }
    }
}
BENCHMARK(driverDailyPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
