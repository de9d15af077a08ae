// Group 5000: R-group definitions and their members, the R-group numbers
// of label atoms, and the R-logic values of each R-group number.
#include "core/memory/global_handle.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/window_intrinsics.h"
#include "platform/byte_order.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/tools/rlogic_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "core/drawing/drawing_layer.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pl {
namespace {

// The occurrence field takes 59 characters and a closing zero, 60 bytes together.
constexpr int32_t kOccurrenceMax = 59;
// Where a new R-logic item goes without a sketch window.
constexpr int32_t kRLogicHome = 1440;
constexpr int32_t kRLogicInset = 50;  // device units

// Locks an R-group definition by object id. The error for an object of another type varies by
// intrinsic, so callers can replace it.
ChemLock RGroup(int32_t id, int typeError = kArgErrObjectType) {
  return ChemLock(id, kObjRGroupLabel, kArgErrRGroupId, typeError);
}

// The members of a definition along the second chain link; a visited item
// ends the walk.
std::vector<int32_t> Members(Sketch* s, int32_t label) {
  std::vector<int32_t> out;
  // One mark per item guards against a chain that loops: links from the label to 4, 7 and back to
  // 4 give 4 and 7. The liveness test stands before the lookup, so the link that ends the chain is
  // not used as an index.
  std::vector<char> seen(static_cast<size_t>(s->itemCount));
  int32_t cur = GetObjLink(s, label, 2);
  while (IsLiveItemOfType(s, cur, kObjMolGroup) && !seen[static_cast<size_t>(cur)]) {
    seen[static_cast<size_t>(cur)] = 1;
    out.push_back(cur);
    cur = GetObjLink(s, cur, 2);
  }
  return out;
}

void CreateRGroup(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t label = CreateRGroupLabel(s.get(), a.Int(1));
  if (label < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(s.get(), label));
}

// Only a copy of the sketch in argument 1 joins the definition. The result is the object id of the
// new member group, or 0 with an error when the copy or the insertion fails.
void AddMember(const HostArgs& a) {
  ChemLock r = RGroup(a.Int(0));
  if (!r) return a.SetInt(0);
  PLSketchLock mol(a.Int(1));
  if (!mol) return a.SetInt(0);
  Sketch* copy = MakePLCopyOfSketch(mol.get());
  int32_t group = copy != nullptr ? AddRGroupMember(r.sketch(), r.item(), copy) : -1;
  if (group < 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  CalcObjectBounds(r.sketch(), group);
  a.SetInt(GetObjID(r.sketch(), group));
}

// When several definitions carry the same number, the one with the lowest item index is returned.
void RGroupFromNumber(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  for (int32_t i = 0; i < s.get()->itemCount; ++i)
    if (IsLiveItemOfType(s.get(), i, kObjRGroupLabel) && GetRGroupNo(s.get(), i) == a.Int(1)) return a.SetInt(GetObjID(s.get(), i));
  PLArgError(kArgErrFailed);
  a.SetInt(0);
}

void RGroupFromIndex(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetInt(0);
  int32_t item = NthItemOfType(s.get(), kObjRGroupLabel, a.Int(1));
  if (item >= 0) return a.SetInt(GetObjID(s.get(), item));
  PLArgError(kArgErrIndex);
  a.SetInt(0);
}

// Members count from 1 in chain order. With two members, 1 and 2 are accepted, while 0 and 3 set
// the index error.
void MemberSkObjID(const HostArgs& a) {
  ChemLock r = RGroup(a.Int(0), kArgErrObjectId);
  if (!r) return a.SetInt(0);
  std::vector<int32_t> members = Members(r.sketch(), r.item());
  int32_t k = a.Int(1);
  if (k < 1 || k > static_cast<int32_t>(members.size())) {
    PLArgError(kArgErrIndex);
    return a.SetInt(0);
  }
  a.SetInt(GetObjID(r.sketch(), members[static_cast<size_t>(k - 1)]));
}


// R-group label atoms (kind 275) keep R-group numbers in their atom list.
void LabelIntrinsic(const HostArgs& a, int number) {
  KindAtom label(a.Int(0), kElemRGroup, kElemRGroup);
  if (!label) {
    // Only 5106 and 5107 return a value; the two that change the list have no result to set.
    if (number <= 5107) a.SetInt(0);
    return;
  }
  const ChemLock& atom = label.atom();
  // 5106 takes no second argument, so none is read for it.
  int32_t n = number == 5106 ? 0 : a.Int(1);
  switch (number) {
    case 5106: return a.SetInt(SkGetAtomRecListCount(atom.atom()));
    case 5107:
      if (n < 1 || n > SkGetAtomRecListCount(atom.atom())) {
        PLArgError(kArgErrIndex);
        return a.SetInt(0);
      }
      return a.SetInt(SkGetAtomRecListElement(atom.atom(), n));
    case 5108:
      // A label atom may have no list yet, and one has to exist before the first number is added.
      if (atom.atom()->list == 0) SkNewAtomList(atom.sketch(), atom.item());
      SkAddAtomListElement(atom.sketch(), atom.item(), n);
      atom.Changed();
      return;
    case 5109:
      if (n < 1 || n > SkGetAtomRecListCount(atom.atom())) return PLArgError(kArgErrIndex);
      SkRemoveAtomRecListElement(atom.atom(), n);
      atom.Changed();
      return;
    default: return;
  }
}

// The place of a new R-logic item's top-right corner: 50 device units
// inside the top-right corner of the current sketch window's client area,
// in sketch units at the window's zoom and scroll position. False without
// a sketch window.
bool RLogicCorner(int32_t* right, int32_t* top) {
  QELWindowRecord* window = GetSketchWindow();
  RECT client{};
  if (window == nullptr || window->window == 0 || !GetClientRect(window->window, &client)) return false;
  // A client area whose right edge is 800 and top is 0 gives the device point (750, 50).
  POINT corner{client.right - kRLogicInset, client.top + kRLogicInset};
  // The conversion needs the sketch drawing to be open. If a caller already has it open, it is
  // neither opened nor closed here, so the caller's drawing goes on undisturbed.
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  QELLocalToVirtualPoint(&corner);
  if (open) EndSketchDrawing();
  *right = corner.x;
  *top = corner.y;
  return true;
}

// The R-logic item of the level, made with one default entry per
// definition when there is none.
int32_t FindOrCreateRLogic(Sketch* s) {
  int32_t item = FindNextObjOfType(s, kObjRLogic, 0);
  if (item >= 0) return item;
  int32_t count = 0;
  QELGlobalHandle table = BuildRLogicTable(s, &count);
  item = AddRLogicObj(s, 100, 100, count, table);
  if (item < 0) {
    // The table went to no object, so it is freed here. After a successful AddRLogicObj it belongs
    // to the item and must not be freed.
    if (table != 0) qelGlobalFree(table);
    return -1;
  }
  CalcObjectBounds(s, item);
  SkRect box{};
  GetObjBounds(s, item, &box);
  int32_t right = kRLogicHome, top = kRLogicHome;
  RLogicCorner(&right, &top);
  // The item is made at a provisional place, because its size is known only once its bounds are
  // computed. The move is the difference to the wanted corner: a box with right 400 and top 100
  // goes to 1440, 1440 by moving 1040 and 1340.
  MoveObj(s, item, right - box.right, top - box.top);
  CalcObjectBounds(s, item);
  return item;
}

// The entry of the number; added with the defaults while the table has
// room. Null when there is none.
uint8_t* FindOrAddEntry(Sketch* s, int32_t item, int32_t number, QELGlobalHandle* locked) {
  int32_t count = 0;
  QELGlobalHandle table = GetRLogicTable(s, item, &count);
  if (count < 0) count = 0;
  if (table != 0) {
    auto* rows = static_cast<uint8_t*>(QELGlobalLock(table));
    for (int32_t k = 0; rows != nullptr && k < count; ++k) {
      uint8_t* row = rows + k * kRLogicEntrySize;
      if (voka::GetLE32s(row + kRLogicNumber) == number) {
        *locked = table;
        return row;
      }
    }
    // The search lock is released before the table is reallocated below.
    if (rows != nullptr) QELGlobalUnlock(table);
  }
  if (count >= kRLogicMaxEntries) return nullptr;
  QELGlobalHandle grown = table != 0 ? qelGlobalReAlloc(table, (count + 1) * kRLogicEntrySize)
                                     : qelGlobalAlloc(kRLogicEntrySize);
  if (grown == 0) return nullptr;
  auto* rows = static_cast<uint8_t*>(QELGlobalLock(grown));
  uint8_t* row = rows + count * kRLogicEntrySize;
  memset(row, 0, kRLogicEntrySize);
  voka::PutLE32(row + kRLogicNumber, static_cast<uint32_t>(number));
  // The three bytes are the two characters and the closing zero.
  memcpy(row + kRLogicOccurrence, ">0", 3);
  // Growing the table may give a new handle, so handle and count are stored in the item together.
  SetRLogicTable(s, item, count + 1, grown);
  MarkObjChanged(s, item);
  *locked = grown;
  return row;
}

// Reads or writes one field of the definition number's R-logic entry; a
// number of 0 or below and a full table give the neutral result.
template <typename Access>
bool WithEntry(const HostArgs& a, Access access) {
  ChemLock r = RGroup(a.Int(0), kArgErrObjectId);
  if (!r) return false;
  int32_t number = GetRGroupNo(r.sketch(), r.item());
  if (number <= 0) return false;
  int32_t item = FindOrCreateRLogic(r.sketch());
  if (item < 0) return false;
  QELGlobalHandle locked = 0;
  uint8_t* row = FindOrAddEntry(r.sketch(), item, number, &locked);
  if (row == nullptr) return false;
  access(row);
  QELGlobalUnlock(locked);
  return true;
}

// Checks the characters, not the grammar: "1,3-5" and ">0" pass, "1;2" does not, and an empty text
// passes because the loop never runs.
bool ValidOccurrence(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // The character functions need a value in the range of unsigned char; a negative char would be
    // undefined behaviour.
    unsigned char c = static_cast<unsigned char>(*p);
    if (!isdigit(c) && !isspace(c) && c != ',' && c != '-' && c != '<' && c != '>') return false;
  }
  return true;
}

// Argument 1 is the R-group number itself, not the id of a definition, so an entry can be removed
// after its definition is gone. The result is true only when an entry was found.
void RemoveRgroupLogic(const HostArgs& a) {
  PLSketchLock s(a.Int(0));
  if (!s) return a.SetBool(false);
  Sketch* sk = s.get();
  int32_t item = FindNextObjOfType(sk, kObjRLogic, 0);
  if (item < 0) return a.SetBool(false);
  int32_t count = 0;
  QELGlobalHandle table = GetRLogicTable(sk, item, &count);
  auto* rows = table != 0 ? static_cast<uint8_t*>(QELGlobalLock(table)) : nullptr;
  int32_t found = -1;
  for (int32_t k = 0; rows != nullptr && k < count && found < 0; ++k)
    if (voka::GetLE32s(rows + k * kRLogicEntrySize + kRLogicNumber) == a.Int(1)) found = k;
  // The rows behind the removed one close the gap: with four rows and the second removed, two rows
  // move up. The last row needs no move.
  if (found >= 0 && found + 1 < count)
    memmove(rows + found * kRLogicEntrySize, rows + (found + 1) * kRLogicEntrySize,
            static_cast<size_t>((count - found - 1) * kRLogicEntrySize));
  if (rows != nullptr) QELGlobalUnlock(table);
  if (found < 0) return a.SetBool(false);
  // An item without entries is not kept, so removing the only one deletes the whole R-logic item.
  if (count == 1) {
    DeleteObj(sk, item);
    CompactSketch(sk, 1);
  } else {
    // The memory keeps its size; only the count shrinks, and the leftover row at the end is no
    // longer read.
    SetRLogicTable(sk, item, count - 1, table);
    MarkObjChanged(sk, item);
  }
  a.SetBool(true);
}

}  // namespace

// True means that the number was handled here, even if the intrinsic failed on its arguments.
bool DispatchRGroups(const HostArgs& a, int number) {
  switch (number) {
    case 5097: CreateRGroup(a); return true;
    case 5098: {
      ChemLock r = RGroup(a.Int(0));
      if (r) DeleteRGroupChain(r.sketch(), r.item());
      return true;
    }
    case 5099: AddMember(a); return true;
    case 5100: {
      PLSketchLock s(a.Int(0));
      a.SetInt(s ? CountItemsOfType(s.get(), kObjRGroupLabel) : 0);
      return true;
    }
    case 5101: RGroupFromNumber(a); return true;
    case 5102: RGroupFromIndex(a); return true;
    case 5103: {
      ChemLock r = RGroup(a.Int(0));
      a.SetInt(r ? GetRGroupNo(r.sketch(), r.item()) : 0);
      return true;
    }
    case 5104: {
      ChemLock r = RGroup(a.Int(0));
      a.SetInt(r ? static_cast<int32_t>(Members(r.sketch(), r.item()).size()) : 0);
      return true;
    }
    case 5105: MemberSkObjID(a); return true;
    case 5106: case 5107: case 5108: case 5109: LabelIntrinsic(a, number); return true;
    case 5110: {
      std::string text;
      WithEntry(a, [&](uint8_t* row) {
        char occurrence[kOccurrenceMax + 1] = {};
        // The local buffer is one byte longer than the copy and starts zeroed, so the text ends
        // properly even when all 59 characters are in use.
        memcpy(occurrence, row + kRLogicOccurrence, kOccurrenceMax);
        text = occurrence;
      });
      a.SetStr(text);
      return true;
    }
    case 5111: {
      const char* text = a.Str(1);
      // The text is checked before the entry is looked up, so a refused value creates neither an
      // R-logic item nor an entry.
      if (!ValidOccurrence(text)) {
        PLArgError(kArgErrValue);
        return true;
      }
      WithEntry(a, [&](uint8_t* row) {
        // The whole field is cleared first, which removes the rest of a longer old text. strncpy
        // stops after 59 characters, so the last byte stays zero and longer input is cut.
        memset(row + kRLogicOccurrence, 0, kOccurrenceMax + 1);
        strncpy(reinterpret_cast<char*>(row + kRLogicOccurrence), text, kOccurrenceMax);
      });
      return true;
    }
    case 5112: {
      bool restH = false;
      WithEntry(a, [&](uint8_t* row) { restH = row[kRLogicRestH] != 0; });
      a.SetBool(restH);
      return true;
    }
    case 5113: {
      uint8_t restH = a.Bool(1) ? 1 : 0;
      WithEntry(a, [&](uint8_t* row) { row[kRLogicRestH] = restH; });
      return true;
    }
    case 5114: {
      int32_t dependency = 0;
      // The number is stored in little-endian order, so it is read and written through the
      // byte-order helpers and not by a cast.
      WithEntry(a, [&](uint8_t* row) { dependency = voka::GetLE32s(row + kRLogicIfThen); });
      a.SetInt(dependency);
      return true;
    }
    case 5115: {
      int32_t dependency = a.Int(1);
      WithEntry(a, [&](uint8_t* row) { voka::PutLE32(row + kRLogicIfThen, static_cast<uint32_t>(dependency)); });
      return true;
    }
    case 5238: RemoveRgroupLogic(a); return true;
    default: return false;
  }
}

}  // namespace pl
