// Writing a table (13008) over 200 records with a structure picture each,
// from a scripted host: the time per row of the engine and the worksheet
// writer, without the host's own work.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_commands.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/tests/fake_host.h"

#include "addins/common/file_utilities.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/modules.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using quadrel_test::FakeField;
using quadrel_test::FakeHost;

// Builds the picture the scripted host serves for each structure: a 16-byte header followed by the
// bits of a metafile with one hexagon.
std::vector<uint8_t> RingPicture() {
  HDC dc = CreateMetaFile(nullptr);
  SetWindowExtEx(dc, 600, 600, nullptr);
  // Seven points for six corners: Polyline does not close a figure, so the first point is repeated
  // at the end.
  const POINT ring[7] = {{300, 0}, {560, 150}, {560, 450}, {300, 600}, {40, 450}, {40, 150},
                         {300, 0}};
  Polyline(dc, ring, 7);
  HMETAFILE mf = CloseMetaFile(dc);
  // A null buffer asks only for the size, which is needed before the vector can be made.
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<uint8_t> bytes(16 + size, 0);
  GetMetaFileBitsEx(mf, size, bytes.data() + 16);
  DeleteMetaFile(mf);
  bytes[0] = 8;
  return bytes;
}

void BM_WriteTableWithPictures(benchmark::State& state) {
  FakeHost host;
  quadrel_test::TwoDatabases(host);
  auto& f = host.databases[1].fields;
  f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
  f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
  f[2] = FakeField{"Name", 1, 30, 0, 3, -1};
  f[3] = FakeField{"Structure", 9, 0, 0, -1, -1};
  for (int i = 0; i < 200; ++i)
    host.databases[1].records.push_back({{1, std::to_string(i)}, {2, "compound " + std::to_string(i)}});
  std::vector<uint8_t> picture = RingPicture();
  quadrel_test::ServePictures(host, picture, 720, 720);
  quadrel::CQuadrelApp app;
  app.SetModule(LoadLibrary("quadrel"));
  // No Dispatch runs here, so the callback it would have set is put in by hand, both in the
  // application and for the structure code.
  app.hostCallback = FakeHost::Callback;
  quadrel::SetPendingHostCallback(FakeHost::Callback);
  app.homeDb = app.currentDb = 1;
  quadrel::CFieldTree tree(app);
  tree.BuildFieldTree();
  quadrel::CTableDefinition d(app);
  // Field 0, the record itself, is left out. ColumnCount is read before each add, so the columns
  // get positions 0, 1 and 2.
  for (int32_t field : {1, 2, 3})
    d.AddColumn(static_cast<uint16_t>(d.ColumnCount()),
                quadrel::ColumnFromField(field, tree, app.ProfileName()));
  std::string sar = GetTempFileNameText() + ".sar";
  std::string xls = GetTempFileNameText() + ".xls";
  // Saved once, outside the timed loop, but each iteration passes the file's path to the writer
  // again.
  d.SaveDefinition(sar.c_str());
  int64_t rows = 0;
  for (auto _ : state) {
    // The fake host's logs are emptied on each pass, so they do not grow with the number of
    // iterations.
    host.calls.clear();
    host.buffers.clear();
    // Adds up what the writer returns, so the rate reported below is per row written, not per
    // table.
    rows += quadrel::WriteTableFromDefinition(app, -1, xls.c_str(), sar.c_str());
  }
  state.SetItemsProcessed(rows);
  DeleteFile(sar.c_str());
  DeleteFile(xls.c_str());
}
BENCHMARK(BM_WriteTableWithPictures)->Unit(benchmark::kMillisecond);

}  // namespace
