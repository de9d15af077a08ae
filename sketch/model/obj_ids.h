// The object ID registry: small positive integers through which PL
// programs and automation clients name sketches and items. An entry
// records the sketch's handle and the item index (or -5 for the sketch
// itself); the model keeps entries current as items move.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkObjIDEntry {
  QELGlobalHandle owner;  // 0 while free
  int32_t index;          // item index, -5 for a sketch; previous free ID when free
  int32_t link;           // index at registration or linked sketch ID; next free ID when free
};

int ReserveSkObjIDs(int32_t n);
int InitSkObjIDTable();
void FreeSkObjIDTable();
int32_t NewSkObjID(QELGlobalHandle owner, int32_t index, int32_t link);
void SetSkObjIDEntry(int32_t id, QELGlobalHandle owner, int32_t index, int32_t link);
// Returns an ID; IDs below 1 and IDs that are already free are ignored.
void FreeSkObjID(int32_t id);
int ValidSkObjID(int32_t id, QELGlobalHandle* owner, int32_t* index);
int IsSkObjIDAt(int32_t id, int32_t index);
int32_t GetObjID(Sketch* sketch, int32_t item);
int32_t GetSketchID(Sketch* sketch);
int32_t GetObjIndexFromID(Sketch* sketch, int32_t id);
const SkObjIDEntry* GetSkObjIDTable();
int32_t GetSkObjIDTableSize();
int32_t GetSkObjIDFreeCountForTest();
