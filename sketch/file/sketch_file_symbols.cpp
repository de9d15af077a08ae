// Value symbol tables built once in the stored row layout.
#include "sketch/file/sketch_file_symbols.h"

#include "platform/byte_order.h"
#include "sketch/file/pack_primitives.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {
using Rows = std::initializer_list<std::pair<int16_t, const char*>>;

// Lays the pairs out back to back, each in kPackSymbolRow bytes: the value little-endian in the
// first two, the text from byte 2. Rows keep the order of the list.
std::vector<uint8_t> Build(Rows rows) {
  // One row more than the list holds, all zero. The copy below fills at most 19 bytes from byte 2,
  // so byte 21 of a 22-byte row stays zero and ends even the longest text.
  std::vector<uint8_t> t((rows.size() + 1) * kPackSymbolRow, 0);
  size_t k = 0;
  for (const auto& r : rows) {
    uint8_t* row = t.data() + k * kPackSymbolRow;
    voka::PutLE16(row, static_cast<uint16_t>(r.first));
    std::strncpy(reinterpret_cast<char*>(row + 2), r.second, 19);
    ++k;
  }
  // Here k equals the number of pairs, so this fills the extra row; for the four pen styles it
  // starts at byte 88.
  voka::PutLE16(t.data() + k * kPackSymbolRow, 32000);
  return t;
}
}  // namespace

const uint8_t* PenStyleSymbols() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // and callers must not free it.
  static const std::vector<uint8_t> t = Build({{0, "solid"}, {1, "dash"}, {2, "dot"}, {3, "dash_dot"}});
  return t.data();
}
const uint8_t* UnitSymbols() {
  static const std::vector<uint8_t> t = Build({{0, "pt"}, {1, "cm"}, {2, "inches"}});
  return t.data();
}
const uint8_t* BondTypeSymbols() {
  static const std::vector<uint8_t> t =
      Build({{1, "single"}, {2, "double"}, {3, "triple"}, {4, "aromatic"}, {5, "sgl/dbl"},
             {6, "sgl/any"}, {7, "dbl/any"}, {8, "any"}});
  return t.data();
}
const uint8_t* BondStereoSymbols() {
  // The codes have gaps, so a row's position is not its value: "dbleither" is row 1 but value 3.
  static const std::vector<uint8_t> t =
      Build({{1, "up"}, {3, "dbleither"}, {4, "either"}, {6, "down"}});
  return t.data();
}
const uint8_t* BondTopologySymbols() {
  static const std::vector<uint8_t> t = Build({{1, "arom"}, {2, "ring"}});
  return t.data();
}
const uint8_t* BondQueryTopologySymbols() {
  static const std::vector<uint8_t> t = Build({{1, "ring"}, {2, "chain"}});
  return t.data();
}
const uint8_t* ReactingCenterSymbols() {
  static const std::vector<uint8_t> t =
      Build({{1, "center"}, {4, "make/break"}, {8, "change"}, {12, "make/break&change"},
             {15, "notcenter"}, {2, "nochange"}});
  return t.data();
}
