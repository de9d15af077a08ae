// Uniform link positions of items (bond to atoms, atom to bonds, S-group
// to crossing bonds, chain items to their neighbours) and the small
// per-item numbers kept by chains and selections.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

int32_t GetObjNumLinks(Sketch* sketch, int32_t item);
void SetObjNumLinks(Sketch* sketch, int32_t item, int32_t count);
int32_t GetObjLink(Sketch* sketch, int32_t item, int32_t n);
void SetObjLink(Sketch* sketch, int32_t item, int32_t n, int32_t value);
int AppendObjLink(Sketch* sketch, int32_t item, int32_t value);
int32_t GetObjLink2(Sketch* sketch, int32_t item, int32_t n);
void SetObjLink2(Sketch* sketch, int32_t item, int32_t n, int32_t value);
void ReplaceObjLink(Sketch* sketch, int32_t item, int32_t oldValue, int32_t newValue);
int32_t GetObjSelectOrder(Sketch* sketch, int32_t item);
void SetObjSelectOrder(Sketch* sketch, int32_t item, int32_t n);
void SetObjSelectOrderDeep(Sketch* sketch, int32_t item, int32_t n);
int32_t GetObjComponentNo(Sketch* sketch, int32_t item);
void SetObjComponentNo(Sketch* sketch, int32_t item, int32_t n);
// For a mol group also every item of its child sketch, recursively.
void SetObjComponentNoDeep(Sketch* sketch, int32_t item, int32_t n);
int32_t GetRGroupNo(Sketch* sketch, int32_t item);
void SetRGroupNo(Sketch* sketch, int32_t item, int32_t n);
QELGlobalHandle GetRLogicTable(Sketch* sketch, int32_t item, int32_t* count);
void SetRLogicTable(Sketch* sketch, int32_t item, int32_t count, QELGlobalHandle table);
int32_t GetObjAnchor(Sketch* sketch, int32_t item, int32_t k, SkRect* rect);
void SetObjAnchor(Sketch* sketch, int32_t item, int32_t k, int32_t value, const SkRect& rect);
int IsFusableObj(Sketch* sketch, int32_t item);
// Sets `bit` on the item and every item linked before and after it, after
// clearing it on the level.
void MarkReactionChain(Sketch* sketch, int32_t item, uint32_t bit);
int HasSingleReactionArrow(Sketch* sketch);
// Makes room for n bonds in an atom's list: 1 when there is room; else the
// record grows to n + 4 slots (the record moves). 0 when it cannot grow,
// also for a 256th bond (count and extra slots are bytes).
int SkReserveAtomBondSlots(Sketch* sketch, int32_t atom, int32_t n);
// Appends a bond to an atom's bond list and adds order to its bond-order
// sum (modulo 256); the new sum. When no room can be made nothing changes
// and *refused (when given) is 1.
uint8_t SkAddAtomBond(Sketch* sketch, int32_t atom, int32_t bond, int32_t order, int* refused = nullptr);
// Takes back the last SkAddAtomBond when it added this bond.
void SkRemoveLastAtomBond(Sketch* sketch, int32_t atom, int32_t bond, int32_t order);
// Makes room for n entries in an S-group record; 1, or 0 when it cannot grow.
int SkEnsureSgroupSlots(Sketch* sketch, int32_t sgroup, int32_t n);
// Adds an S-group entry: with a bond at the end of the crossing-bond
// entries (the later entries move up, brackets stay in their slots), else
// appended; the entry's index or -1 when the record cannot grow.
int32_t SkAddSgroupEntry(Sketch* sketch, int32_t sgroup, int32_t bond, int32_t atom);
// Appends a member entry (bond -1, member flag); its index or -1.
int32_t SkAddSgroupMemberAtom(Sketch* sketch, int32_t sgroup, int32_t atom);
