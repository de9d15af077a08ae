// Filling a box from the current record of the database, passing fills,
// clears, refreshes and record moves on to the linked boxes, and moving the
// cursor through the database control. Every database access is bracketed
// by PushDb and PopDb of the box's database.
#include "controls/qelbox/box_control.h"

#include "controls/common/link_calls.h"
#include "platform/memory.h"

#include <cstring>
#include <vector>

namespace {


// Reads a path as a flat list of pairs, a cursor context followed by a record index. Anything but
// a plain array of longs gives an empty list, which the callers treat as a path with no entries.
std::vector<int32_t> PathValues(const VARIANT* path) {
  std::vector<int32_t> out;
  if (path == nullptr || path->vt != (VT_ARRAY | VT_I4) || path->parray == nullptr) return out;
  SAFEARRAY* a = path->parray;
  // These starting bounds describe an empty array, so the loop runs zero times if the bounds
  // cannot be read.
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(a, 1, &lo);
  SafeArrayGetUBound(a, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    LONG v = 0;
    SafeArrayGetElement(a, &i, &v);
    out.push_back(v);
  }
  return out;
}

// Replaces whatever the path held. The old contents go first, so when no array can be made the
// path is left empty; otherwise the path owns the new array and VariantClear frees it.
void SetPathValues(VARIANT* path, const std::vector<int32_t>& values) {
  VariantClear(path);
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  if (a == nullptr) return;
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    LONG v = values[static_cast<size_t>(i)];
    SafeArrayPutElement(a, &i, &v);
  }
  path->vt = VT_ARRAY | VT_I4;
  path->parray = a;
}

}  // namespace

// On true the database has been pushed and the caller owes one PopDb; on false nothing is left
// pushed. The id is asked of the database control only while the box has none.
bool CVOKACtrl::EnsureDatabase() {
  LinkBeforeUse();
  if (state_.dbId <= 0) LinkGetDBID(DbControlLink(), &state_.dbId);
  if (state_.dbId <= 0 || client_ == nullptr) return false;
  // A database the core cannot make current is not used (and not popped).
  if (!client_->PushDb(state_.dbId)) return false;
  // The field lookup works in the current database, so it has to follow the push.
  ResolveField();
  return true;
}

// Answers false only when the database was asked and did not know the name. A blank name, or a
// database that cannot be reached, counts as true.
bool CVOKACtrl::FieldExists(const std::string& name) {
  size_t start = name.find_first_not_of(" \t");
  if (start == std::string::npos || client_ == nullptr) return true;
  LinkBeforeUse();
  if (state_.dbId <= 0) LinkGetDBID(DbControlLink(), &state_.dbId);
  if (state_.dbId <= 0 || !client_->PushDb(state_.dbId)) return true;
  const int32_t field = client_->GetFieldFromPathName(name.c_str() + start);
  client_->PopDb();
  return field >= 0;
}

// Needs the box's database pushed. The result is kept until LinkSetDBID sets the field number to
// -1; a name that is not found changes nothing, so the next call tries again.
void CVOKACtrl::ResolveField() {
  if (state_.fieldNumber > 0 && state_.fieldType > 0) return;
  size_t start = state_.fieldName.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  int32_t field = client_->GetFieldFromPathName(state_.fieldName.c_str() + start);
  if (field < 0) return;
  state_.fieldType = client_->GetFieldType(field);
  voka_controls::ClientTraceLine("   of type: %ld\n", static_cast<long>(state_.fieldType));
  state_.fieldNumber = field;
  state_.cursorContext = client_->GetFieldParent(field);
  path_.BuildPath(client_.get(), field);
}

// Expects the field resolved, its database pushed and the cursor already on the record, as Fill
// arranges.
void CVOKACtrl::ReadFieldValue() {
  const int32_t field = state_.fieldNumber;
  const int32_t type = state_.fieldType;
  data_.SetDigits(state_.digits, state_.scientific);
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  bool ok = false;
  if (CValueHolder::IsStructureType(type)) {
    int32_t sketch = 0;
    if (client_->GetFieldSketch(field, &sketch) && sketch != 0) {
      // The holder keeps a copy of its own; the core's sketch is deleted.
      first.vt = VT_I4;
      first.lVal = client_->CopySketch(sketch);
      client_->DeleteSketch(sketch);
      ok = first.lVal != 0;
      if (ok) first.lVal = HighlightAndOrient(first.lVal);
    }
  } else if (type == 4 || type == 17) {
    first.vt = VT_R8;
    ok = client_->GetFieldReal(field, &first.dblVal) != 0;
  } else if (type == 3) {
    first.vt = VT_I4;
    ok = client_->GetFieldInteger(field, reinterpret_cast<int32_t*>(&first.lVal)) != 0;
  } else if (type == 5) {
    // A range is the one type that fills both variants; for the others the second stays empty and
    // is passed on as null.
    first.vt = VT_R8;
    second.vt = VT_R8;
    ok = client_->GetFieldRange(field, &first.dblVal, &second.dblVal) != 0;
  } else {
    // All remaining types are read as text, from a core buffer turned into a memory block. With a
    // length of 10 and a zero at offset 4, four characters are kept.
    int32_t buffer = 0, size = 0;
    if (client_->GetFieldBuffer(field, &buffer, &size)) {
      int32_t length = 0;
      HGLOBAL block = client_->PLBuffIDToHandle(buffer, &length, "QELData");
      const char* bytes = block != 0 ? static_cast<const char*>(GlobalLock(block)) : nullptr;
      if (bytes != nullptr) {
        // The text ends at the first zero, and never past the block.
        size_t n = strnlen(bytes, static_cast<size_t>(length));
        first.vt = VT_BSTR;
        first.bstrVal = VokaSysAllocStringLenA(bytes, static_cast<UINT>(n));
        ok = true;
        GlobalUnlock(block);
      }
      // The block and the core's buffer are released separately, also when the lock failed.
      if (block != 0) GlobalFree(block);
      client_->DeleteBuffer(buffer);
    }
  }
  CopyDisplayOptions();
  if (ok) data_.SetValues(type, &first, second.vt == VT_EMPTY ? nullptr : &second);
  // A failed read leaves the holder cleared; either way the container
  // hears of the new data.
  FireChanged(kEventDataChanged, &dataNesting_);
  VariantClear(&first);
  VariantClear(&second);
}

// Returns whether the cursor could be set to the record. EnsureDatabase's push is undone exactly
// once: early on the branches that call other boxes, otherwise at the end, which is what popped
// keeps track of.
bool CVOKACtrl::Fill(int32_t index, bool passOn, bool clearIfMissing, int mode, VARIANT* path) {
  CommitTextEdit();
  const bool navigation = state_.navigationButtons > 0;
  if (!EnsureDatabase()) {
    if (navigation) nav_.EnableBar(false);
    return false;
  }
  bool result = false;
  bool popped = false;
  client_->SetCursorContext(state_.cursorContext);
  if (client_->SetCursorIndex(index)) {
    data_.ClearValues();
    state_.cursorIndex = index;
    if (navigation) ShowRecordState(client_->GetCursorMaxIndex());
    result = true;
    // The container hears of the move before it hears of the new value.
    FireEvent(kEventCursorChanged);
    if (state_.fieldNumber >= 0) ReadFieldValue();
    if (state_.cursorContext > 0) path_.StoreCursors(client_.get());
    if (state_.dataOrQuery) ResetView();
    if (passOn && state_.fieldNumber >= 0) {
      // The linked boxes push and pop for themselves, so this box's database is let go before they
      // are called.
      client_->PopDb();
      popped = true;
      if (mode == kModeFill) PassFill(index);
      else if (mode == kModeSync) PassSync(index, path);
    }
  } else {
    int32_t count = client_->GetCursorMaxIndex();
    if (count == 0 && navigation) nav_.EnableBar(false);
    // The box that asked for the move keeps its value while its own
    // request runs.
    if (clearIfMissing && !movingItself_) {
      // The same order as above: pop first, then clear this box and the linked ones.
      client_->PopDb();
      popped = true;
      ClearBox(true);
      PassClear(true);
      if (navigation) nav_.ResetNumbers();
    } else if (navigation && count != 0) {
      if (count < 0) count = client_->GetCursorMaxIndex();
      ShowRecordState(count);
    }
  }
  if (!popped) client_->PopDb();
  Redraw();
  return result;
}

void CVOKACtrl::ClearBox(bool clear) {
  if (!clear) return;
  state_.cursorIndex = 0;
  VARIANT empty;
  VariantInit(&empty);
  SetDataValue(empty);
  if (state_.navigationButtons > 0) nav_.EnableBar(false);
  Redraw();
}

// Fills the linked boxes around record index. For index 3 the parent link gets record 1, the same
// link 3 and the next link 4; the parent and next boxes clear themselves when their record is
// missing, the same box does not.
void CVOKACtrl::PassFill(int32_t index) {
  ResolveLinks();
  passing_ = true;
  ::LinkDataFill(parentLink_, state_.dbId, 1, 1, 1);
  ::LinkDataFill(sameLink_, state_.dbId, index, 0, 0);
  ::LinkDataFill(nextLink_, state_.dbId, index + 1, 1, 0);
  passing_ = false;
}

// Uses the same indexes as PassFill, but each link gets its own copy of the path, because the
// entry for this box's context differs from link to link.
void CVOKACtrl::PassSync(int32_t index, VARIANT* path) {
  ResolveLinks();
  passing_ = true;
  struct Pass {
    IDispatch* link;
    int32_t index;
    int32_t clear;
    int32_t flag;
  } passes[] = {{parentLink_, 1, 1, 1}, {sameLink_, index, 0, 0}, {nextLink_, index + 1, 1, 0}};
  for (const Pass& p : passes) {
    if (p.link == nullptr) continue;
    VARIANT copy;
    VariantInit(&copy);
    if (path != nullptr) VariantCopy(&copy, path);
    SetPathIndex(&copy, p.index);
    ::LinkDataSync(p.link, state_.dbId, p.index, p.clear, p.flag, &copy);
    VariantClear(&copy);
  }
  passing_ = false;
}

// The parent and next links are told to clear whatever the argument is; only the same link
// receives it.
void CVOKACtrl::PassClear(bool clear) {
  ResolveLinks();
  passing_ = true;
  ::LinkClearData(parentLink_, 1);
  ::LinkClearData(sameLink_, clear ? 1 : 0);
  ::LinkClearData(nextLink_, 1);
  passing_ = false;
}

// Rereads the current record without passing the fill on, since the linked boxes get a refresh
// instead and so reread the records they are on.
void CVOKACtrl::Refill(bool passOn) {
  Fill(state_.cursorIndex, false, false, kModeFill, nullptr);
  if (!passOn) return;
  ResolveLinks();
  passing_ = true;
  ::LinkRefreshBox(parentLink_, state_.dbId);
  ::LinkRefreshBox(sameLink_, state_.dbId);
  ::LinkRefreshBox(nextLink_, state_.dbId);
  passing_ = false;
}

bool CVOKACtrl::IsAncestorContext(int32_t ancestor, int32_t field) {
  return client_ != nullptr && client_->IsFieldAncestor(state_.dbId, ancestor, field) != 0;
}

// Sets the index of this box's context in the path, adding a pair if there is none. Pairs run from
// ancestor to descendant, and an insertion keeps that order.
void CVOKACtrl::SetPathIndex(VARIANT* path, int32_t x) {
  const int32_t k = state_.cursorContext;
  std::vector<int32_t> v = PathValues(path);
  // An odd last value has no partner and is dropped.
  v.resize(v.size() & ~static_cast<size_t>(1));
  if (v.empty()) {
    SetPathValues(path, {k, x});
    return;
  }
  for (size_t i = 0; i < v.size(); i += 2)
    if (v[i] == k) {
      v[i + 1] = x;
      SetPathValues(path, v);
      return;
    }
  if (IsAncestorContext(k, v[0])) {
    v.insert(v.begin(), {k, x});
  } else {
    // Looks for the last pair whose context is an ancestor of k. With four values, none is 5; if
    // the second pair is the last ancestor, after becomes 4 and the new pair goes at the end.
    size_t after = v.size() + 1;  // none
    for (size_t i = 0; i < v.size(); i += 2)
      if (IsAncestorContext(v[i], k)) after = i + 2;
    if (after > v.size()) return;  // no place for it: the path stays as it is
    v.insert(v.begin() + static_cast<long>(after), {k, x});
  }
  SetPathValues(path, v);
}

// Finds this box's record in the path. A pair for its own context gives the index; failing that,
// an ancestor's pair means the parent record moved, so record 1 is taken.
void CVOKACtrl::Sync(int32_t dbId, bool clearIfMissing, int32_t flag, VARIANT* path) {
  voka_controls::ClientTraceLine("BOX:  DATASYNC(%ld, %ld)\n", static_cast<long>(dbId), -1L);
  state_.dbId = dbId;
  std::vector<int32_t> v = PathValues(path);
  int32_t found = 0;
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    if (v[i] == state_.cursorContext) {
      found = v[i + 1];
      break;
    }
    if (IsAncestorContext(v[i], state_.cursorContext)) found = 1;
  }
  if (found > 0) {
    Fill(found, true, clearIfMissing, kModeSync, path);
    return;
  }
  // The path does not concern this box. The database is only checked for use and popped again,
  // then the path goes on unchanged with index 0 or less.
  if (!EnsureDatabase()) return;
  client_->PopDb();
  ResolveLinks();
  passing_ = true;
  ::LinkDataSync(parentLink_, dbId, found, clearIfMissing ? 1 : 0, flag, path);
  ::LinkDataSync(sameLink_, dbId, found, clearIfMissing ? 1 : 0, flag, path);
  ::LinkDataSync(nextLink_, dbId, found, clearIfMissing ? 1 : 0, flag, path);
  passing_ = false;
}

// Does not fill the box directly: the move is asked of the database control with a one-pair path.
// passing_ stays clear, so a sync coming back to this box is accepted.
void CVOKACtrl::MoveTo(int32_t index) {
  if (index <= 0 || state_.dbId <= 0 || client_ == nullptr) return;
  if (client_->PushDb(state_.dbId)) {
    // Puts back the cursors that the last successful Fill stored, before the move is asked for.
    path_.RestoreCursors(client_.get());
    client_->PopDb();
  }
  VARIANT path;
  VariantInit(&path);
  SetPathValues(&path, {state_.cursorContext, index});
  movingItself_ = true;
  ::LinkDataSync(DbControlLink(), state_.dbId, index, 0, 0, &path);
  movingItself_ = false;
  VariantClear(&path);
}

std::string CVOKACtrl::DisplayString() {
  if (CValueHolder::IsStructureType(state_.fieldType)) return std::string();
  return CurrentHolder().DisplayText();
}

// The form link's calls on the box. A call that reaches a box while it is
// passing a call on came back through a ring of links, and stops here.
void CVOKACtrl::LinkDataFill(int32_t dbId, int32_t index, int32_t clearIfMissing) {
  if (passing_) return;
  voka_controls::ClientTraceLine("BOX:  DATAFILL(%ld, %ld)\n", static_cast<long>(dbId), static_cast<long>(index));
  state_.dbId = dbId;
  Fill(index, true, clearIfMissing != 0, kModeFill, nullptr);
}

// The field number belongs to the old database; -1 makes ResolveField look the name up again at
// the next use.
void CVOKACtrl::LinkSetDBID(int32_t dbId) {
  if (passing_) return;
  state_.dbId = dbId;
  voka_controls::ClientTraceLine("BOX:  SETDBID: %d\n", static_cast<int>(dbId));
  state_.fieldNumber = -1;
  ResolveLinks();
  passing_ = true;
  ::LinkSetDBID(sameLink_, dbId);
  ::LinkSetDBID(nextLink_, dbId);
  ::LinkSetDBID(parentLink_, dbId);
  passing_ = false;
  // No database: no record to number.
  if (dbId <= 0) nav_.ResetNumbers();
}

void CVOKACtrl::LinkSetDataOrQuery(int32_t flag) {
  if (passing_) return;
  voka_controls::ClientTraceLine("BOX:  DATAORQUERY: %d\n", static_cast<int>(flag));
  SetDataOrQueryFlag(flag);
  ResolveLinks();
  passing_ = true;
  ::LinkDataOrQuery(sameLink_, flag);
  ::LinkDataOrQuery(nextLink_, flag);
  ::LinkDataOrQuery(parentLink_, flag);
  passing_ = false;
}

// With clear at 0 this box keeps its data, but the call still goes on to the linked boxes.
void CVOKACtrl::LinkClearData(int32_t clear) {
  if (passing_) return;
  voka_controls::ClientTraceLine("BOX:  CLEARDATA\n");
  ClearBox(clear != 0);
  PassClear(clear != 0);
}

void CVOKACtrl::LinkRefreshBox(int32_t dbId) {
  if (passing_) return;
  voka_controls::ClientTraceLine("BOX:  REFRESH\n");
  state_.dbId = dbId;
  Refill(true);
}

void CVOKACtrl::LinkDataSync(int32_t dbId, int32_t clearIfMissing, int32_t flag, VARIANT* path) {
  if (passing_) return;
  Sync(dbId, clearIfMissing != 0, flag, path);
}

// The text edit is committed before currentHolder changes, while the holder it began with is still
// current.
void CVOKACtrl::SetDataOrQueryFlag(int32_t flag) {
  CommitTextEdit();
  state_.dataOrQuery = flag != 0;
  state_.currentHolder = state_.dataOrQuery ? 1 : 0;
  // The record buttons belong to data mode (TRUE as automation gives it).
  nav_.ShowBar(flag == 1 || flag == -1);
  bars_.DestroyBars();
  InvalidateControl();
  modified_ = true;
}
