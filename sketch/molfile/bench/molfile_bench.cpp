// Reading and writing the 200 NCI structures as V2000 molfiles; the
// counters report the time per molecule.
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The records as molfile texts.
const std::vector<std::string>& Texts() {
  static std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (const auto& record : nci::ReadRecords()) {
      std::string text;
      for (const auto& line : record) {
        text += line + "\n";
        if (line.rfind("M  END", 0) == 0) break;
      }
      out.push_back(text);
    }
    return out;
  }();
  return texts;
}

Sketch* Read(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, 1);
  std::fclose(f);
  return s;
}

void Report(benchmark::State& state) {
  state.counters["per_molecule"] = benchmark::Counter(
      static_cast<double>(Texts().size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadV2000(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& text : Texts())
      if (Sketch* s = Read(text)) DisposeSketch(s);
  Report(state);
}
BENCHMARK(BM_ReadV2000);

void BM_WriteV2000(benchmark::State& state) {
  std::vector<Sketch*> sketches;
  for (const std::string& text : Texts())
    if (Sketch* s = Read(text)) sketches.push_back(s);
  std::vector<char> buffer(1 << 16);
  for (auto _ : state)
    for (Sketch* s : sketches) {
      // The writer puts the sketch into export order; later rounds write
      // the already ordered sketch, as a second save does.
      FILE* f = fmemopen(buffer.data(), buffer.size(), "w");
      benchmark::DoNotOptimize(WriteMolfileStream(s, f, 0));
      std::fclose(f);
    }
  for (Sketch* s : sketches) DisposeSketch(s);
  Report(state);
}
BENCHMARK(BM_WriteV2000);

}  // namespace
