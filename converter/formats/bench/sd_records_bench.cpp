// SD files converted record by record to molfiles: records that all carry
// one name against records with names of their own. Both must grow
// linearly with the number of records (items per second stay flat).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/program_dir.h"

namespace {
namespace fs = std::filesystem;

// Builds an SD file of three-atom records in a fresh temporary folder and times its conversion to
// molfiles. Convert does the setup, the timed loop and the cleanup; the two benchmarks differ only
// in the flag that picks the record names. The current folder and the configuration are shared by
// the whole process, so Convert sets them before the loop and puts back or resets them after it.
std::string Record(const std::string& name) {
  return name +
         "\n  bench\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n"
         "    1.5000    0.0000    0.0000 C   0  0\n"
         "    2.2500    1.3000    0.0000 O   0  0\n"
         "  1  2  1  0\n  2  3  1  0\nM  END\n$$$$\n";
}

void Convert(benchmark::State& state, bool one_name) {
  const int records = static_cast<int>(state.range(0));
  std::string tmpl = (fs::temp_directory_path() / "sdbench-XXXXXX").string();
  // mkdtemp fills in the name in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  fs::path dir = buf.data(), old = fs::current_path();
  fs::create_directories(dir / "out");
  fs::current_path(dir / "out");
  HMemInit();
  HbClearAll();
  FyConfigResetForTest();
  FySetProgramDirForTest(dir.string());
  FyConfigOpen("FY.CFG");
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string sd;
  for (int i = 0; i < records; ++i) sd += Record(one_name ? "Untitled" : "m" + std::to_string(i));
  // The input lies one level above the output folder, so emptying that folder between iterations
  // leaves it alone.
  std::string input = (dir / "in.sdf").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the first conversion.
  std::ofstream(input, std::ios::binary) << sd;
  for (auto _ : state) {
    state.PauseTiming();
    // The outputs go to the current folder: empty it, keep it.
    for (auto& e : fs::directory_iterator(dir / "out")) fs::remove(e.path());
    state.ResumeTiming();
    std::string out;
    if (!FyConvertOneFile(input.c_str(), &out)) state.SkipWithError(FyState().status.c_str());
  }
  // Ten iterations over 300 records count as 3000 items.
  state.SetItemsProcessed(state.iterations() * records);
  // Leave the folder before deleting it.
  fs::current_path(old);
  FyConfigResetForTest();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_SdRecordsOneName(benchmark::State& state) { Convert(state, true); }
void BM_SdRecordsOwnNames(benchmark::State& state) { Convert(state, false); }
BENCHMARK(BM_SdRecordsOneName)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdRecordsOwnNames)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

}  // namespace
