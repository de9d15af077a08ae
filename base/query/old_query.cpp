// Queries stored by earlier versions: the in-memory records written out
// raw, without codes or lengths. They are read front to back within the
// object's bytes (an object that ends early stays as it is) and stored
// again in the tagged stream.
#include "base/query/query_save.h"
#include "base/query/query_stream.h"

#include "core/memory/small_alloc.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"

#include <cstring>

namespace {

// Reads a raw memory image of a query into a QueryRecord and, for a stored object, replaces it
// with the packed form. ReadOldQuery takes optional text, a short header and an array of item
// kinds, then the item bodies in array order. One ByteReader passes through all the readers, so
// each must consume exactly its own bytes for the next to start in the right place. Items are
// attached to the record before they are filled, so on a failure FreeQueryRecord releases what was
// read so far.
constexpr size_t kOldBoxSize = 292;
constexpr size_t kOldHeaderSize = 312;
constexpr size_t kOldColumnSize = 260;

// Low byte first, with sign: FF FF gives -1, so counts read this way can be negative and need
// checking.
int32_t WordAt(const uint8_t* p, size_t at) { return static_cast<int16_t>(p[at] | (p[at + 1] << 8)); }
int32_t LongAt(const uint8_t* p, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
                              (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24));
}
void RectAt(const uint8_t* p, size_t at, RECT* r) {
  r->left = LongAt(p, at);
  r->top = LongAt(p, at + 4);
  r->right = LongAt(p, at + 8);
  r->bottom = LongAt(p, at + 12);
}
void PathAt(const uint8_t* p, size_t at, char* out) {
  std::memcpy(out, p + at, kQueryPathMax);
  out[kQueryPathMax - 1] = 0;
}

// Gives 0 both for an absent structure and for one that can't be unpacked; in the second case its
// bytes are already passed, so reading can go on. Callers look at in->failed to tell a short input
// apart.
QELGlobalHandle OldStructure(ByteReader* in, int32_t fieldType) {
  int32_t n = in->Word();
  if (n <= 0) return 0;
  const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
  if (!bytes) return 0;
  Sketch* sketch = UnpackSketchFromBuffer(bytes, n);
  if (!sketch) return 0;
  char name[16] = "";
  DSMakeQueryName(fieldType, sketch, name);
  return UnlockSketch(sketch);
}

bool ReadOldBox(ByteReader* in, BoxQueryItem* b) {
  const uint8_t* p = in->Skip(kOldBoxSize);
  if (!p) return false;
  RectAt(p, 0, &b->rect);
  b->value = WordAt(p, 16);
  b->stringIndex = WordAt(p, 18);
  PathAt(p, 28, b->path);
  b->fieldType = WordAt(p, 286);
  b->displayClass = WordAt(p, 288);
  // Any word but 1 means the box carries no data, which is a valid end of the item.
  if (in->Word() != 1) return !in->failed;
  if (b->displayClass == 3) {
    b->data = OldStructure(in, b->fieldType);
  } else if (b->displayClass == 1 || b->displayClass == 5) {
    int32_t n = in->Word();
    if (n > 0) {
      const uint8_t* text = in->Skip(static_cast<size_t>(n));
      if (!text) return false;
      b->data = qelGlobalAlloc(n);
      if (!b->data) return false;
      char* out = static_cast<char*>(QELGlobalLock(b->data));
      std::memcpy(out, text, static_cast<size_t>(n));
      out[n] = 0;
      QELGlobalUnlock(b->data);
    }
  }
  return !in->failed;
}

// The table is stored in *out before its contents are read, so the caller's record owns it even
// when a later step returns false.
bool ReadOldTable(ByteReader* in, TableQueryItem** out) {
  int32_t columns = in->Word();
  if (in->failed || columns < 0) return false;
  const uint8_t* h = in->Skip(kOldHeaderSize + kOldColumnSize * static_cast<size_t>(columns));
  if (!h) return false;
  TableQueryItem* t = NewTableQueryItem(columns);
  if (!t) return false;
  *out = t;
  t->firstVisibleRow = WordAt(h, 0);
  t->headerRowCount = WordAt(h, 2);
  t->rowCapacity = WordAt(h, 4);
  t->currentRow = WordAt(h, 6);
  t->currentColumn = WordAt(h, 8);
  RectAt(h, 12, &t->rect);
  int32_t rows = WordAt(h, 46);
  t->layoutKind = WordAt(h, 48);
  for (int32_t c = 0; c < columns; ++c) {
    // Column records start at byte 50: column 1 has its path at 310, its field type at 566 and its
    // display class at 568.
    size_t at = 50 + kOldColumnSize * static_cast<size_t>(c);
    PathAt(h, at, t->columns[c].path);
    t->columns[c].fieldType = WordAt(h, at + 256);
    t->columns[c].displayClass = WordAt(h, at + 258);
  }
  int32_t n = in->Word();
  if (in->failed) return false;
  if (n > 0) {
    const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
    if (!bytes) return false;
    QELGlobalHandle block = qelGlobalAlloc(n);
    if (!block) return false;
    std::memcpy(QELGlobalLock(block), bytes, static_cast<size_t>(n));
    QELGlobalUnlock(block);
    t->stringTable = QELConvertSTable(block);
  }
  if (!t->stringTable) t->stringTable = QELCreateSTable(1);
  if (!t->stringTable || rows < 0) return false;
  size_t rowSize = 36 + 28 * static_cast<size_t>(columns);
  // Checked before allocating: with two columns a row takes 36 + 56 = 92 bytes, so 500 bytes left
  // allow at most 5 rows.
  if (in->Left() / rowSize < static_cast<size_t>(rows)) return false;
  if (!AllocTableQueryRows(t, rows)) return false;
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* p = in->Skip(rowSize);
    if (!p) return false;
    t->rows[r].height = WordAt(p, 4);
    // Each stored row has one cell more than there are columns; for two columns, 8 + 3 * 28 gives
    // the same 92 bytes.
    for (int32_t c = 0; c <= columns; ++c) {
      size_t at = 8 + 28 * static_cast<size_t>(c);
      QueryCell& cell = t->rows[r].cells[c];
      RectAt(p, at, &cell.rect);
      cell.value = WordAt(p, at + 16);
      cell.stringIndex = WordAt(p, at + 18);
    }
  }
  in->Word();
  // Structures follow as column, row and data until the end mark, which is tested before the range
  // check so that it is not taken for a column.
  for (;;) {
    int32_t c = in->Word();
    if (in->failed) return false;
    if (c == kQueryCellListEndOld) break;
    int32_t r = in->Word();
    if (in->failed || c < 0 || c >= columns || r < 0 || r >= rows) return false;
    QueryCell& cell = t->rows[r].cells[c];
    // A second structure for the same cell would overwrite the first handle and lose it, so the
    // object is rejected.
    if (cell.structure) return false;
    cell.structure = OldStructure(in, t->columns[c].fieldType);
    if (in->failed) return false;
  }
  return true;
}

}  // namespace

// Types without a case, such as 3 and 10, give -1; ReadOldQuery passes the result on through
// MapQueryType.
int32_t MapOldQueryType(int32_t oldType) {
  switch (oldType) {
    case 1: return 5;
    case 2: return 3;
    case 4: return 10;
    case 5: return 7;
    case 6: return 8;
    case 7: return 9;
    case 8: return 11;
    case 9: return 13;
    case 11: return 15;
    case 12: return 16;
    case 13: return 17;
    case 14: return 4;
    default: return -1;
  }
}

QueryRecord* ReadOldQuery(const uint8_t* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  ByteReader in{bytes, static_cast<size_t>(size)};
  QELGlobalHandle text = 0;
  if (in.Word() == 1) {
    int32_t n = in.Word();
    const uint8_t* p = n > 0 ? in.Skip(static_cast<size_t>(n)) : nullptr;
    if (p) {
      text = qelGlobalAlloc(n);
      if (text) {
        char* out = static_cast<char*>(QELGlobalLock(text));
        std::memcpy(out, p, static_cast<size_t>(n));
        out[n] = 0;
        QELGlobalUnlock(text);
      }
    }
  }
  int32_t count = in.Word();
  in.Word();
  int32_t oldType = in.Word();
  int32_t field = in.Word();
  in.Long();
  QueryRecord* record = nullptr;
  // The array has count + 1 entries of 8 bytes, so a count of 2 needs 24 bytes left. Testing this
  // first keeps a false count from sizing the record.
  if (!in.failed && count >= 0 && in.Left() / 8 >= static_cast<size_t>(count) + 1) {
    record = NewQueryRecord(count, MapQueryType(MapOldQueryType(oldType), 1), field);
  }
  if (!record) {
    // No record owns the text yet, so it is freed separately here.
    if (text) qelGlobalFree(text);
    return nullptr;
  }
  record->text = text;
  const uint8_t* array = in.Skip(static_cast<size_t>(count) * 8 + 8);
  bool ok = array != nullptr;
  for (int32_t i = 0; ok && i < count; ++i) {
    QueryItem& item = record->items[i];
    item.kind = WordAt(array, static_cast<size_t>(i) * 8);
    if (item.kind == kQueryItemBox) {
      item.box = NewBoxQueryItem();
      ok = item.box && ReadOldBox(&in, item.box);
    } else if (item.kind == kQueryItemTable) {
      ok = ReadOldTable(&in, &item.table);
    }
  }
  if (!ok || in.failed) {
    FreeQueryRecord(record);
    return nullptr;
  }
  return record;
}

int32_t ConvertOldQuery(int32_t object) {
  // Object 0 is a real object; only a negative number names none.
  if (object < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle data = DSGetObjHandle(object, &size);
  if (!data) return 0;
  if (size <= 0) size = QELGlobalSize(data);
  const uint8_t* bytes = static_cast<const uint8_t*>(QELGlobalLock(data));
  QueryRecord* record = bytes ? ReadOldQuery(bytes, size) : nullptr;
  QELGlobalUnlock(data);
  qelGlobalFree(data);
  if (!record) return 0;
  int32_t length = 0;
  uint8_t* packed = PackQueryRecord(record, &length);
  // The object is updated only after packing succeeded; 1 means that both steps worked.
  int32_t done = packed && DSUpdateObj(object, 0, packed, length, nullptr) ? 1 : 0;
  if (packed) qelfree(packed);
  FreeQueryRecord(record);
  return done;
}
