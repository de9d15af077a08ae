// Reading a saved query stream. Stored queries are outside input: each
// element is read within its own length and the bytes left, and a damaged
// stream gives no record.
#include "base/query/query_record.h"
#include "base/query/query_stream.h"

#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "core/stables/string_table.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_query.h"
#include "base/forms/form_services.h"

#include <cstring>

namespace {

// Rebuilds a QueryRecord from a stream of elements, each a code byte, a length word and a payload.
// The main loop gives each payload its own reader and uses the code table to choose the record,
// box or table handler. The handlers share a Reading, which holds the record and the item being
// filled, so order matters: the item count comes first, then the item kinds, then each item's
// start followed by its details. A handler that returns false ends the reading, and the partly
// built record is freed.
constexpr int32_t kMsgVersion = 5772;
constexpr int32_t kMsgUnknown = 5773;

// State carried from one element to the next. The item index is -1 until the first start element
// and then names the item that detail elements fill; a report of 0 silences the message boxes.
struct Reading {
  QueryRecord* record = nullptr;
  int32_t item = -1;
  int report = 1;
};

// Returns 0 for a count of zero or less, for bytes that do not unpack and for a payload that is
// too short. Only the last sets the reader's failed flag, so callers test that flag to tell damage
// from an absent structure.
QELGlobalHandle ReadStructure(ByteReader* in, int32_t fieldType) {
  int32_t n = in->Long();
  if (n <= 0) return 0;
  const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
  if (!bytes) return 0;
  Sketch* sketch = UnpackSketchFromBuffer(bytes, n);
  if (!sketch) return 0;
  char name[16] = "";
  // Called to register the structure; the name it yields is not used here.
  DSMakeQueryName(fieldType, sketch, name);
  return UnlockSketch(sketch);
}

QELGlobalHandle TextHandle(const uint8_t* bytes, int32_t n) {
  QELGlobalHandle handle = qelGlobalAlloc(n);
  if (!handle) return 0;
  char* text = static_cast<char*>(QELGlobalLock(handle));
  std::memcpy(text, bytes, static_cast<size_t>(n));
  text[n] = 0;
  QELGlobalUnlock(handle);
  return handle;
}

// The length byte allows up to 255 characters. A longer text than the target holds is cut, yet the
// reader still moves past its full length, so the next value is read from the right place. Short
// input gives an empty string.
void ReadString(ByteReader* in, char* out, size_t size) {
  int32_t n = in->Byte();
  const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
  size_t keep = bytes ? std::min<size_t>(static_cast<size_t>(n), size - 1) : 0;
  if (keep) std::memcpy(out, bytes, keep);
  out[keep] = 0;
}

void ReadRect(ByteReader* in, RECT* r) {
  r->left = in->Word();
  r->top = in->Word();
  r->right = in->Word();
  r->bottom = in->Word();
}

// Gives the started item only if it has the asked kind and its data exists, so a box element that
// arrives while a table is being filled is refused.
QueryItem* CurrentItem(Reading* s, int32_t kind) {
  if (!s->record || s->item < 0 || s->item >= s->record->count) return nullptr;
  QueryItem* item = &s->record->items[s->item];
  if (item->kind != kind) return nullptr;
  if (kind == kQueryItemBox && !item->box) return nullptr;
  if (kind == kQueryItemTable && !item->table) return nullptr;
  return item;
}

bool ReadRecordElement(Reading* s, ByteReader* in, int32_t code) {
  // Only the version and the item count may come before the record exists; the other cases use it
  // unchecked.
  if (code != 1 && code != 2 && !s->record) return false;
  QueryRecord* r = s->record;
  switch (code) {
    case 1:
      if (in->Byte() != kQueryStreamVersion) {
        if (s->report) QELErrorWindow(CurrentFormWindow(), kMsgVersion, nullptr, nullptr);
        return false;
      }
      return !in->failed;
    case 2: {
      int32_t count = in->Word();
      // A second count is refused, since it would replace a record that is already being filled.
      if (in->failed || count < 0 || s->record) return false;
      s->record = NewQueryRecord(count, 0, -1);
      return s->record != nullptr;
    }
    case 3:
      r->searchType = in->Word();
      return !in->failed && r->searchType >= 0;
    case 4: {
      char path[256];
      ReadString(in, path, sizeof path);
      // An empty path means no field, kept as -1.
      r->field = path[0] ? DSFieldFromPathName(path) : -1;
      return !in->failed;
    }
    case 5: {
      int32_t n = in->Long();
      if (n <= 0) return !in->failed;
      const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
      if (!bytes) return false;
      // A repeated text element replaces the earlier text, which must be freed first.
      if (r->text) qelGlobalFree(r->text);
      r->text = TextHandle(bytes, n);
      return r->text != 0;
    }
    case 6:
      // One word per item, for the whole record at once. StartItem relies on these kinds to know
      // what to allocate.
      for (int32_t i = 0; i < r->count; ++i) r->items[i].kind = in->Word();
      return !in->failed;
    default:
      return false;
  }
}

bool StartItem(Reading* s, ByteReader* in) {
  in->Byte();
  // Refuses more start elements than the record has items.
  if (!s->record || s->item + 1 >= s->record->count) return false;
  QueryItem* item = &s->record->items[++s->item];
  // The kind stored earlier, not the start code, decides what is allocated.
  if (item->kind == kQueryItemBox) {
    item->box = NewBoxQueryItem();
    return item->box != nullptr;
  }
  if (item->kind == kQueryItemTable) {
    item->table = NewTableQueryItem(1);
    return item->table != nullptr;
  }
  return !in->failed;
}

bool ReadBoxElement(Reading* s, ByteReader* in, int32_t code) {
  if (code == 7) return StartItem(s, in);
  QueryItem* item = CurrentItem(s, kQueryItemBox);
  if (!item) return false;
  BoxQueryItem* b = item->box;
  switch (code) {
    case 9:
      ReadRect(in, &b->rect);
      break;
    case 10:
      b->value = in->Word();
      break;
    case 11:
      b->stringIndex = in->Word();
      break;
    case 12:
      ReadString(in, b->path, sizeof b->path);
      break;
    case 13:
      b->fieldType = in->Word();
      break;
    case 14:
      b->displayClass = in->Word();
      break;
    case 15: {
      // A second data element would lose the first handle, so it is refused. The display class and
      // field type must already have been read, because they decide how the payload is understood.
      if (b->data) return false;
      if (b->displayClass == 3) {
        b->data = ReadStructure(in, b->fieldType);
      } else if (b->displayClass == 1 || b->displayClass == 5) {
        int32_t n = in->Long();
        if (n > 0) {
          const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
          if (!bytes) return false;
          b->data = TextHandle(bytes, n);
          if (!b->data) return false;
        }
      }
      break;
    }
    default:
      return false;
  }
  return !in->failed;
}

bool ReadTableElement(Reading* s, ByteReader* in, int32_t code) {
  if (code == 8) return StartItem(s, in);
  QueryItem* item = CurrentItem(s, kQueryItemTable);
  if (!item) return false;
  TableQueryItem* t = item->table;
  switch (code) {
    case 16: {
      int32_t count = in->Word();
      // Columns cannot change once rows exist, because the cells of each row are walked by this
      // count.
      if (in->failed || count < 0 || t->rows) return false;
      delete[] t->columns;
      t->columns = count > 0 ? new (std::nothrow) QueryColumn[static_cast<size_t>(count)]{} : nullptr;
      t->columnCount = count;
      return count == 0 || t->columns != nullptr;
    }
    case 17: {
      int32_t rows = in->Word();
      // The row count is fixed once rows are allocated, for the same reason: later loops index the
      // rows by it.
      if (in->failed || rows < 0 || t->rows) return false;
      t->rowCount = rows;
      return true;
    }
    case 18:
      t->layoutKind = in->Word();
      break;
    case 19:
      // Has no count of its own; it relies on the one from element 16.
      for (int32_t c = 0; c < t->columnCount; ++c) {
        ReadString(in, t->columns[c].path, sizeof t->columns[c].path);
        t->columns[c].fieldType = in->Word();
        t->columns[c].displayClass = in->Word();
      }
      break;
    case 20:
      t->firstVisibleRow = in->Word();
      break;
    case 21:
      t->headerRowCount = in->Word();
      break;
    case 22:
      t->rowCapacity = in->Word();
      break;
    case 23:
      t->currentRow = in->Word();
      break;
    case 24:
      t->currentColumn = in->Word();
      break;
    case 25:
      ReadRect(in, &t->rect);
      break;
    case 26: {
      // Read by its own count, whatever its size: the writer writes tables
      // of any size.
      int32_t n = in->Long();
      if (in->failed || n < 0) return false;
      const uint8_t* bytes = in->Skip(static_cast<size_t>(n));
      if (!bytes && n > 0) return false;
      if (t->stringTable) QELFreeSTable(t->stringTable);
      t->stringTable = 0;
      // The second word of the block, low byte first: FE FF reads as -2. That value, or a block
      // shorter than 4 bytes, gives a newly created table instead of a converted one.
      int16_t second = n >= 4 ? static_cast<int16_t>(bytes[2] | (bytes[3] << 8)) : -2;
      if (second == -2) {
        t->stringTable = QELCreateSTable(1);
      } else {
        QELGlobalHandle block = qelGlobalAlloc(n);
        if (!block) return false;
        std::memcpy(QELGlobalLock(block), bytes, static_cast<size_t>(n));
        QELGlobalUnlock(block);
        t->stringTable = QELConvertSTable(block);
      }
      return t->stringTable != 0;
    }
    case 27: {
      // The rebuilt row store holds exactly the stored rows.
      int32_t rows = t->rowCount;
      return AllocTableQueryRows(t, rows) != 0;
    }
    case 28:
      // Needs the rows allocated by element 27, unless there are none.
      if (!t->rows && t->rowCount > 0) return false;
      // Each row takes a height word and six words per cell, so 3 rows of 2 columns need 3 x (2 +
      // 24) = 78 bytes. If the payload ends early the reads yield 0 and the final test fails the
      // element.
      for (int32_t r = 0; r < t->rowCount; ++r) {
        QueryRow& row = t->rows[r];
        row.height = in->Word();
        for (int32_t c = 0; c < t->columnCount; ++c) {
          ReadRect(in, &row.cells[c].rect);
          row.cells[c].value = in->Word();
          row.cells[c].stringIndex = in->Word();
        }
      }
      break;
    case 29:
      break;
    case 30:
      // Entries of column, row and structure follow one another until the end mark stands where a
      // column would.
      for (;;) {
        int32_t c = in->Word();
        if (in->failed) return false;
        if (c == kQueryCellListEnd) break;
        int32_t r = in->Word();
        if (in->failed || c < 0 || c >= t->columnCount || r < 0 || r >= t->rowCount || !t->rows) return false;
        QueryCell& cell = t->rows[r].cells[c];
        // A second structure for the same cell would lose the first one's handle.
        if (cell.structure) return false;
        cell.queryFit = 0;
        cell.structure = ReadStructure(in, t->columns[c].fieldType);
        if (in->failed) return false;
      }
      break;
    default:
      return false;
  }
  return !in->failed;
}

}  // namespace

// The caller owns the returned record. A stream may stop at the end code or simply run out between
// elements; null means damage, no record or no code table.
QueryRecord* UnpackQueryRecord(const void* bytes, int32_t length, int32_t report) {
  if (!bytes || length <= 0) return nullptr;
  std::vector<std::pair<int32_t, int32_t>> table = LoadQueryCodeTable();
  if (table.empty()) return nullptr;
  ByteReader stream{static_cast<const uint8_t*>(bytes), static_cast<size_t>(length)};
  Reading s;
  s.report = report;
  bool ok = true, ended = false;
  while (ok && !ended && stream.Left() > 0) {
    int32_t code = stream.Byte();
    // Word is signed, so the mask is needed for long elements: 40000 would otherwise come out
    // negative.
    int32_t lengthWord = stream.Word() & 0xFFFF;
    // The length counts its own two bytes but not the code: 6 means 4 bytes of payload, 2 means
    // none.
    if (stream.failed || lengthWord < 2 || static_cast<size_t>(lengthWord - 2) > stream.Left()) {
      ok = false;
      break;
    }
    size_t payloadSize = static_cast<size_t>(lengthWord - 2);
    ByteReader payload{stream.data + stream.at, payloadSize};
    // The stream moves past the payload before it is handled, so the next element is found however
    // much the handler reads.
    stream.at += payloadSize;
    int32_t kind = 0;
    bool known = false;
    for (const auto& [c, k] : table) {
      if (c == code) {
        kind = k;
        known = true;
        break;
      }
    }
    if (!known) continue;  // an element of a later version: skipped with its payload
    if (code < 1 || code > kQueryEndCode) {
      if (report) QELErrorWindow(CurrentFormWindow(), kMsgUnknown, nullptr, nullptr);
      ok = false;
    } else if (code == kQueryEndCode) {
      ended = true;
    } else if (kind == -1) {
      ok = ReadRecordElement(&s, &payload, code);
    } else if (kind == kQueryItemBox) {
      ok = ReadBoxElement(&s, &payload, code);
    } else if (kind == kQueryItemTable) {
      ok = ReadTableElement(&s, &payload, code);
    }
  }
  if (!ok || !s.record) {
    FreeQueryRecord(s.record);
    return nullptr;
  }
  return s.record;
}
