// Writing a saved query as its tagged binary stream: per element a code
// byte, a 16-bit length (2 + payload) and the payload, in the order of the
// element table. A value the stream keeps as a word but that does not fit
// one fails the pack rather than being written wrapped.
#include "base/query/query_record.h"
#include "base/query/query_stream.h"

#include "core/memory/small_alloc.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>
#include <vector>

namespace {

// Turns a QueryRecord into one run of bytes. PackQueryRecord loads the element table, then walks
// the record once for its own elements and once per item, handing each code to the record, box or
// table writer; these add bytes through one shared Writer. The Writer keeps a single element open,
// and opening the next one fills in the length of the last, so the end element must be opened and
// closed before the bytes are copied out. The first error is kept in the Writer and ends the walk;
// the caller then gets null, not a partial stream.
constexpr int32_t kErrMemory = 5141;
constexpr int32_t kErrColumn31 = 5870;
constexpr int32_t kErrRange = 5871;
constexpr size_t kStringMax = 32767;

// lengthAt is the index of the open element's length word and has meaning only while open is true.
// An index is kept, not a pointer, because out may move its storage as it grows.
struct Writer {
  std::vector<uint8_t> out;
  size_t lengthAt = 0;
  bool open = false;
  int32_t error = 0;

  // The first code wins, so a later failure cannot replace the reason the pack began to fail.
  void Fail(int32_t code) {
    if (!error) error = code;
  }
  // Fills in the two bytes that Open left as zeros, low byte first. A payload of 3 bytes gives
  // length 5, stored as 05 00; a payload can have at most 65533 bytes. Closing with nothing open
  // succeeds, which lets the very first Open pass through here.
  bool Close() {
    if (!open) return true;
    size_t length = out.size() - lengthAt;  // the length word itself included
    if (length > 0xFFFF) {
      Fail(kErrRange);
      return false;
    }
    out[lengthAt] = static_cast<uint8_t>(length & 0xFF);
    out[lengthAt + 1] = static_cast<uint8_t>(length >> 8);
    open = false;
    return true;
  }
  // Can fail on account of the previous element, whose length is checked only now. Several writers
  // ignore the result; the error stays in w.error, which PackQueryRecord tests after each element.
  bool Open(int32_t code) {
    if (!Close()) return false;
    out.push_back(static_cast<uint8_t>(code));
    lengthAt = out.size();
    out.push_back(0);
    out.push_back(0);
    open = true;
    return true;
  }
  void Byte(int32_t v) { out.push_back(static_cast<uint8_t>(v)); }
  // Takes signed 16-bit values and stores them low byte first: -1 becomes FF FF, while 40000 fails
  // with kErrRange and adds no bytes.
  bool Word(int32_t v) {
    if (v < -32768 || v > 32767) {
      Fail(kErrRange);
      return false;
    }
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    return true;
  }
  void Long(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  bool Rect(const RECT& r) { return Word(r.left) && Word(r.top) && Word(r.right) && Word(r.bottom); }
  // One count byte, then the characters without a NUL, hence the limit of 255. A path held in
  // kQueryPathMax (256) characters, NUL included, fits whole.
  void String(const char* text) {
    size_t n = std::min<size_t>(std::strlen(text), 255);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), text, text + n);
  }
  void Bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
  }
};

// The packed bytes of a sketch handle; false when it cannot be packed.
bool PackStructure(Writer* w, QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) {
    w->Fail(kErrMemory);
    return false;
  }
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(sketch, &length);
  UnlockSketch(sketch);
  if (!bytes) {
    w->Fail(kErrMemory);
    return false;
  }
  w->Long(length);
  w->Bytes(bytes, static_cast<size_t>(length));
  qelfree(bytes);
  return true;
}

bool WriteRecordElement(Writer* w, const QueryRecord* r, int32_t code) {
  switch (code) {
    case 1:
      w->Open(1);
      w->Byte(kQueryStreamVersion);
      return true;
    case 2:
      return w->Open(2) && w->Word(r->count);
    case 3:
      return w->Open(3) && w->Word(r->searchType);
    case 4: {
      char path[256] = "";
      if (r->field >= 0) DSGetPathName(path, sizeof path, r->field);
      w->Open(4);
      w->String(path);
      return true;
    }
    // A missing text is written as a count of 0. The count has 32 bits, but the element's length
    // word still limits the text to 65529 bytes (65535 less 2 for the length word and 4 for the
    // count); a longer one fails when the next element is opened.
    case 5: {
      w->Open(5);
      const char* text = r->text ? static_cast<const char*>(QELGlobalLock(r->text)) : nullptr;
      int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
      w->Long(n);
      if (n) w->Bytes(text, static_cast<size_t>(n));
      if (r->text) QELGlobalUnlock(r->text);
      return true;
    }
    case 6:
      w->Open(6);
      for (int32_t i = 0; i < r->count; ++i) {
        if (!w->Word(r->items[i].kind)) return false;
      }
      return true;
    default:
      return true;
  }
}

bool WriteBoxElement(Writer* w, const BoxQueryItem* b, int32_t code) {
  switch (code) {
    case 7:
      w->Open(7);
      w->Byte(kQueryItemBox);
      return true;
    case 9:
      return w->Open(9) && w->Rect(b->rect);
    case 10:
      return w->Open(10) && w->Word(b->value);
    case 11:
      return w->Open(11) && w->Word(b->stringIndex);
    case 12:
      w->Open(12);
      w->String(b->path);
      return true;
    case 13:
      return w->Open(13) && w->Word(b->fieldType);
    case 14:
      return w->Open(14) && w->Word(b->displayClass);
    case 15:
      // Without data the element is left out altogether. With data but a display class other than
      // 1, 3 or 5, it is written with no payload.
      if (!b->data) return true;
      if (!w->Open(15)) return false;
      if (b->displayClass == 3) return PackStructure(w, b->data);
      if (b->displayClass == 1 || b->displayClass == 5) {
        const char* text = static_cast<const char*>(QELGlobalLock(b->data));
        int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
        w->Long(n);
        if (n) w->Bytes(text, static_cast<size_t>(n));
        QELGlobalUnlock(b->data);
      }
      return true;
    default:
      return true;
  }
}

bool WriteTableElement(Writer* w, const TableQueryItem* t, int32_t code) {
  switch (code) {
    case 8:
      w->Open(8);
      w->Byte(kQueryItemTable);
      return true;
    case 16:
      return w->Open(16) && w->Word(t->columnCount);
    case 17:
      return w->Open(17) && w->Word(t->rowCount);
    case 18:
      return w->Open(18) && w->Word(t->layoutKind);
    case 19:
      w->Open(19);
      for (int32_t c = 0; c < t->columnCount; ++c) {
        w->String(t->columns[c].path);
        if (!w->Word(t->columns[c].fieldType) || !w->Word(t->columns[c].displayClass)) return false;
      }
      return true;
    case 20:
      return w->Open(20) && w->Word(t->firstVisibleRow);
    case 21:
      return w->Open(21) && w->Word(t->headerRowCount);
    case 22:
      return w->Open(22) && w->Word(t->rowCapacity);
    case 23:
      return w->Open(23) && w->Word(t->currentRow);
    case 24:
      return w->Open(24) && w->Word(t->currentColumn);
    case 25:
      return w->Open(25) && w->Rect(t->rect);
    case 26: {
      w->Open(26);
      int32_t size = 0;
      void* bytes = t->stringTable ? QELPackSTableToBuf(t->stringTable, &size) : nullptr;
      // A null result does not say why packing failed, so the strings are measured to choose
      // between kErrRange and kErrMemory: one of 32766 bytes counts as too long, one of 32765 does
      // not.
      if (t->stringTable && !bytes) {
        // The table's own form keeps each string below 32767 bytes.
        bool tooLong = false;
        std::vector<char> text(kStringMax + 2);
        for (int32_t slot = 1; slot <= QELGetSTableSlots(t->stringTable) && !tooLong; ++slot) {
          QELGetSTableString(t->stringTable, slot, text.data(), kStringMax + 1);
          tooLong = std::strlen(text.data()) > kStringMax - 2;
        }
        w->Fail(tooLong ? kErrRange : kErrMemory);
        return false;
      }
      w->Long(size);
      if (size > 0) w->Bytes(bytes, static_cast<size_t>(size));
      if (bytes) qelfree(bytes);
      return true;
    }
    case 27:
      w->Open(27);
      return true;
    case 28:
      w->Open(28);
      for (int32_t r = 0; r < t->rowCount; ++r) {
        const QueryRow& row = t->rows[r];
        if (!w->Word(row.height)) return false;
        for (int32_t c = 0; c < t->columnCount; ++c) {
          const QueryCell& cell = row.cells[c];
          if (!w->Rect(cell.rect) || !w->Word(cell.value) || !w->Word(cell.stringIndex)) return false;
        }
      }
      return true;
    case 30:
      if (t->rowCount > 0 && !t->rows) {
        w->Fail(kErrMemory);
        return false;
      }
      w->Open(30);
      for (int32_t c = 0; c < t->columnCount; ++c) {
        // Only structure columns belong in this list; element 28 already carries the string index
        // of each cell. An entry is column, row, sketch length and sketch bytes, so a sketch in
        // column 2 of row 0 starts with the words 2 and 0.
        if (t->columns[c].displayClass != 3) continue;
        for (int32_t r = 0; r < t->rowCount; ++r) {
          if (!t->rows[r].cells[c].structure) continue;
          // The list ends at the column word 31, so such a cell cannot be
          // told from the end: the save is refused instead of losing it.
          if (c == kQueryCellListEnd) {
            w->Fail(kErrColumn31);
            return false;
          }
          if (!w->Word(c) || !w->Word(r)) return false;
          if (!PackStructure(w, t->rows[r].cells[c].structure)) return false;
        }
      }
      w->Word(kQueryCellListEnd);
      return true;
    default:
      return true;
  }
}

}  // namespace

uint8_t* PackQueryRecord(const QueryRecord* record, int32_t* length, int32_t* error) {
  if (error) *error = 0;
  if (length) *length = 0;
  std::vector<std::pair<int32_t, int32_t>> table = LoadQueryCodeTable();
  if (!record || table.empty()) {
    if (error) *error = kErrMemory;
    return nullptr;
  }
  Writer w;
  bool ok = true;
  // Pass -1 writes the elements the table lists under kind -1, the record's own; later passes take
  // those of the item's kind. An item whose box or table pointer is null adds nothing here, though
  // element 6 still lists its kind.
  for (int32_t i = -1; ok && i < record->count; ++i) {
    int32_t kind = i < 0 ? -1 : record->items[i].kind;
    for (const auto& [code, codeKind] : table) {
      if (codeKind != kind || code == 29 || code == 31 || code == kQueryEndCode) continue;
      if (i < 0) {
        ok = WriteRecordElement(&w, record, code);
      } else if (kind == kQueryItemBox && record->items[i].box) {
        ok = WriteBoxElement(&w, record->items[i].box, code);
      } else if (kind == kQueryItemTable && record->items[i].table) {
        ok = WriteTableElement(&w, record->items[i].table, code);
      }
      if (!ok || w.error) {
        ok = false;
        break;
      }
    }
  }
  // Open closes the last real element, and Close then gives the end element its own length of 2,
  // which would otherwise stay zero.
  if (ok) ok = w.Open(kQueryEndCode) && w.Close();
  if (!ok) {
    if (error) *error = w.error ? w.error : kErrRange;
    return nullptr;
  }
  uint8_t* buffer = static_cast<uint8_t*>(qelmalloc(static_cast<int32_t>(w.out.size()) + 1));
  if (!buffer) {
    if (error) *error = kErrMemory;
    return nullptr;
  }
  std::memcpy(buffer, w.out.data(), w.out.size());
  if (length) *length = static_cast<int32_t>(w.out.size());
  return buffer;
}
