// The translation lookup runs for every text of every frame: a source text the tables hold,
// one only the packs hold, one nothing holds (asked again, and asked for the first time), and
// lookups by key.
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/platform/sqlite_preference_store.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void lookUp(benchmark::State &state, const QString &text, const QString &expected)
{
    if (S::u(text) != expected)
        state.SkipWithError("unexpected translation");
    for (auto _ : state)
        benchmark::DoNotOptimize(S::u(text));
}

void BM_SourceTextInTables(benchmark::State &state)
{
    lookUp(state, u"Запам'ятати мене"_s, u"Zapamiętaj mnie"_s);
}
BENCHMARK(BM_SourceTextInTables);

void BM_SourceTextInPacks(benchmark::State &state)
{
    lookUp(state, u"Робочий стіл"_s, u"Pulpit"_s);
}
BENCHMARK(BM_SourceTextInPacks);

void BM_UnknownText(benchmark::State &state)
{
    const QString text = u"Текст, якого немає в жодній таблиці"_s;
    lookUp(state, text, text);
}
BENCHMARK(BM_UnknownText);

// Every text new, as a screen that shows texts with changing values would ask.
void BM_UnknownTextFirstTime(benchmark::State &state)
{
    QStringList texts;
    for (int i = 0; i < 100000; ++i)
        texts.append(u"Невідомий рядок номер %1"_s.arg(i));
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(S::u(texts.at(next)));
        next = (next + 1) % texts.size();
    }
}
BENCHMARK(BM_UnknownTextFirstTime);

void BM_TextByKey(benchmark::State &state)
{
    const QString key = u"choose_language"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(S::get(key));
}
BENCHMARK(BM_TextByKey);

void BM_FormattedTextByKey(benchmark::State &state)
{
    const QString key = u"route_phase_now"_s;
    const S::Values values{{u"phase"_s, u"Brama"_s}};
    for (auto _ : state)
        benchmark::DoNotOptimize(S::fmt(key, values));
}
BENCHMARK(BM_FormattedTextByKey);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"trabbet.*=false"_s);
    QTemporaryDir dir;
    SqlitePreferenceStore store(dir.filePath(u"prefs.sqlite"_s));
    Translation translation(store, QString(), u"en"_s);
    const Translation::Installation installed(translation);
    translation.locale().setLocale(u"pl"_s);
    translation.packs().ensureLoaded(translation.locale().code());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
