// Drawing a form in Update mode with 40 boxes (10 of them structures) and
// a table of 50 rows, and scrolling that table by one row.
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "platform/voka_home.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Caffeine, as molfile text.
constexpr const char kCaffeine[] =
    "\n  bench\n\n 14 15  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.8694    0.6350    0.0000 N   0  0\n"
    "    0.8694   -0.8650    0.0000 C   0  0\n"
    "   -0.4296   -1.6150    0.0000 N   0  0\n"
    "   -1.7287   -0.8650    0.0000 C   0  0\n"
    "   -1.7287    0.6350    0.0000 C   0  0\n"
    "   -0.4296    1.3850    0.0000 C   0  0\n"
    "   -3.1553    1.0986    0.0000 N   0  0\n"
    "   -4.0370   -0.1149    0.0000 C   0  0\n"
    "   -3.1553   -1.3285    0.0000 N   0  0\n"
    "    2.1684    1.3850    0.0000 C   0  0\n"
    "    2.1684   -1.6150    0.0000 O   0  0\n"
    "   -0.4296   -3.1150    0.0000 C   0  0\n"
    "   -0.4296    2.8850    0.0000 O   0  0\n"
    "   -3.6188   -2.7551    0.0000 C   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  4  5  2  0\n  5  6  1  0\n  6  1  1  0\n"
    "  5  7  1  0\n  7  8  2  0\n  8  9  1  0\n  9  4  1  0\n  1 10  1  0\n  2 11  2  0\n"
    "  3 12  1  0\n  6 13  2  0\n  9 14  1  0\n"
    "M  END\n";

// The block is one byte longer than the text, so the terminating zero is copied along: "row" takes
// 4 bytes. The handle belongs to whoever receives it.
QELGlobalHandle Text(const std::string& text) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  std::memcpy(QELGlobalLock(h), text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

struct Scene {
  QELWindowRecord* window = nullptr;
  QELGlobalHandle form = 0;
  FormObject* table = nullptr;
};

// The scene is built once, on the first call, and then shared. The benchmarks call it before their
// timed loops, so building it is not part of the measured time.
Scene& TheScene() {
  static Scene scene = [] {
    Scene s;
    char pattern[] = "/tmp/voka-draw-bench-XXXXXX";
    // The scratch directory becomes the home before the reset and before the libraries start, so
    // that they work there and not in the user's own home.
    if (mkdtemp(pattern)) setenv("VOKA_HOME", pattern, 1);
    VokaHomeReset();
    QELInitialize(0, 0, const_cast<char*>(""), 0);
    DSInit(10, nullptr);
    FormServices services;
    // There is no application behind the bench, so this service answers for it and reports Update
    // mode whenever the form code asks.
    services.formMode = [] { return int32_t{kModeUpdate}; };
    SetFormServices(&services);
    RECT r{0, 0, 1023, 767};
    s.window = QELCreateWindow("bench", &r, 0, nullptr);
    // The mapping calls below take no window argument, so the window they are meant for has to be
    // pushed first.
    QELPushWindow(s.window);
    QELSetVirtualOn();
    RECT local{0, 0, 1023, 767};
    // About 7.5 virtual units fall on one pixel in both directions: 7680 to 1023 across and 5760
    // to 767 down.
    RECT virt{0, 0, 7680, 5760};
    QELSetMapping(&local, &virt);
    // There is room for the 40 boxes and the table, so the form need not grow while it is locked
    // and its objects are being filled.
    s.form = NewEmptyForm(41);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(s.form));
    for (int32_t i = 0; i < 40; ++i) {
      FormObject scratch{};
      InitNewBox(&scratch);
      // Eight boxes stand in a row, with a gap of 50 units to the next in both directions. Box 9
      // is in column 1 of row 1 and gets {1050, 850, 1900, 1500}. The last row ends at 3600, above
      // the table that starts at 3800.
      RECT box{150 + (i % 8) * 900, 150 + (i / 8) * 700, 150 + (i % 8) * 900 + 850, 150 + (i / 8) * 700 + 650};
      int32_t index = -1;
      // The block made in the scratch object passes to the form's object, which is why the scratch
      // is not freed.
      FormObject* o = AddFormObj(form, kObjBox, &box, &index, scratch.data);
      // Boxes 0, 4, 8 and so on up to 36 are the ten structures.
      bool structure = i % 4 == 0;
      LockFormObj(o);
      o->box->display.displayClass = structure ? kDisplayStructure : kDisplayText;
      o->box->display.textFormat = 1;
      o->box->structure.bondScale = 1;
      UnlockFormObj(o);
      if (structure) SetBoxData(o, 0, ReadSketchHandleFromTextForTest(kCaffeine), 0);
      else SetBoxData(o, 0, Text("Value " + std::to_string(i) + " with a few words that wrap"), 0);
    }
    FormObject scratch{};
    NewTableBlock(&scratch);
    RECT coords{150, 3800, 7300, 5600};
    int32_t index = -1;
    s.table = AddFormObj(form, kObjTable, &coords, &index, scratch.data);
    // Column 0 is already there in a new table block, and two more are appended. Together they
    // take 6900 of the table's 7150 units.
    SetColumnWidth(s.table, 0, 2300);
    AppendTableColumn(s.table, -1, 2300);
    AppendTableColumn(s.table, -1, 2300);
    LockFormObj(s.table);
    for (int32_t c = 0; c < 3; ++c) TableColumn(s.table->table, c)->display.displayClass = kDisplayText;
    UnlockFormObj(s.table);
    // The columns have to be complete before the geometry is worked out, and the row store is made
    // before rows are inserted into it.
    UpdateTableGeometry(s.table);
    NewTableRowStore(s.table, 0);
    for (int32_t row = 0; row < 50; ++row) {
      InsertTableRow(s.table, 0, row);
      for (int32_t c = 0; c < 3; ++c) {
        DataEntry entry{};
        entry.reserved = -1;
        // Each cell gets a handle of its own, since the entry passes it on to the table.
        entry.data = Text("row " + std::to_string(row) + " column " + std::to_string(c));
        SetTableCell(s.table, 0, row, c, &entry, nullptr);
      }
    }
    CountTableRowCells(s.table, 0);
    QELGlobalUnlock(s.form);
    return s;
  }();
  return scene;
}

void BM_DrawForm(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) DrawForm(s.form, nullptr, kModeUpdate, 1);
}
BENCHMARK(BM_DrawForm)->Unit(benchmark::kMillisecond);

void BM_ScrollTableOneRow(benchmark::State& state) {
  Scene& s = TheScene();
  // The direction is kept from one iteration to the next. It is 1 until the first visible row
  // reaches 40 and then 0 until row 0 is back, so a long run travels up and down the 50 rows.
  int32_t direction = 1;
  for (auto _ : state) {
    int32_t first = GetTableFirstRow(s.table, 0);
    if (first >= 40) direction = 0;
    if (first <= 0) direction = 1;
    ScrollTableOneRow(s.table, 0, direction);
    RECT rows{};
    GetTableRowsRect(s.table, &rows);
    // The rows are drawn within the timed loop, so the figure covers a scroll step together with
    // the repainting that follows it.
    DrawTableRows(s.table, 0, &rows);
  }
}
BENCHMARK(BM_ScrollTableOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
