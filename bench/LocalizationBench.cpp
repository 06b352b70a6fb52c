// One lookup in a 5,000-row localization table: through the index of loose
// keys, and by the scan from the top that the index must agree with. The row
// asked for sits at the top, in the middle, at the bottom, or nowhere (a text
// without a row costs a scan of the whole table). Also the one-off cost of
// parsing and indexing the table, which a manager pays at its creation.
#include <benchmark/benchmark.h>

#include <string>

#include "game/shell/LocalizationTable.h"

namespace {

constexpr int kRows = 5000;

// Keys written the way scenes author them (spaces, punctuation, case), each
// row with all 15 fields.
std::string Table() {
    std::string t;
    for (int r = 0; r < kRows; ++r) {
        t += "Caption number " + std::to_string(r) + ", please!";
        for (int f = 0; f < 14; ++f)
            t += ";Translated caption " + std::to_string(r) + " in language " + std::to_string(f);
        t += "\n";
    }
    return t;
}

std::string SourceFor(int row) {
    return row < 0 ? std::string("A caption that no row has") : "caption NUMBER " + std::to_string(row) + " please";
}

// Argument: the row asked for; -1 for a text without a row.
void BM_LookupIndexed(benchmark::State& state) {
    game::LocalizationTable table(Table());
    std::string source = SourceFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(table.Lookup(source, 5));
}

void BM_LookupScanned(benchmark::State& state) {
    const std::string text = Table();
    std::string source = SourceFor(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(game::LocalizationTable::ScanLookup(text, source, 5));
}

// The copy of the text is part of it: a manager copies the resource too.
void BM_ParseAndIndex(benchmark::State& state) {
    const std::string text = Table();
    for (auto _ : state) {
        game::LocalizationTable table(text);
        benchmark::DoNotOptimize(table.RowCount());
    }
}

BENCHMARK(BM_LookupIndexed)->Arg(0)->Arg(kRows / 2)->Arg(kRows - 1)->Arg(-1);
BENCHMARK(BM_LookupScanned)->Arg(0)->Arg(kRows / 2)->Arg(kRows - 1)->Arg(-1);
BENCHMARK(BM_ParseAndIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
