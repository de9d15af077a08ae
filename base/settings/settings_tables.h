// The settings store's RCDATA tables, loaded for the time of one use and
// checked before they are trusted: a symbol table must be whole (its rows
// and the end row), the divisions a list of numbers.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// A symbol table of the settings files: rows of a 16-bit id and a 20-byte
// symbol, the last row id -1 with an empty symbol.
class SettingsSymbolTable {
 public:
  // Loads RCDATA id; ok() only when it holds exactly rows rows, the last
  // one the end row.
  SettingsSymbolTable(int32_t id, int32_t rows);
  ~SettingsSymbolTable();
  SettingsSymbolTable(const SettingsSymbolTable&) = delete;
  SettingsSymbolTable& operator=(const SettingsSymbolTable&) = delete;

  bool ok() const { return rows_ != nullptr; }
  int32_t count() const { return count_; }
  // The table as the pack primitives take it.
  const uint8_t* data() const { return rows_; }
  int32_t IdAt(int32_t row) const;
  // The symbol of a row without its padding (empty for the end row).
  void SymbolAt(int32_t row, char out[21]) const;

 private:
  HGLOBAL resource_ = 0;
  const uint8_t* rows_ = nullptr;
  int32_t count_ = 0;
};

constexpr int32_t kProgramSymbolRows = 36;
constexpr int32_t kFormSymbolRows = 65;

// 1 when value is an entry of the ruler Divisions popup (RCDATA 9472,
// "1;2;4;5;8;10;16;32;"); 0 otherwise and when the table is missing.
int IsDivisionsChoice(int32_t value);

// The molecule font steps (RCDATA 5505) and their count (RCDATA 5506):
// the number of steps copied into steps (at most capacity), 0 when a
// table is missing or the two disagree.
int32_t LoadMolFontSteps(int16_t* steps, int32_t capacity);
