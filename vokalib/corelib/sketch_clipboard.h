// Structures of the database program's boxes on the clipboard, in the
// formats the drawing program reads and writes: the packed sketch
// ("QELSK"), the connection table text ("QELCT") and a metafile picture
// that carries the packed sketch in its comments.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// 1 when the clipboard holds a packed sketch or a connection table.
int IsSketchOnClipboard();
// The clipboard's sketch as a new sketch handle; 0 when none reads.
QELGlobalHandle ImportSketchFromClipboard();
// The sketch carried by a metafile picture on the clipboard; 0 when the
// picture carries none.
QELGlobalHandle ConvertClipboardMetaToSketch();
// An embedded object of another program cannot become a structure here:
// always 0, so the caller frees nothing and stores nothing.
QELGlobalHandle ConvertClipboardOleObjToSketch();
// Puts the stored sketch (packed) and a picture of the displayed one on
// the clipboard, with the connection table when the export switch is on;
// 1 on success.
int ExportSketchToClipboard(QELGlobalHandle stored, QELGlobalHandle displayed);
// Whether exports add the connection table text.
void SetCTFileToClipboard(int32_t on);
int32_t GetCTFileToClipboard();
