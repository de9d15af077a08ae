// EPS and placeable-metafile pictures of the 200 NCI structures: one
// structure drawn per iteration, as the conversion driver draws it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "converter/depiction/depiction.h"
#include "converter/depiction/eps_driver.h"
#include "converter/depiction/graphics_drivers.h"
#include "converter/depiction/wmf_driver.h"
#include "converter/perception/clean.h"
#include "converter/perception/tests/sd_test_reader.h"
#include "converter/store/mol_store.h"

namespace {

// The static local is filled on the first call, so both benchmarks share one parse of the file and
// later calls only return the reference.
const std::vector<std::vector<std::string>>& Records() {
  static const auto records =
      ReadSdRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
  return records;
}

// The process id in the name keeps two benchmark runs at the same time from writing over each
// other's picture.
std::string OutPath(const char* ext) {
  return "/tmp/voka-graphics-bench-" + std::to_string(getpid()) + ext;
}

// Loading, perception and cleaning run in slot 1 with the clock stopped. The timed part is the
// draw and, for HD_WMF, also building and writing the file.
void Picture(benchmark::State& state, uint16_t device) {
  const auto& records = Records();
  // An empty list must stop here, because the loop takes i modulo records.size().
  if (records.empty()) {
    state.SkipWithError("nci-200.sdf not found");
    return;
  }
  HdInstallDrivers();
  EpsSetPrologPath(VOKA_EPS_PROLOG);
  std::string out = OutPath(device == HD_EPS ? ".eps" : ".wmf");
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadMolfile(1, records[i++ % records.size()]);
    PerceiveSlot(1);
    QvxClean(1, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(QvxDraw(1, static_cast<int16_t>(device), out.c_str()));
    if (device == HD_WMF) {
      // The placeable file: header and the metafile's bits.
      HMETAFILE mf = HwmfFreePicture();
      // The call with a null buffer returns the byte count, and the second call fills a vector of
      // that size.
      std::vector<uint8_t> bits(GetMetaFileBitsEx(mf, 0, nullptr));
      GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
      FILE* f = std::fopen(out.c_str(), "wb");
      std::fwrite(HwmfPlaceableHeader(), 1, kPlaceableHeaderSize, f);
      std::fwrite(bits.data(), 1, bits.size(), f);
      std::fclose(f);
      // A new handle is obtained in each iteration, so it is deleted in each one too.
      DeleteMetaFile(mf);
    }
  }
  unlink(out.c_str());
  state.SetItemsProcessed(state.iterations());
}

void BM_EpsPicture(benchmark::State& state) { Picture(state, HD_EPS); }
void BM_PlaceableMetafile(benchmark::State& state) { Picture(state, HD_WMF); }
BENCHMARK(BM_EpsPicture);
BENCHMARK(BM_PlaceableMetafile);

}  // namespace
