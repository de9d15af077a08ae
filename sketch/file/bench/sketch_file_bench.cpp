// Figures for the sketch file: writing and reading a sketch of 10,000
// atoms in the packed binary form and in the text form.
#include "core/memory/small_alloc.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/file/tagged_sketch_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times four paths over one generated sketch: packing it to a buffer, unpacking that buffer,
// writing a text file and reading it back. Building the sketch and preparing the input stay
// outside the timed loops, while freeing a buffer or sketch that a pass produced is inside and
// counts in the figure. The two text runs share one temporary path, and each removes the file at
// its end.
Sketch* BuildAtoms() {
  Sketch* s = NewSketch(0);
  int32_t prev = -1;
  for (int32_t i = 0; i < 10000; ++i) {
    // Lays out 100 columns by 100 rows: atom 250 is in column 50, row 2, at (12000, 600).
    int32_t a = AddAtomObj(s, {(i % 100) * 240, (i / 100) * 300});
    // The first atom of a row gets no bond, so each row is its own chain of 99 bonds.
    if (i % 100 != 0) AddBondObj(s, 1, prev, a);
    prev = a;
  }
  return s;
}

void BM_PackBinary(benchmark::State& state) {
  Sketch* s = BuildAtoms();
  for (auto _ : state) {
    int32_t n = 0;
    uint8_t* p = PackSketchToBuffer(s, &n);
    benchmark::DoNotOptimize(p);
    qelfree(p);
  }
  DisposeSketch(s);
}
BENCHMARK(BM_PackBinary)->Unit(benchmark::kMillisecond);

void BM_UnpackBinary(benchmark::State& state) {
  Sketch* s = BuildAtoms();
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  DisposeSketch(s);
  for (auto _ : state) {
    Sketch* r = UnpackSketchFromBuffer(p, n);
    benchmark::DoNotOptimize(r);
    DisposeSketch(r);
  }
  qelfree(p);
}
BENCHMARK(BM_UnpackBinary)->Unit(benchmark::kMillisecond);

std::string TextPath() { return (std::filesystem::temp_directory_path() / "voka_bench_sketch.tgf").string(); }

void BM_WriteText(benchmark::State& state) {
  Sketch* s = BuildAtoms();
  std::string path = TextPath();
  for (auto _ : state) benchmark::DoNotOptimize(WriteSketchText(s, path.c_str()));
  DisposeSketch(s);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);

void BM_ReadText(benchmark::State& state) {
  Sketch* s = BuildAtoms();
  std::string path = TextPath();
  WriteSketchText(s, path.c_str());
  DisposeSketch(s);
  for (auto _ : state) {
    Sketch* r = ReadSketchText(path.c_str());
    benchmark::DoNotOptimize(r);
    DisposeSketch(r);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

}  // namespace
