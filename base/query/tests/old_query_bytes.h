// Old-layout query objects built from the layout's offsets, for the
// conversion tests and the fuzz corpus.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oldquery {

using Bytes = std::vector<uint8_t>;

// Assembles byte vectors in the old query layout, low byte first. Word and Long append, while the
// Put helpers overwrite bytes that must already be there, which suits blocks first laid down as
// zeros and then filled at fixed offsets. Box and Table each produce an item's data, and Record
// sets the items behind the common header.
inline void Word(Bytes* b, int32_t v) {
  b->push_back(static_cast<uint8_t>(v & 0xFF));
  b->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void Long(Bytes* b, int32_t v) {
  // Shifted as unsigned, so negative values also give their four bytes: 420 becomes A4 01 00 00.
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}
inline void PutWord(Bytes* b, size_t at, int32_t v) {
  (*b)[at] = static_cast<uint8_t>(v & 0xFF);
  (*b)[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
inline void PutLong(Bytes* b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
// Writes no terminator; the zeros already in the block provide it.
inline void PutText(Bytes* b, size_t at, const std::string& text) { std::memcpy(b->data() + at, text.data(), text.size()); }

struct OldItem {
  int32_t kind;  // 1 box, 3 table
  Bytes data;
};

// The record part and the items' data.
inline Bytes Record(const std::string* text, int32_t oldType, int32_t field, const std::vector<OldItem>& items) {
  Bytes b;
  // A null text writes only a flag of 0, while an empty one writes flag 1 and length 0.
  if (text) {
    Word(&b, 1);
    Word(&b, static_cast<int32_t>(text->size()));
    b.insert(b.end(), text->begin(), text->end());
  } else {
    Word(&b, 0);
  }
  int32_t count = static_cast<int32_t>(items.size());
  Word(&b, count);
  Word(&b, count);
  Word(&b, oldType);
  Word(&b, field);
  Long(&b, 0);
  // Every item has an 8-byte entry here, and its data follows later in the same order. Without
  // text, two items put the first data at 2 + 12 + 16 + 8 = 38.
  for (const OldItem& item : items) {
    Word(&b, item.kind);
    Word(&b, 0);
    Long(&b, 0);
  }
  b.insert(b.end(), 8, 0);
  for (const OldItem& item : items) b.insert(b.end(), item.data.begin(), item.data.end());
  return b;
}

// A box item of a text field holding text (or none).
inline OldItem Box(const std::string& path, int32_t fieldType, const std::string* text) {
  // The fixed part is 292 bytes and the optional text follows it. The path starts at 28 and must
  // end before the field type at 286.
  Bytes b(292, 0);
  PutLong(&b, 0, 10);
  PutLong(&b, 4, 20);
  PutLong(&b, 8, 310);
  PutLong(&b, 12, 420);
  PutWord(&b, 16, 7);
  PutWord(&b, 18, 0);
  PutText(&b, 28, path);
  PutWord(&b, 286, fieldType);
  PutWord(&b, 288, 1);
  if (text) {
    Word(&b, 1);
    Word(&b, static_cast<int32_t>(text->size()));
    b.insert(b.end(), text->begin(), text->end());
  } else {
    Word(&b, 0);
  }
  return {1, b};
}

// A table item: columns (path, type, class), a packed string table, rows
// of (height, per column stringIndex) and structure cells (column, row,
// packed bytes).
struct OldCell {
  int32_t column;
  int32_t row;
  Bytes packed;
};
inline OldItem Table(const std::vector<std::string>& paths, const std::vector<int32_t>& types,
                     const std::vector<int32_t>& classes, const Bytes& strings, const std::vector<int32_t>& heights,
                     const std::vector<std::vector<int32_t>>& indexes, const std::vector<OldCell>& cells) {
  // Paths and heights set the counts, so types and classes need an entry per column, and indexes a
  // row per height with an entry per column.
  int32_t columns = static_cast<int32_t>(paths.size());
  int32_t rows = static_cast<int32_t>(heights.size());
  Bytes b;
  Word(&b, columns);
  size_t header = b.size();
  // Two columns make 312 + 520 = 832 bytes.
  b.insert(b.end(), 312 + 260 * static_cast<size_t>(columns), 0);
  PutWord(&b, header + 0, 0);
  PutWord(&b, header + 2, rows);
  PutWord(&b, header + 4, rows);
  PutWord(&b, header + 6, 0);
  PutWord(&b, header + 8, 1);
  PutLong(&b, header + 12, 5);
  PutLong(&b, header + 24, 99);
  PutWord(&b, header + 44, columns);
  PutWord(&b, header + 46, rows);
  PutWord(&b, header + 48, 0);
  for (int32_t c = 0; c < columns; ++c) {
    // Entries of 260 bytes hold the path, then type and class at 256 and 258; the second one
    // starts at header + 310.
    size_t at = header + 50 + 260 * static_cast<size_t>(c);
    PutText(&b, at, paths[static_cast<size_t>(c)]);
    PutWord(&b, at + 256, types[static_cast<size_t>(c)]);
    PutWord(&b, at + 258, classes[static_cast<size_t>(c)]);
  }
  Word(&b, static_cast<int32_t>(strings.size()));
  b.insert(b.end(), strings.begin(), strings.end());
  for (int32_t r = 0; r < rows; ++r) {
    size_t at = b.size();
    b.insert(b.end(), 36 + 28 * static_cast<size_t>(columns), 0);
    PutWord(&b, at + 4, heights[static_cast<size_t>(r)]);
    for (int32_t c = 0; c < columns; ++c) {
      // Column parts of 28 bytes start 8 bytes into the row. For the second column that is 36,
      // which puts its string index at 54.
      size_t part = at + 8 + 28 * static_cast<size_t>(c);
      PutLong(&b, part + 8, 100 * (c + 1));
      PutWord(&b, part + 18, indexes[static_cast<size_t>(r)][static_cast<size_t>(c)]);
    }
  }
  Word(&b, 0);
  for (const OldCell& cell : cells) {
    Word(&b, cell.column);
    Word(&b, cell.row);
    Word(&b, static_cast<int32_t>(cell.packed.size()));
    b.insert(b.end(), cell.packed.begin(), cell.packed.end());
  }
  // Ends the cell list, standing where the next column would be.
  Word(&b, -2);
  return {3, b};
}

}  // namespace oldquery
