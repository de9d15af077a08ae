// Writing the RTF of a 100-row table of four text columns into a file: the
// header with its styles and cell boundaries, and every cell escaped.
#include "base/print/rtf_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void RtfOfAHundredRows(benchmark::State& state) {
  std::vector<RtfColumn> columns = {
      {100, 0, "Arial", 1440}, {120, 1, "Courier New", 1080}, {100, 2, "Times New Roman", 720}, {90, 0, "Arial", 2160}};
  const std::string value = "C12H22O11 {sucrose} \\ 342.30 g/mol\nfrom the NCI open set";
  FILE* file = std::tmpfile();
  if (file == nullptr) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) {
    std::rewind(file);
    std::fputs(RtfTableHead(columns).c_str(), file);
    for (int row = 0; row < 100; ++row) {
      for (int32_t c = 0; c < static_cast<int32_t>(columns.size()); ++c) {
        std::fputs(RtfTextCell(c, value.c_str()).c_str(), file);
        std::fputs("\\cell\n", file);
      }
      std::fputs("\\pard \\intbl \\row\n", file);
    }
    std::fputs("}\n", file);
    benchmark::DoNotOptimize(std::ftell(file));
  }
  std::fclose(file);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(RtfOfAHundredRows);

}  // namespace
