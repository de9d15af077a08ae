// Group 5000: data S-groups: made from a collection, walked and deleted,
// and their field name, type, value, tag and display position.
#include "core/fonts/font_cache.h"
#include "core/styledtext/edit_text.h"
#include "pl/host/chem_intrinsics.h"
#include "pl/host/collections.h"
#include "pl/host/intrinsic_locks.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace pl {
namespace {

// In characters, without the terminating zero: the getter passes one more than this as its room.
constexpr int32_t kFieldNameMax = 33;
// Size of the buffer that value text is read back through, terminator included.
constexpr int32_t kValueCapacity = 256;

// The common way in for the intrinsics below that read or change one data S-group; they test the
// lock before using it.
ChemLock DataSgroup(int32_t id) { return ChemLock(id, kObjDataSgroup, kArgErrSgroupId); }

// The caller owns the new handle until a data S-group has taken it, and deletes it if that fails.
EditTextHandle MakeValueText(const char* text, const SkRect& where) {
  RECT r{where.left, where.top, where.right, where.bottom};
  return QELEditTextFromStr(text, &r, 0, 0);
}

// Marks the collection's members with a temporary flag bit, lets AttachDataSgroup build the object
// from the marked items, and answers the new id, or 0 on failure.
void CreateDataSgroup(const HostArgs& a) {
  int32_t col = a.Int(1);
  if (!CheckCollectionNumber(col)) return a.SetInt(0);
  PLSketchLock mol(a.Int(0));
  if (!mol) return a.SetInt(0);
  Sketch* s = mol.get();
  uint32_t bit = AllocTempFlagBit();
  if (bit == 0) {
    PLArgError(kArgErrFailed);
    return a.SetInt(0);
  }
  // The bit is cleared on non-members as well, so leftovers cannot pull other items into the
  // group.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (IsInCollection(s, i, col)) {
      s->items[i].flags |= bit;
    } else {
      s->items[i].flags &= ~bit;
    }
  }
  // The point given is the middle of the rectangle's left edge. With y at 200 and QELYSize(1) at
  // 20, h is 10 and the rectangle runs from 190 to 210.
  int32_t x = PLToSketchUnits(a.Real(4)), y = PLToSketchUnits(a.Real(5));
  int32_t h = QELYSize(1) / 2, w = QELXSize(1);
  SkRect rect{x, y - h, x + w, y + h};
  EditTextHandle value = MakeValueText(a.Str(3), rect);
  // The new item's index is valid in the sketch reported here, which need not be s, so the id is
  // taken from this one.
  Sketch* where = nullptr;
  int32_t made = AttachDataSgroup(s, bit, a.Str(2), 0, "", value, rect, 0, &where, 0);
  int32_t id = 0;
  if (made >= 0 && where != nullptr) {
    id = GetObjID(where, made);
  } else if (value != 0) {
    QELEditTextDelete(value);
  }
  // The bit must be off every item before it is given back. Clearing the whole tree also covers
  // nested sketches, which the marking loop did not visit.
  ClearFlagsInTree(s, bit);
  FreeTempFlagBit(bit);
  a.SetInt(id);
}

// An id that cannot be locked and an object of another type report different errors; both answer
// false.
void DeleteDataSgroup(const HostArgs& a) {
  PLObjectLock o(a.Int(0), true);
  if (!o) {
    PLArgError(kArgErrObjectId);
    return a.SetBool(false);
  }
  if (o.type() != kObjDataSgroup) {
    PLArgError(kArgErrSgroupState);
    return a.SetBool(false);
  }
  DeleteObj(o.sketch(), o.item());
  // Compacting comes last because item indexes may shift; nothing after it uses the index.
  CompactSketch(o.sketch(), 1);
  a.SetBool(true);
}

std::string ValueText(const ChemLock& d) {
  EditTextHandle text = 0;
  // The buffer starts zeroed, so a group without value text gives an empty string.
  char buffer[kValueCapacity] = {};
  if (SkGetDataSgroupValueText(d.sketch(), d.item(), &text) != 0 && text != 0)
    QELEditTextToStr(text, buffer, kValueCapacity);
  return buffer;
}

// Replaces the value text so that one handle is deleted on either path: the new one if storing
// fails, the old one once the new one is in place.
void SetData(const HostArgs& a) {
  ChemLock d = DataSgroup(a.Int(0));
  if (!d) return a.SetBool(false);
  SkRect rect{};
  // The new text is laid out in the rectangle the group already has.
  SkGetDataSgroupDisplayRect(d.sketch(), d.item(), &rect);
  EditTextHandle old = 0;
  // The old handle has to be fetched before the set call replaces it.
  SkGetDataSgroupValueText(d.sketch(), d.item(), &old);
  EditTextHandle value = MakeValueText(a.Str(1), rect);
  if (value == 0 || SkSetDataSgroupValueText(d.sketch(), d.item(), value) == 0) {
    if (value != 0) QELEditTextDelete(value);
    PLArgError(kArgErrFailed);
    return a.SetBool(false);
  }
  // Comparing the handles keeps the text just stored from being deleted.
  if (old != 0 && old != value) QELEditTextDelete(old);
  d.Changed();
  a.SetBool(true);
}

void SetFieldName(const HostArgs& a) {
  ChemLock d = DataSgroup(a.Int(0));
  if (!d) return a.SetBool(false);
  std::string name(a.Str(1));
  // A longer name is cut without an error: of 40 characters the first 33 are kept.
  SkSetDataSgroupFieldName(d.sketch(), d.item(), name.substr(0, kFieldNameMax).c_str());
  d.Changed();
  a.SetBool(true);
}

void GetCoordinates(const HostArgs& a) {
  double left = 0, top = 0;
  bool ok = false;
  {
    // The inner block ends the lock before any result is written. The two reference arguments are
    // written on failure too, as 0.
    ChemLock d = DataSgroup(a.Int(0));
    SkRect r{};
    if (d && SkGetDataSgroupDisplayRect(d.sketch(), d.item(), &r) != 0) {
      left = SketchToPLUnits(r.left);
      top = SketchToPLUnits(r.top);
      ok = true;
    }
  }
  a.SetRealRef(1, left);
  a.SetRealRef(2, top);
  a.SetBool(ok);
}

}  // namespace

bool DispatchDataSgroups(const HostArgs& a, int number) {
  switch (number) {
    case 5203: CreateDataSgroup(a); return true;
    case 5204: DeleteDataSgroup(a); return true;
    case 5205: {
      PLSketchLock s(a.Int(0));
      a.SetInt(s ? CountItemsOfType(s.get(), kObjDataSgroup) : 0);
      return true;
    }
    case 5206: {
      PLSketchLock s(a.Int(0));
      // A sketch that cannot be locked and an index without a data S-group both answer -1, not 0.
      int32_t found = s ? NthItemOfType(s.get(), kObjDataSgroup, a.Int(1)) : -1;
      a.SetInt(found >= 0 ? GetObjID(s.get(), found) : -1);
      return true;
    }
    case 5207: {
      ChemLock d = DataSgroup(a.Int(0));
      char name[kFieldNameMax + 8] = {};
      if (d) SkGetDataSgroupFieldName(d.sketch(), d.item(), name, kFieldNameMax + 1);
      a.SetStr(name);
      return true;
    }
    case 5208: {
      ChemLock d = DataSgroup(a.Int(0));
      int32_t type = 0;
      if (d) SkGetDataSgroupFieldType(d.sketch(), d.item(), &type);
      a.SetInt(type);
      return true;
    }
    case 5209: {
      ChemLock d = DataSgroup(a.Int(0));
      a.SetStr(d ? ValueText(d) : std::string());
      return true;
    }
    case 5210: {
      ChemLock d = DataSgroup(a.Int(0));
      // A group that cannot be locked answers the zero character.
      a.SetChar(d ? static_cast<uint8_t>(GetDataSgroupTag(d.sketch(), d.item())) : 0);
      return true;
    }
    case 5211: {
      ChemLock d = DataSgroup(a.Int(0));
      int32_t n = 0;
      if (d) SkGetDataSgroupTagAlign(d.sketch(), d.item(), &n);
      a.SetInt(n);
      return true;
    }
    case 5212: GetCoordinates(a); return true;
    case 5213: SetFieldName(a); return true;
    case 5214: {
      ChemLock d = DataSgroup(a.Int(0));
      int32_t type = a.Int(1);
      // Types 0 to 3 are accepted; another value answers false, and this case reports no error of
      // its own for it.
      bool ok = d && type >= 0 && type <= 3;
      if (ok) {
        SkSetDataSgroupFieldType(d.sketch(), d.item(), type);
        d.Changed();
      }
      a.SetBool(ok);
      return true;
    }
    case 5215: SetData(a); return true;
    case 5216: {
      ChemLock d = DataSgroup(a.Int(0));
      if (d) {
        SetDataSgroupTag(d.sketch(), d.item(), a.Byte(1));
        d.Changed();
      }
      a.SetBool(static_cast<bool>(d));
      return true;
    }
    case 5217: {
      ChemLock d = DataSgroup(a.Int(0));
      int32_t n = a.Int(1);
      // The range error is reported only when the group was locked, so a bad id does not add a
      // second error about the number. Both 1 and 10 are allowed.
      if (d && (n < 1 || n > 10)) PLArgError(kArgErrObjectType);
      bool ok = d && n >= 1 && n <= 10;
      if (ok) {
        SkSetDataSgroupTagAlign(d.sketch(), d.item(), n);
        d.Changed();
      }
      a.SetBool(ok);
      return true;
    }
    case 5218: {
      ChemLock d = DataSgroup(a.Int(0));
      if (d) {
        int32_t x = PLToSketchUnits(a.Real(1)), y = PLToSketchUnits(a.Real(2));
        SkSetDataSgroupDisplayRect(d.sketch(), d.item(), SkRect{x, y, 0, 0});
        d.Changed();
      }
      a.SetBool(static_cast<bool>(d));
      return true;
    }
    default: return false;
  }
}

}  // namespace pl
