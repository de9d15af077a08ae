// The tables that drive the form pack: the property codes (RCDATA 4600:
// code and kind filter per row, in writing order), their symbols (RCDATA
// 4601, the symbolic rendering only), and the token table of object kinds.
#pragma once

#include <cstdint>

constexpr int32_t kFormPackCodeTable = 4600;
constexpr int32_t kFormPackSymbolTable = 4601;

// Kind filters of the code table beyond the object kinds.
constexpr int32_t kFilterEverywhere = -1;   // the form and every object
constexpr int32_t kFilterColumnLoop = -2;   // written only inside the column loop
constexpr int32_t kFilterColumn = 6;        // table columns
constexpr int32_t kFilterNoObject = 8;      // a picture kind no object has

// Loads and locks the code table, and the symbol table when asked; calls
// nest. 0 when a table cannot be loaded (nothing stays locked then).
int LockFormPackTables(int withSymbols);
void UnlockFormPackTables();

int32_t FormPackRowCount();
int32_t FormPackRowCode(int32_t row);
int32_t FormPackRowFilter(int32_t row);
// The row of a code, -1 when the table has none.
int32_t FindFormPackRow(int32_t code);
// The symbol table (rows of a 16-bit code and a 20-byte name), null unless
// locked with symbols.
const uint8_t* FormPackSymbols();

// The object kinds' tokens in the symbol-table layout, ended by code 32000
// and an empty name. Pen styles take the sketch file's table
// (PenStyleSymbols), which holds the same four tokens.
const uint8_t* FormKindSymbols();
