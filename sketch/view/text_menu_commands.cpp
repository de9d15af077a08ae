// Text menu commands and menu state.
#include "sketch/view/text_menu_commands.h"

#include "core/menus/menu_table.h"
#include "core/styledtext/edit_text.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/font_merge.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/text_menu.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/view/window_stack.h"

#include "core/strings/string_copy.h"

#include <initializer_list>
#include <cstring>

namespace {

// Menu items count from this base of 1536: item 1 is kTextMenuFont (1537) and item 10 the first
// face (1546).
constexpr int32_t kTextMenuKey = 6 * 256;

// The limit passed on is one below the buffer size, which leaves room for a terminator.
void CopyFace(char* dst, size_t size, const char* src) {
  QELstrncpy(dst, src, static_cast<int32_t>(size) - 1);
}

// The in-place editor's current font and alignment.
void EditorFont(FontSpec* out) {
  InitFontSpecForMerge(out);
  char face[64] = {0};
  int32_t size = 0;
  uint8_t mask = 0, style = 0;
  QELEditTextGetEditStyle(face, &size, &mask, &style);
  CopyFace(out->faceName, sizeof out->faceName, face);
  out->fontSize = size;
  out->fontStyleMask = mask;
  out->fontStyle = style;
  out->fontAlign = static_cast<int32_t>(QELEditTextGetAlign(QELEditTextBuffer()));
}

// Calls fn on every selected item of the tree and every item inside a
// selected container.
template <typename Fn>
void ForEachSelected(Sketch* sketch, Fn fn) {
  SkIterator* it = CreateSkIterator(sketch, 1, kItemSelected);
  if (!it) return;
  // The iterator sets this to the sketch that holds the match. The index i counts within that
  // sketch, which may be a nested one, so fn must use the two together.
  Sketch* where = nullptr;
  for (int32_t i = SkIterNextMatch(it, &where); i >= 0; i = SkIterNextMatch(it, &where))
    if (where->items[i].rec) fn(where, i);
  FreeSkIterator(it);
}

}  // namespace

// Text being edited comes first, then the selection, then the sequence being typed, and last the
// default font. While a sequence is typed, its font is looked up even when the selection has
// supplied one.
void GetCurrentTextFont(Sketch* sketch, FontSpec* out) {
  if (QELEditTextActive()) {
    EditorFont(out);
    return;
  }
  if (!sketch || !GatherSelectionFont(sketch, out)) {
    // While a sequence is typed with nothing selected, the font of the
    // residues to come is the one the commands change.
    if (IsTypingSequence() && GetTableFont(GetSequenceTypingFont(), out)) return;
    GetDefaultFontSpec(out);
    return;
  }
  if (IsTypingSequence()) GetTableFont(GetSequenceTypingFont(), out);
}

void FontDlgInfoFromSpec(const FontSpec* font, QELFontDlgInfo* out) {
  std::memset(out, 0, sizeof *out);
  CopyFace(out->face, 33, font->faceName);
  out->style = static_cast<uint32_t>(font->fontStyle);
  out->mask = static_cast<uint32_t>(font->fontStyleMask);
  out->size = font->fontSize;
  out->align = static_cast<uint32_t>(font->fontAlign);
}

// Fills only the five fields the dialog knows and does not clear the rest, so the caller must pass
// a record that is already set up.
void FontSpecFromFontDlgInfo(const QELFontDlgInfo* info, FontSpec* out) {
  CopyFace(out->faceName, sizeof out->faceName, info->face);
  out->fontStyle = static_cast<int32_t>(info->style);
  out->fontStyleMask = static_cast<int32_t>(info->mask);
  out->fontSize = info->size;
  out->fontAlign = static_cast<int32_t>(info->align);
}

// One number carries both directions: the low three bits are horizontal and 0x70 is vertical, so
// 0x21 gives 1 and 0x20. A part that is 0 leaves its attribute and mask bit as they were; the
// caller must have set the mask beforehand.
void SetAttrsTextAlign(int32_t align, ObjectAttributes* attrs) {
  if (align & 7) {
    attrs->textHAlign = align & 7;
    attrs->mask |= kAttrMaskHAlign;
  }
  if (align & 0x70) {
    attrs->textVAlign = align & 0x70;
    attrs->mask |= kAttrMaskVAlign;
  }
}

// The reverse of SetAttrsTextAlign. A direction whose mask bit is missing contributes 0, and its
// stored value is not used.
int32_t GetAttrsTextAlign(const ObjectAttributes* attrs) {
  int32_t align = 0;
  if (attrs->mask & kAttrMaskHAlign) align |= attrs->textHAlign & 7;
  if (attrs->mask & kAttrMaskVAlign) align |= attrs->textVAlign & 0x70;
  return align;
}

// Exactly one target is changed: the text being edited, else the selected objects, else the font
// of the sequence being typed. The default for new styled text is updated in every case, even when
// there is no target. While text is edited, font is also an output: it returns as the editor's
// font with the change merged in.
void ApplyFontToSelection(Sketch* sketch, FontSpec* font, int undo) {
  BeginSketchDrawing();
  if (QELEditTextActive()) {
    if (QELEditTextSelection())
      QELEditTextRestyleSelection(font->faceName, font->fontSize, static_cast<uint8_t>(font->fontStyleMask),
                                  static_cast<uint8_t>(font->fontStyle));
    FontSpec merged;
    EditorFont(&merged);
    MergeFontSpecInto(&merged, font);
    *font = merged;
  } else if (sketch && SketchHasSelection(sketch)) {
    // The snapshot must come before the first change to the objects, or undo would bring back the
    // new font.
    if (undo) SaveUndoSnapshot();
    ApplyFontToObjects(sketch, font);
    // A new font changes the size of a text, so the layout follows once the fonts are set.
    ForEachSelected(sketch, [](Sketch* s, int32_t i) { RelayoutTextCB(s, i); });
    HideReactionLabels();
  } else if (IsTypingSequence()) {
    FontSpec sequence;
    if (!GetTableFont(GetSequenceTypingFont(), &sequence)) GetDefaultFontSpec(&sequence);
    MergeFontSpecInto(&sequence, font);
    // The merged font goes into the table, and typing continues with the entry returned for it.
    SetSequenceTypingFont(AddFontToTable(&sequence));
  }
  EndSketchDrawing();
  // New styled texts take the record's face and size unless it leaves them
  // open, and its style bits under its mask.
  FontSpec next;
  InitFontSpecForMerge(&next);
  uint8_t style = 0;
  QELEditTextGetDefaultStyle(next.faceName, &next.fontSize, &style);
  next.fontStyle = style;
  // The defaults are the base and the new record is merged over them, so what it leaves open keeps
  // its old value.
  MergeFontSpecInto(&next, font);
  QELEditTextStyle(next.faceName, next.fontSize, static_cast<uint8_t>(next.fontStyle));
  FontSpec current;
  // The font is read again because the record just applied may hold only part of one, such as a
  // single style bit.
  GetCurrentTextFont(sketch, &current);
  UpdateTextMenuChecks(&current);
}

// Returns 0 when the dialog is not confirmed or the command is no font change, in both cases
// before anything is applied. Otherwise a change record is built, from the dialog or the menu
// item, and ApplyFontToSelection carries it out.
int DoTextMenuCommand(Sketch* sketch, int32_t item, int undo) {
  int32_t command = kTextMenuKey + item;
  FontSpec change;
  InitFontSpecForMerge(&change);
  ObjectAttributes attrs;
  if (sketch)
    GatherSelectionAttributes(sketch, &attrs);
  else
    GetCurrentAttributes(&attrs);
  int32_t align = GetAttrsTextAlign(&attrs);
  FontSpec current;
  GetCurrentTextFont(sketch, &current);
  if (command == kTextMenuFont) {
    QELFontDlgInfo info;
    FontDlgInfoFromSpec(&current, &info);
    // Replaces the alignment that came with the font by the one gathered from the attributes.
    info.align = static_cast<uint32_t>(align);
    SelectionSummary summary;
    GetSelectionSummary(sketch, &summary);
    int32_t groups = kQELFontGroupAll;
    // The dialog offers alignment only when the selection has text, and the script styles only
    // while text is edited.
    if (!summary.hasText) groups &= ~kQELFontGroupAlign;
    if (!QELEditTextActive()) groups &= ~kQELFontGroupScripts;
    if (QELSelectFontDialog(GetSketchWindow(), &info, groups) != 1) return 0;
    // Starting from the current font keeps the fields that the dialog does not carry.
    change = current;
    FontSpecFromFontDlgInfo(&info, &change);
    if (sketch) {
      ObjectAttributes alignOnly;
      // With the mask at zero, only the alignment parts set next are marked for applying; the
      // other attributes of the selection stay as they are.
      std::memset(&alignOnly, 0, sizeof alignOnly);
      SetAttrsTextAlign(static_cast<int32_t>(info.align), &alignOnly);
      ApplyAttributesToSelection(sketch, &alignOnly);
      ForEachSelected(sketch, [](Sketch* s, int32_t i) { MarkObjChanged(s, i); });
    }
  } else {
    char face[96] = {0};
    // A face command has no name of its own; the name is the text of the menu item. For the other
    // commands face stays empty.
    if (command >= kTextMenuFirstFace) QELGetMenuString(command, face);
    if (!TextMenuChange(command, &current, face, &change)) return 0;
  }
  ApplyFontToSelection(sketch, &change, undo);
  return 1;
}

void UpdateTextMenu(Sketch* sketch, const SelectionSummary* summary) {
  SelectionSummary own;
  if (!summary) {
    GetSelectionSummary(sketch, &own);
    // own is declared outside this block so that the pointer stays valid to the end of the
    // function.
    summary = &own;
  }
  const SelectionSummary& s = *summary;
  bool editing = QELEditTextActive() != 0, typing = IsTypingSequence() != 0;
  bool any = s.hasText || s.hasRlogic || s.hasNoStructure || s.hasSuperatom || s.hasResidue || s.looseAtomCount ||
             s.looseBondCount || s.hasMolecule || s.hasPlus || s.hasRgroupLabel || s.hasChiralFlag || s.count3D ||
             s.hasDataSgroup;
  if (!any && !editing && !typing) {
    QELDisableMenuItem(kTextMenuFont);
    // The loop relies on the style commands being numbered without gaps, 1539 to 1545. Default and
    // the face items lie outside that range and are not touched. The early return also leaves the
    // check marks as they were.
    for (int32_t c = kTextMenuRegular; c <= kTextMenuFormula; ++c) QELDisableMenuItem(c);
    return;
  }
  for (int32_t c : {kTextMenuFont, kTextMenuRegular, kTextMenuBold, kTextMenuItalic, kTextMenuUnderline})
    QELEnableMenuItem(c);
  // Superscript, subscript and formula need text to act on, so a selection of atoms alone enables
  // the plain styles but not these three.
  bool scripts = s.hasText || editing || typing;
  for (int32_t c = kTextMenuSuperscript; c <= kTextMenuFormula; ++c) QELToggleMenuItem(c, scripts ? 1 : 0);
  FontSpec current;
  GetCurrentTextFont(sketch, &current);
  UpdateTextMenuChecks(&current);
}
