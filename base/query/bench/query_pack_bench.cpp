// Packing and unpacking a saved query with a box item and a table item of
// 25 rows (two columns, text cells).
#include "base/query/query_record.h"

#include "core/memory/small_alloc.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Times the packing and unpacking of one query record. TableRecord builds the input outside the
// timed loops: a box item with search text and a two-column table whose cells refer to strings in
// a shared string table. One benchmark packs the same record over and over; the other packs it
// once and then unpacks those bytes repeatedly. Each pass frees what it made, so allocation and
// release count in both times.
QueryRecord* TableRecord(int32_t rows) {
  QueryRecord* record = NewQueryRecord(2, 3, -1);
  record->items[0].kind = kQueryItemBox;
  record->items[0].box = NewBoxQueryItem();
  std::strcpy(record->items[0].box->path, "SMILES");
  record->items[0].box->displayClass = 1;
  // Seven characters and the terminating zero fill the 8 bytes.
  record->items[0].box->data = qelGlobalAlloc(8);
  std::strcpy(static_cast<char*>(QELGlobalLock(record->items[0].box->data)), "like C*");
  QELGlobalUnlock(record->items[0].box->data);
  record->items[1].kind = kQueryItemTable;
  TableQueryItem* table = record->items[1].table = NewTableQueryItem(2);
  std::strcpy(table->columns[0].path, "DATA>NAME");
  std::strcpy(table->columns[1].path, "DATA>MP");
  table->columns[0].displayClass = table->columns[1].displayClass = 1;
  table->stringTable = QELCreateSTable(rows * 2);
  AllocTableQueryRows(table, rows);
  for (int32_t r = 0; r < rows; ++r) {
    table->rows[r].height = 240;
    for (int32_t c = 0; c < 2; ++c) {
      // Rows stack without gaps: row 3 runs from 720 to 960, matching the height of 240.
      table->rows[r].cells[c].rect = RECT{0, r * 240, 1440, r * 240 + 240};
      std::string text = (c == 0 ? "name " : "> ") + std::to_string(r);
      table->rows[r].cells[c].stringIndex = QELAddSTableString(&table->stringTable, text.c_str());
    }
  }
  return record;
}

void BM_PackQuery(benchmark::State& state) {
  QueryRecord* record = TableRecord(25);
  for (auto _ : state) {
    int32_t length = 0;
    uint8_t* bytes = PackQueryRecord(record, &length);
    benchmark::DoNotOptimize(bytes);
    qelfree(bytes);
  }
  FreeQueryRecord(record);
}
BENCHMARK(BM_PackQuery);

void BM_UnpackQuery(benchmark::State& state) {
  QueryRecord* record = TableRecord(25);
  int32_t length = 0;
  uint8_t* bytes = PackQueryRecord(record, &length);
  // The loop needs only the packed bytes, so the record can go before timing starts.
  FreeQueryRecord(record);
  for (auto _ : state) {
    QueryRecord* read = UnpackQueryRecord(bytes, length, 0);
    benchmark::DoNotOptimize(read);
    FreeQueryRecord(read);
  }
  qelfree(bytes);
}
BENCHMARK(BM_UnpackQuery);

}  // namespace
