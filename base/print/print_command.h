// File > Print: the Print dialog and the print job it starts.
#pragma once

#include <cstdint>
#include <string>

struct FormWindowRecord;
struct QELWindowRecord;

constexpr int32_t kPrintDialog = 4539;
constexpr int32_t kPrintCurrentRecord = 36;
constexpr int32_t kPrintCurrentList = 37;

// The Print dialog's description of what prints: the form's layout in
// Forms mode, its query in Query mode, otherwise the record or list with
// the starting and ending contexts (end -1: an uncoupled table).
std::string BuildPrintDescription(int32_t mode, int32_t choice, int32_t start, int32_t end);
// Customized Data Selection (dialog 4602): the starting context chosen
// among the fields of the ending context; 1 on OK.
int32_t CustomizeDataDialog(QELWindowRecord* window);
// Runs the Print dialog on the window's form and prints on OK; with
// refill the window shows its record again afterwards. 1 when printed.
int32_t PrintCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t refill);
