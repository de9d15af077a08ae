// Loading the form pack tables from the program's resources, and the token
// table of object kinds.
#include "base/forms/form_pack_tables.h"

#include "core/files/resource_data.h"
#include "platform/byte_order.h"
#include "sketch/file/pack_primitives.h"

#include <cstring>

namespace {

// Holds the code and symbol tables locked in g_tables and answers row lookups from them. The first
// LockFormPackTables counts the rows and indexes them by code, nested calls raise lockCount, and
// the last UnlockFormPackTables releases both tables. The row functions read the locked bytes in
// place, so they find rows only between those calls. FormKindSymbols needs no lock, as its table
// is built in memory on first use.
constexpr int32_t kCodeRowBytes = 4;

struct Tables {
  int32_t lockCount = 0;
  HGLOBAL codeRes = 0;
  HGLOBAL symbolRes = 0;
  const uint8_t* codes = nullptr;
  const uint8_t* symbols = nullptr;
  int32_t rows = 0;
  int32_t rowOfCode[256];
};

Tables g_tables;

void ReleaseAll() {
  QELFreeLockedUserData(&g_tables.codeRes);
  QELFreeLockedUserData(&g_tables.symbolRes);
  g_tables.codes = g_tables.symbols = nullptr;
  g_tables.rows = 0;
  g_tables.lockCount = 0;
}

// Rows of the token tables: a 16-bit code and a zero-filled 20-byte name.
template <int N>
struct TokenTable {
  uint8_t bytes[(N + 1) * kPackSymbolRow] = {};
  TokenTable(const int32_t (&codes)[N], const char* const (&names)[N]) {
    for (int i = 0; i <= N; ++i) {
      uint8_t* row = bytes + i * kPackSymbolRow;
      voka::PutLE16(row, static_cast<uint16_t>(i < N ? codes[i] : kPackNoSymbol));
      // The name is copied without its NUL; the zeroed array supplies the padding. The extra row N
      // keeps an empty name and ends the table.
      if (i < N) std::memcpy(row + 2, names[i], std::strlen(names[i]));
    }
  }
};

const int32_t kKindCodes[6] = {1, 3, 2, 4, 5, 7};
const char* const kKindNames[6] = {"box", "table", "group", "line", "text", "meta"};

}  // namespace

int LockFormPackTables(int withSymbols) {
  Tables& t = g_tables;
  if (t.lockCount == 0) {
    t.codes = QELLoadLockedUserData(kFormPackCodeTable, &t.codeRes);
    if (!t.codes) return 0;
    t.rows = 0;
    for (int32_t c = 0; c < 256; ++c) t.rowOfCode[c] = -1;
    // A negative code ends the table, so the resource must carry one.
    while (voka::GetLE16s(t.codes + t.rows * kCodeRowBytes) >= 0) {
      int32_t code = voka::GetLE16s(t.codes + t.rows * kCodeRowBytes);
      // The first row of a repeated code wins. Codes from 256 up are counted as rows but cannot be
      // found by code.
      if (code < 256 && t.rowOfCode[code] < 0) t.rowOfCode[code] = t.rows;
      ++t.rows;
    }
  }
  if (withSymbols && !t.symbols) {
    t.symbols = QELLoadLockedUserData(kFormPackSymbolTable, &t.symbolRes);
    if (!t.symbols) {
      // Only a first lock undoes the code table here; with locks outstanding, their holders still
      // read it.
      if (t.lockCount == 0) ReleaseAll();
      return 0;
    }
  }
  ++t.lockCount;
  return 1;
}

void UnlockFormPackTables() {
  if (g_tables.lockCount <= 0) return;
  if (--g_tables.lockCount == 0) ReleaseAll();
}

int32_t FormPackRowCount() { return g_tables.rows; }

int32_t FormPackRowCode(int32_t row) {
  if (row < 0 || row >= g_tables.rows) return -1;
  return voka::GetLE16s(g_tables.codes + row * kCodeRowBytes);
}

int32_t FormPackRowFilter(int32_t row) {
  if (row < 0 || row >= g_tables.rows) return -2;
  return voka::GetLE16s(g_tables.codes + row * kCodeRowBytes + 2);
}

int32_t FindFormPackRow(int32_t code) {
  // Without a loaded table rowOfCode holds zeros or old rows, hence the test of codes first.
  if (!g_tables.codes || code < 0 || code > 255) return -1;
  return g_tables.rowOfCode[code];
}

const uint8_t* FormPackSymbols() { return g_tables.symbols; }

const uint8_t* FormKindSymbols() {
  static const TokenTable<6> table(kKindCodes, kKindNames);
  return table.bytes;
}
