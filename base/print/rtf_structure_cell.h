// The picture of a structure cell in a table's RTF: a metafile of the
// cell's sketch, kept apart from the form code (it never sees the sketch
// model's types).
#pragma once

#include "core/memory/global_handle.h"

// A metafile of the sketch over the bounds of its items; 0 when none can
// be recorded.
QELGlobalHandle StructureCellMetafile(QELGlobalHandle sketch);
