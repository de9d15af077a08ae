// What a form topic's items serve and take: a box's value for a request
// or advise (structures as a packed sketch or a connection table, text
// with its terminating zero), and a poked value stored through the same
// entry path as typing (the field checks, triggers and update rules).
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

struct FormObject;

constexpr int32_t kDDEFormatText = 4;
constexpr int32_t kDDEFormatMetafile = 1;
constexpr int32_t kDDEFormatSketch = 3;
constexpr int32_t kDDEFormatCtab = 2;

// The item callback of every box and column item (and of
// "SGROUPDATAFIELDS").
HGLOBAL BoxDDEItemCallback(int32_t operation, HGLOBAL data, int32_t format, int32_t topicValue,
                           int32_t itemValue, int32_t* size);
// Stores a value (a sketch handle for format 3, else a text handle) into
// the box, or into cell (row, column) of a table box; 1 when stored. The
// value is taken over.
int32_t StoreDDEDataInBox(FormObject* object, int32_t mode, int32_t row, int32_t column, QELGlobalHandle value,
                          int32_t format, QELGlobalHandle form);
// The value a box or column serves in a format; 0 when none.
HGLOBAL GetBoxDataForDDE(FormObject* object, int32_t mode, int32_t column, int32_t format, int32_t* size);
// The remote database's S-group data field text in a block of its size.
HGLOBAL GetSgroupDataFieldsForDDE(int32_t* size);
// The cell a poke stores into, (-1, -1) otherwise; set 1 sets it.
int32_t PendingDDECell(int32_t* column, int32_t* row, int32_t set);
int32_t IsDDEPokeInProgress();
