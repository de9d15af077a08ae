// The column pages of the Table Properties dialog that it shares in kind
// with the Box Properties dialog: Chem Display, Function and Floating
// Boxes, each over the run's working column.
#pragma once

#include "base/properties/table_properties.h"
#include "core/framework/window_table.h"

#include <cstdint>

// What the pages need of the run besides its TableEdit: the number of
// objects of the form (the sequence spin's range).
void ShowColumnChemPage(QELWindowRecord* dialog, TableEdit& edit);
int ColumnChemPageCommand(QELWindowRecord* dialog, TableEdit& edit, int32_t id, LPARAM lparam);
int LeaveColumnChemPage(QELWindowRecord* dialog, TableEdit& edit);

void ShowColumnFunctionPage(QELWindowRecord* dialog, TableEdit& edit);
int ColumnFunctionPageCommand(QELWindowRecord* dialog, TableEdit& edit, int32_t id, LPARAM lparam);
// 0 keeps the page: a sequence outside 1 to the object count (5665) or a
// calculation default that does not parse.
int LeaveColumnFunctionPage(QELWindowRecord* dialog, TableEdit& edit);

void ShowColumnFloatPage(QELWindowRecord* dialog, TableEdit& edit);
int ColumnFloatPageCommand(QELWindowRecord* dialog, TableEdit& edit, WPARAM wparam);
int LeaveColumnFloatPage(QELWindowRecord* dialog, TableEdit& edit);

// The popup lists of the three pages.
class PopupLists;
void SetColumnPagePopups(PopupLists* lists);
