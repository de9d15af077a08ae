// Printing a form window: one form a page, as many full-size forms as fit,
// or a fixed grid, for the current record or every record of the hit list.
#pragma once

#include "base/print/print_geometry.h"
#include "core/memory/global_handle.h"

#include <cstdint>
#include <string>

struct FormWindowRecord;
struct QELWindowRecord;

// What a placement does with each form: print it in the window's mode, or
// for the Page Layout preview frame it or draw it in Forms mode.
constexpr int32_t kPlacePrint = 0;
constexpr int32_t kPlaceFrame = 1;
constexpr int32_t kPlaceDraw = 2;

// Prints the window's form without a dialog; 1 when a job was printed.
// With refill set the window shows its record again afterwards.
int32_t PrintForm(QELWindowRecord* window, FormWindowRecord* record, int32_t refill);

// Saves the form's record path and makes the first record to print current;
// 0 when nothing can be printed.
int32_t PreparePrintList(QELGlobalHandle form);
// Steps to the next record or context to print; nonzero when more remains.
int32_t AdvancePrintRecord(QELGlobalHandle form);

// A current table box whose last row does not fit its rows area loses that
// row: it starts the next page.
void DropPartialLastRow(QELGlobalHandle form, int32_t set);

// Place forms on one page in device pixels; 1 when nothing more is to be
// printed (a preview always answers 1).
int32_t PlaceFormSingle(FormWindowRecord* record, const RECT* area, int32_t scale, int32_t kind);
int32_t PlaceFormsFlow(FormWindowRecord* record, const RECT* area, int32_t horzGap, int32_t vertGap,
                       int32_t kind);
int32_t PlaceFormsGrid(FormWindowRecord* record, const RECT* area, int32_t across, int32_t down,
                       int32_t horzGap, int32_t vertGap, int32_t scale, int32_t kind);

// The pages printed by the last PrintForm (tests and the PL layer).
int32_t LastPrintedPageCountForTest();
// The path name of a print context as the Print dialog and the page texts
// show it; the root, whose path name is empty, by its own name.
std::string PrintContextName(int32_t field);
