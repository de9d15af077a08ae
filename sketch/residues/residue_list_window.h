// The Residue List: a modeless window listing the residues of the current
// map; a double click or Enter inserts the chosen one where the sequence
// is being typed. One window for the program.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kResidueListDialog = 2029;
constexpr int32_t kResidueListBox = 1357;

void ShowResidueList(QELWindowRecord* window, int show);
// Opens the list for the window (kept when already open).
void OpenResidueList(QELWindowRecord* window);
void CloseResidueList();
int IsResidueListOpen();
// The sketch window the list was opened for.
QELWindowRecord* GetResidueListOwner();
// The list's own record (tests).
QELWindowRecord* GetResidueListRecordForTest();
