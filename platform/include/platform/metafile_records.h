// Single metafile records: the record functions beyond the ones the
// recorder writes, and playing one record with the caller's object table
// (for players that change a record's coordinates before it is drawn).
#pragma once

#include "platform/metafile.h"

#define META_SETTEXTCHAREXTRA 0x0108
#define META_SCALEWINDOWEXT 0x0410
#define META_FLOODFILL 0x0419
#define META_DRAWTEXT 0x062F
#define META_BITBLT 0x0922
#define META_STRETCHBLT 0x0B23
#define META_SETDIBTODEV 0x0D33
#define META_STRETCHDIB 0x0F43

// Plays one record (its size in words, header included) with the caller's
// object table of that many slots; objects the record makes go into free
// slots (none left: the object is deleted) and DELETEOBJECT empties one.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, const METARECORD* record, UINT objects);
