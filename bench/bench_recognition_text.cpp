// The recognition rules run on the phone right after a photo is read, and on every planning
// text a driver pastes. Goals (Release): a planning text of 200 lines parsed within 1 ms; the
// cargo fields of 60 recognised lines found within 1 ms.
#include "core/recognition/cargo_field_extractor.h"
#include "core/recognition/cmr_ocr_service.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList instructionWords{
    u"Bel de planner 30 min voor aankomst"_s,
    u"Melden bij de receptie, dock"_s,
    u"Chauffeur blijft bij de wagen"_s,
    u"Geen wachttijd boven 2 uur"_s,
    u"Veiligheidsschoenen en hesje verplicht"_s,
    u"Slot bevestigd via portaal"_s,
    u"Waalhaven Oost kade"_s,
    u"Contact: mevr. de Vries +31 10 555 0101"_s,
};

// One order: a header, three sections with their fields, and instruction lines in between,
// 200 lines in all.
QString planningText()
{
    QStringList lines{
        u"TRANSPORTOPDRACHT"_s,
        u"Sitra Logistics BV"_s,
        u"Datum: 12-03-2025"_s,
        u"Sitra referentie 4500123"_s,
        u"Order referentie: KX-2025-77"_s,
        u"Bedrijf: Brenmoor Transport BV"_s,
        u"PICKING UP: Euromax Terminal"_s,
        u"Adres Europaweg 910"_s,
        u"3199 LC Maasvlakte Rotterdam"_s,
        u"Containernummer: MSKU 123 4565"_s,
        u"Zegelnr: ML-4417825"_s,
        u"Containertype: 45G1"_s,
        u"Rederij: MAERSK"_s,
        u"Datum/uur: 13-03-2025 07:00 - 15:00"_s,
        u"TAR code: 8812345"_s,
    };
    const auto instructions = [&lines](int count) {
        for (int i = 0; i < count; ++i)
            lines.append(
                u"%1. %2"_s.arg(i + 1).arg(instructionWords.at(i % instructionWords.size())));
    };
    instructions(60);
    lines.append({u"LOSSEN BIJ: Koelhuis Noord"_s, u"Adres Havenstraat 5"_s, u"4782 PZ Moerdijk"_s,
                  u"Referentie: 4500123-01"_s, u"Goederen: Frozen fish"_s, u"Temperatuur: -18 C"_s,
                  u"Datum/uur: 14-03-2025 09:30"_s, u"Bruto gewicht: 21.500 kg"_s,
                  u"Palletruil: ja"_s, u"Franco"_s});
    instructions(70);
    lines.append({u"PICKING OFF: Depot Waalhaven"_s, u"Adres Waalhavenweg 50"_s, u"Rotterdam"_s,
                  u"Ref: EMPTY-778"_s});
    instructions(200 - int(lines.size()));
    return lines.join(u'\n');
}

// What the recogniser returns for photos of a rig: the container door with its weight plate,
// the chassis and truck plates, makers' names and stray text, every line different.
QStringList recognizedLines()
{
    QStringList lines{
        u"MSKU 123456 5"_s,
        u"45G1"_s,
        u"MAX GROSS 30.480 KG"_s,
        u"67.200 LBS"_s,
        u"TARE 2.200 KG"_s,
        u"4.850 LBS"_s,
        u"PAYLOAD 28.280 KG"_s,
        u"CU.CAP. 67,7 M3"_s,
        u"SEAL 77889900"_s,
        u"SCHMITZ CARGOBULL"_s,
        u"NL"_s,
        u"12-ABC-3"_s,
        u"K 12-345"_s,
        u"OB-45-XZ"_s,
        u"CSC SAFETY APPROVAL"_s,
        u"ACEP NL-3-2019"_s,
        u"DO NOT STACK"_s,
        u"www.maersk.com"_s,
        u"BIC"_s,
        u"1"_s,
    };
    const QStringList stray{u"Stack %1 row B"_s, u"Lot %1"_s, u"Made in China %1"_s,
                            u"Max stack weight 2%1 kg"_s};
    for (int i = 0; lines.size() < 60; ++i)
        lines.append(stray.at(i % stray.size()).arg(100 + i));
    return lines;
}

void BM_PlanningText200Lines(benchmark::State &state)
{
    const QString text = planningText();
    if (CmrOcrService::parsePlanningText(text).containerNo != u"MSKU1234565")
        state.SkipWithError("container number not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(CmrOcrService::parsePlanningText(text));
}
BENCHMARK(BM_PlanningText200Lines)->Unit(benchmark::kMicrosecond);

void BM_CargoFields60Lines(benchmark::State &state)
{
    const QStringList lines = recognizedLines();
    const QString text = lines.join(u'\n');
    const CargoOcrMultiResult found
        = CargoFieldExtractor::parseAllFromChunks(lines, text, std::nullopt);
    if (found.results.value(CargoFieldKind::container).value != u"MSKU1234565")
        state.SkipWithError("container number not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CargoFieldExtractor::parseAllFromChunks(lines, text, std::nullopt));
}
BENCHMARK(BM_CargoFields60Lines)->Unit(benchmark::kMicrosecond);

// Photos of a truck and its chassis: no line holds a container number, so the search for a
// vertical or split one runs over every line and the whole text.
void BM_CargoFields60LinesWithoutContainer(benchmark::State &state)
{
    QStringList lines = recognizedLines();
    lines.removeIf(
        [](const QString &line) { return line.startsWith(u"MSKU") || line.startsWith(u"SEAL"); });
    const QString text = lines.join(u'\n');
    const CargoOcrMultiResult found
        = CargoFieldExtractor::parseAllFromChunks(lines, text, std::nullopt);
    if (!found.results.value(CargoFieldKind::container).reformatted)
        state.SkipWithError("no search for a vertical or split number");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CargoFieldExtractor::parseAllFromChunks(lines, text, std::nullopt));
}
BENCHMARK(BM_CargoFields60LinesWithoutContainer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
