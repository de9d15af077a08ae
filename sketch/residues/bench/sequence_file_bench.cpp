// Figures for sequence files: reading a 2,000-residue ".seq" file of
// one-letter amino-acid codes with the shipped library, laid out in lines
// of 50 and blocks of 10, and writing its text back; and laying a long
// sequence out again after a format change (500 to 8,000 residues, lines
// of 50 in blocks of 10 against lines of 30 in blocks of 5, spacing with
// and without the label widths); time per residue.
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_layout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kResidues = 2000;

// Writes a ".seq" file of that many codes into a new document directory;
// its name.
std::string Setup(int32_t residues = kResidues) {
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  char tmpl[] = "/tmp/sequence_bench_XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  QELSetDirStr(dir.c_str(), kQELDirDocument);
  SequenceFormat f = DefaultSequenceFormat();
  f.wrap = 50;
  f.blockSize = 10;
  LoadSequenceShowFieldsFrom(f);
  std::string codes;
  const char* amino = "ACDEFGHIKLMNPQRSTVWY";
  for (int32_t k = 0; k < residues; ++k) codes += amino[(k * 7) % 20];
  FILE* out = std::fopen((dir + "bench.seq").c_str(), "wb");
  std::fputs((codes + "\n").c_str(), out);
  std::fclose(out);
  return dir;
}

void BM_ReadSequenceFile(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    int32_t first = 0;
    Sketch* s = ReadSequenceFileWithMap("bench.seq", "aas.map", 1, '-', &first);
    if (!s) {
      state.SkipWithError("the sequence file was not read");
      break;
    }
    DisposeSketch(s);
  }
  state.SetItemsProcessed(state.iterations() * kResidues);
  FreeResidueLibrary();
}
BENCHMARK(BM_ReadSequenceFile)->Unit(benchmark::kMillisecond);

void BM_BuildSequenceText(benchmark::State& state) {
  Setup();
  int32_t first = 0;
  Sketch* s = ReadSequenceFileWithMap("bench.seq", "aas.map", 1, '-', &first);
  for (auto _ : state) {
    QELGlobalHandle text = s ? BuildSequenceText(s, 0) : 0;
    benchmark::DoNotOptimize(text);
    if (text) qelGlobalFree(text);
  }
  state.SetItemsProcessed(state.iterations() * kResidues);
  if (s) DisposeSketch(s);
  FreeResidueLibrary();
}
BENCHMARK(BM_BuildSequenceText)->Unit(benchmark::kMillisecond);

void BM_ReflowAfterFormatChange(benchmark::State& state) {
  int32_t residues = static_cast<int32_t>(state.range(0));
  Setup(residues);
  int32_t first = 0;
  Sketch* s = ReadSequenceFileWithMap("bench.seq", "aas.map", 1, '-', &first);
  if (!s) {
    state.SkipWithError("the sequence file was not read");
    return;
  }
  SequenceFormat formats[2] = {DefaultSequenceFormat(), DefaultSequenceFormat()};
  formats[0].wrap = 50;
  formats[0].blockSize = 10;
  formats[1].wrap = 30;
  formats[1].blockSize = 5;
  formats[1].residuePlusLabel = !formats[0].residuePlusLabel;
  int n = 0;
  for (auto _ : state) ApplySequenceFormat(s, 0, formats[++n % 2]);
  state.SetItemsProcessed(state.iterations() * residues);
  DisposeSketch(s);
  FreeResidueLibrary();
}
BENCHMARK(BM_ReflowAfterFormatChange)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
