// The Sequence menu.
#include "sketch/residues/sequence_menu.h"

#include "core/files/resource_strings.h"
#include "core/menus/menu_table.h"
#include "sketch/residues/residue_list_window.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/seams/sequence_settings_seam.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_data_access.h"

#include <cstdio>

namespace {

// The strings for code lengths 1 to 5 must keep consecutive ids from here on, because
// SequenceTypeLabel adds the length less one: length 3 loads 2032, and length 5 loads 2034, just
// below the delimited string.
constexpr int32_t kFirstLengthString = 2030;  // "1 letter"
constexpr int32_t kDelimitedString = 2035;
constexpr int32_t kSequenceToolButton = 25;

QELCommandId Item(int32_t n) { return kSequenceMenu + n; }

// The switch of the drawing settings behind a display item, in f.
int32_t* DisplaySwitch(SequenceFormat* f, int32_t item) {
  // The pointer leads into the caller's own copy of the format, so a change through it counts only
  // once that copy is stored. Null tells DoSequenceMenu that the item is no display switch.
  switch (item) {
    case kSeqMenuShowSequenceBonds:
      return &f->showSequenceBonds;
    case kSeqMenuShowCrosslinkBonds:
      return &f->showCrosslinkBonds;
    case kSeqMenuShowLeavingGroups:
      return &f->showLeavingGroups;
    case kSeqMenuShowResidueBrackets:
      return &f->showResidueBrackets;
    default:
      return nullptr;
  }
}

void ToggleResidueList(QELWindowRecord* window) {
  int32_t on = GetResidueListFlag() ? 0 : 1;
  SetResidueListFlag(on);
  QELCheckMenuItem(Item(kSeqMenuResidueList), on);
  // With the sequence tool active the list follows the flag at once. With another tool, switching
  // on selects the sequence tool instead, and switching off changes only the flag and the check
  // mark.
  if (GetCurrentTool() == kSequenceTool)
    ShowResidueList(window, on);
  else if (on)
    SelectTool(window, kSequenceTool, kSequenceToolButton);
}

void ChooseType(int32_t type) {
  if (type < 0 || type >= GetSequenceTypeCount()) return;
  // Compared before the index is set; afterwards the two would already agree and an open list
  // would not be reopened.
  bool changed = type != GetCurrentSequenceType();
  SetCurrentSequenceTypeIndex(type);
  ApplySequenceType(type);
  if (changed && GetCurrentTool() == kSequenceTool && GetResidueListFlag() && IsResidueListOpen()) {
    // The list shows the entries of the map it was opened for.
    QELWindowRecord* owner = GetResidueListOwner();
    CloseResidueList();
    OpenResidueList(owner);
  }
}

}  // namespace

void SequenceTypeLabel(int32_t i, char* out, int32_t size) {
  if (!out || size <= 0) return;
  out[0] = 0;
  const SequenceType* t = GetSequenceTypeAt(i);
  if (!t) return;
  char length[40] = "";
  // Any length outside 1 to 5 counts as delimited, such as the 0 that the customize dialog stores
  // for that choice.
  int32_t id = t->codeLength >= 1 && t->codeLength <= 5 ? kFirstLengthString + t->codeLength - 1 : kDelimitedString;
  QELLoadString(id, length, sizeof length);
  std::snprintf(out, static_cast<size_t>(size), "%s - %s", t->name, length);
}

void RebuildSequenceMenu() {
  // Going from the last item down leaves the numbers of those still to be deleted unchanged, and
  // the stop at the first type item spares the fixed items before it.
  for (int32_t n = QELGetMenuItemCount(kSequenceMenu); n >= kSeqMenuFirstType; --n) QELDeleteMenuItem(Item(n));
  int32_t count = GetSequenceTypeCount();
  for (int32_t i = 0; i < count; ++i) {
    char label[128];
    SequenceTypeLabel(i, label, sizeof label);
    QELAppendMenuItem(kSequenceMenu, label);
  }
  if (GetCurrentSequenceType() < 0 || GetCurrentSequenceType() >= count) SetCurrentSequenceTypeIndex(0);
  ApplySequenceType(GetCurrentSequenceType());
}

void DoSequenceMenu(QELWindowRecord* window, int32_t item) {
  SequenceFormat f = *GetDrawSequenceFormat();
  if (int32_t* on = DisplaySwitch(&f, item)) {
    *on = *on ? 0 : 1;
    StoreDrawSequenceFormat(f);
    QELCheckMenuItem(Item(item), *on);
    LoadSequenceShowFields();
    InvalidateSketchArea();
    return;
  }
  if (item == kSeqMenuResidueList) {
    ToggleResidueList(window);
    return;
  }
  if (item == kSeqMenuCustomize) {
    CustomizeSequenceMenu(window);
    return;
  }
  if (item >= kSeqMenuFirstType) ChooseType(item - kSeqMenuFirstType);
}

void UpdateSequenceMenuChecks() {
  SequenceFormat f = *GetDrawSequenceFormat();
  // Each item listed here needs a case in DisplaySwitch, since its result is used without a null
  // test.
  for (int32_t item : {kSeqMenuShowSequenceBonds, kSeqMenuShowCrosslinkBonds, kSeqMenuShowLeavingGroups,
                       kSeqMenuShowResidueBrackets})
    QELCheckMenuItem(Item(item), *DisplaySwitch(&f, item));
  QELCheckMenuItem(Item(kSeqMenuResidueList), GetResidueListFlag());
  int32_t count = GetSequenceTypeCount();
  // Without types the radio range would run from item 8 back to item 7, which is Customize. With
  // three types it covers 8 to 10, and current index 2 marks item 10.
  if (count <= 0) return;
  if (HMENU menu = qelGetMenuOfCommand(Item(kSeqMenuFirstType), nullptr))
    CheckMenuRadioItem(menu, static_cast<UINT>(Item(kSeqMenuFirstType)),
                       static_cast<UINT>(Item(kSeqMenuFirstType + count - 1)),
                       static_cast<UINT>(Item(kSeqMenuFirstType + GetCurrentSequenceType())), MF_BYCOMMAND);
}
