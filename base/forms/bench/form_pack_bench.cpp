// Packing and unpacking a form of 500 objects (boxes, tables of three
// columns, lines and texts) in both renderings.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/fonts/font_list.h"
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"
#include "platform/platform.h"
#include "platform/voka_home.h"
#include "vokalib/ds/ds_session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The setup runs once, on the first call, and has to come before forms and texts are made because
// it starts the data library and builds the font list. If no scratch directory can be made, /tmp
// itself serves as the home.
std::string Home() {
  static std::string home = [] {
    char pattern[] = "/tmp/voka-forms-bench-XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    setenv("VOKA_HOME", made.c_str(), 1);
    VokaHomeReset();
    DSInit(10, nullptr);
    QELBuildFontList();
    return made;
  }();
  return home;
}

// The form is passed by address because growing it may give it another handle. For the same reason
// callers finish with the returned object before they add the next one.
FormObject* Add(QELGlobalHandle* form, int32_t kind, RECT r, QELGlobalHandle data) {
  *form = GrowForm(*form, 1);
  auto* f = static_cast<FormRecord*>(QELGlobalLock(*form));
  int32_t index = -1;
  FormObject* o = AddFormObj(f, kind, &r, &index, data);
  QELGlobalUnlock(*form);
  return o;
}

QELGlobalHandle FiveHundredObjects() {
  QELGlobalHandle form = NewEmptyForm(500);
  for (int32_t i = 0; i < 500; ++i) {
    int32_t x = (i % 10) * 1000;
    int32_t y = (i / 10) * 600;
    // Ten objects stand in a row, 1000 units apart across and 600 down. Object 23 gets {3000,
    // 1200, 3900, 1700}, and as 23 % 4 is 3 it is a text.
    RECT r = {x, y, x + 900, y + 500};
    FormObject scratch{};
    // The remainder gives 125 objects of each of the four kinds, mixed evenly through the form.
    switch (i % 4) {
      case 0: {
        scratch.kind = kObjBox;
        InitNewBox(&scratch);
        FormObject* b = Add(&form, kObjBox, r, scratch.data);
        if (LockFormObj(b)) {
          std::snprintf(b->box->name, sizeof b->box->name, "b%d", i);
          RECT lr = {0, 0, 900, 200};
          b->box->label = QELEditTextFromStr("Label", &lr, 0, 0);
          UnlockFormObj(b);
        }
        break;
      }
      case 1: {
        scratch.kind = kObjTable;
        NewTableBlock(&scratch);
        FormObject* t = Add(&form, kObjTable, r, scratch.data);
        while (GetTableColumnCount(t) < 3) AppendTableColumn(t, -1, 300);
        break;
      }
      case 2:
        Add(&form, kObjLine, r, 0);
        break;
      default: {
        // The text maker gets its own copy of the rectangle, so the one passed to Add is the same
        // whichever argument is evaluated first.
        RECT tr = r;
        Add(&form, kObjText, r, QELEditTextFromStr("A text object", &tr, 0, 0));
        break;
      }
    }
  }
  return form;
}

// The same form is kept in three shapes: live for packing, as bytes for unpacking and as a file
// for reading.
struct Sample {
  QELGlobalHandle form = 0;
  std::vector<uint8_t> bytes;
  std::string file;
  Sample() {
    // Home must be called before the objects are made, since their texts need the font list.
    std::string home = Home();
    form = FiveHundredObjects();
    int32_t n = 0;
    uint8_t* p = PackFormToBuffer(form, &n);
    // The bytes are copied into the vector, so the packed buffer can be freed right away. If
    // packing fails the vector stays empty.
    if (p) bytes.assign(p, p + n);
    qelfree(p);
    file = home + "/bench.frm";
    WriteFormFile(form, file.c_str());
  }
};

// The sample is made by whichever benchmark runs first, so each of them can also be run alone.
Sample& TheSample() {
  static Sample sample;
  return sample;
}

void BM_PackBinary(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) {
    int32_t n = 0;
    uint8_t* p = PackFormToBuffer(s.form, &n);
    benchmark::DoNotOptimize(p);
    // Each pass gets a new buffer, so allocating and freeing it belongs to the measured time.
    qelfree(p);
  }
  state.counters["bytes"] = static_cast<double>(s.bytes.size());
}
BENCHMARK(BM_PackBinary)->Unit(benchmark::kMillisecond);

void BM_UnpackBinary(benchmark::State& state) {
  Sample& s = TheSample();
  // The unpacked form is freed in the same pass, or memory would grow with the number of
  // iterations. The time therefore includes the freeing.
  for (auto _ : state) FreeForm(UnpackFormFromBuffer(s.bytes.data(), static_cast<int32_t>(s.bytes.size())));
}
BENCHMARK(BM_UnpackBinary)->Unit(benchmark::kMillisecond);

void BM_WriteFormFile(benchmark::State& state) {
  Sample& s = TheSample();
  // Each pass writes to the same path, so the file that BM_ReadFormFile uses holds the same form
  // afterwards.
  for (auto _ : state) benchmark::DoNotOptimize(WriteFormFile(s.form, s.file.c_str()));
}
BENCHMARK(BM_WriteFormFile)->Unit(benchmark::kMillisecond);

void BM_ReadFormFile(benchmark::State& state) {
  Sample& s = TheSample();
  for (auto _ : state) FreeForm(ReadFormFile(s.file.c_str()));
}
BENCHMARK(BM_ReadFormFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
