// Record display: a form shows the record its record path names. Every
// browse move, new or deleted record, search and flush that must show the
// written record ends here. Displaying never moves the data source's
// cursor that the user browses: it is saved and restored around the work.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FieldDisplay;
struct FormObject;
struct FormRecord;

// Fills the boxes and table boxes whose data lies under the context field
// (depth 0 for the outermost call; groups recurse). A null path fills only
// default data.
void FillFormData(FormRecord* form, int32_t set, QELGlobalHandle path, int32_t context, int32_t redraw,
                  int32_t resetRows, int32_t rebuildRows, int32_t depth);
// A form entering a data mode: filled from its record path.
void FillFormData(QELGlobalHandle form, int32_t set);
int32_t FillFormObj(FormRecord* form, int32_t set, QELGlobalHandle path, int32_t context, int32_t redraw,
                    int32_t resetRows, int32_t rebuildRows, int32_t index);
// The redisplay step of all browse moves; not re-entered while it runs.
void ShowFormRecord(FormRecord* form, int32_t set, int32_t context, int32_t redraw, int32_t resetRows,
                    int32_t rebuildRows, int32_t object);
int32_t RedisplayFormRecord(QELGlobalHandle form, int32_t set, int32_t context, int32_t redraw);
void RefreshFieldDisplays(FormRecord* form, int32_t except, int32_t set, int32_t field);
void FillUnfilledBoxes(FormRecord* form, int32_t set, int32_t redraw);
void FillBoxDefault(FormObject* box, int32_t set, int32_t redraw);
void FillCellDefault(FormObject* table, int32_t set, int32_t column, int32_t row);
// The default data of a field display: *value a new handle (text, or a
// sketch for structure files) and *displayClass how it shows; 1 when a
// value was produced.
int32_t ComputeDefaultValue(QELGlobalHandle* value, int32_t* displayClass, FieldDisplay* display);
// Tells the data source which fields the form shows (flag 0x100000).
void MarkFormFields(QELGlobalHandle form, int32_t first);
// The switch of the current-cell frame of table boxes.
void EnableCellFrame(int32_t on);
int32_t IsCellFrameEnabled();
