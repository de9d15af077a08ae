// Fonts of selected objects and measuring text objects again.
#include "sketch/tools/font_attributes.h"

#include "core/drawing/drawing_layer.h"
#include "core/strings/string_copy.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/font_description.h"
#include "sketch/tools/font_merge.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"

#include <cstring>

namespace {

bool IsTextObj(int32_t type) { return type == kObjText || type == kObjDataSgroup; }

// Deleted and locked items are passed over by the walks below, and so is everything inside them,
// because the walks test this before descending.
bool Usable(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & (kItemDeleted | kItemLocked));
}

// Keeps in the first font what both share.
void Merge(FontSpec* font, const FontSpec* other) {
  // A difference leaves a marker: an empty face, size -1 or alignment 0. Further merges keep it,
  // so the order of the objects does not matter for these fields.
  if (std::strcmp(font->faceName, other->faceName) != 0) font->faceName[0] = 0;
  if (font->fontSize != other->fontSize) font->fontSize = -1;
  // A style bit stays valid only if both masks have it and both styles agree on it. With masks 3
  // and 3 and styles 1 and 3, the styles differ in bit 2, so the mask becomes 1.
  font->fontStyleMask = font->fontStyleMask & other->fontStyleMask & ~(font->fontStyle ^ other->fontStyle);
  if (font->fontAlign != other->fontAlign) font->fontAlign = 0;
}

// The first font found is copied whole and later ones are merged into it; merging into the empty
// initial font would make every field look different.
struct FontGather {
  FontSpec font{};
  bool found = false;

  void Take(Sketch* s, int32_t i) {
    FontSpec f{};
    if (!GetObjFontSpec(s, i, &f)) return;
    if (!found)
      font = f;
    else
      Merge(&font, &f);
    found = true;
  }

  // Inside a selected group everything counts.
  void Walk(Sketch* s, bool all) {
    // Unselected groups are entered too, since a selected item may lie inside one.
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if (!Usable(s, i)) continue;
      bool taken = all || (s->items[i].flags & kItemSelected);
      if (taken) Take(s, i);
      if (Sketch* c = GetObjChildSketch(s, i)) Walk(c, taken);
    }
  }
};

void ApplyWalk(Sketch* s, const FontSpec* font) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Usable(s, i)) continue;
    // A selected item is handed over whole, because ApplyFontCB covers its contents itself;
    // descending here as well would apply the font twice.
    if (s->items[i].flags & kItemSelected)
      ApplyFontCB(s, i, font);
    else if (Sketch* c = GetObjChildSketch(s, i))
      ApplyWalk(c, font);
  }
}

}  // namespace

// Does not look at the deleted or locked flags, so a caller that cares must test them first.
int GetObjFontSpec(Sketch* s, int32_t i, FontSpec* out) {
  if (!out || !SkValidItem(s, i) || !s->items[i].rec) return 0;
  if (IsTextObj(s->items[i].type)) {
    EditTextHandle text = GetTextObjText(s, i);
    if (!text) return 0;
    std::memset(out, 0, sizeof *out);
    char face[64] = {0};
    int32_t size = 0;
    uint8_t mask = 0, style = 0;
    QELEditTextGetStyleFromHdl(text, face, &size, &mask, &style);
    QELstrncpy(out->faceName, face, static_cast<int32_t>(sizeof out->faceName) - 1);
    out->fontSize = size;
    out->fontStyleMask = mask;
    out->fontStyle = style;
    out->fontAlign = static_cast<int32_t>(QELEditTextGetAlign(text));
    return 1;
  }
  int32_t index = GetObjFontIndex(s, i);
  return index >= 0 && GetTableFont(index, out) ? 1 : 0;
}

int GatherSelectionFont(Sketch* s, FontSpec* out) {
  if (!s || !out) return 0;
  FontGather g;
  g.Walk(s, false);
  // With no font found, `out` is left untouched.
  if (g.found) *out = g.font;
  return g.found ? 1 : 0;
}

void ApplyFontCB(Sketch* s, int32_t i, const FontSpec* font) {
  if (!font || !Usable(s, i)) return;
  int32_t type = s->items[i].type;
  // The child sketch is tested before the type, so any object that has one is treated as a group.
  // Its members need not be selected, but locked and deleted ones are still skipped.
  if (Sketch* c = GetObjChildSketch(s, i)) {
    for (int32_t k = 0; k < c->itemCount; ++k) ApplyFontCB(c, k, font);
    MarkObjChanged(s, i);
    return;
  }
  if (IsTextObj(type)) {
    RestyleTextObj(s, i, font);
    return;
  }
  int32_t index = GetObjFontIndex(s, i);
  FontSpec f = *font;
  if (index >= 0) {
    if (GetTableFont(index, &f)) MergeFontSpecInto(&f, font);
    // Sub/superscript and formula belong to texts, never to a label font.
    f.fontStyle &= ~kFontTextOnlyBits;
    f.fontStyleMask &= ~kFontTextOnlyBits;
  } else if (type < kObjMolGroup || type == kObjBracketRect || type == kObjOle || type == kObjCircArc ||
             type == kObjSmoothSpline || type == kObjMeta) {
    return;
  }
  // The object is pointed at the index AddFontToTable returns instead of having its old entry
  // edited, as other objects may use that entry.
  SetObjFontIndex(s, i, AddFontToTable(&f));
  MarkObjChanged(s, i);
}

void ApplyFontToObjects(Sketch* s, const FontSpec* font) {
  if (s && font) ApplyWalk(s, font);
}

void ApplyDefaultFont(Sketch* s, int32_t i) {
  FontSpec f{};
  GetDefaultFontSpec(&f);
  ApplyFontCB(s, i, &f);
}

void ApplyDefaultFontToSelection(Sketch* s) {
  // Looks at the top level alone: unlike ApplyWalk, it does not search unselected groups for
  // selected members.
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (Usable(s, i) && (s->items[i].flags & kItemSelected)) ApplyDefaultFont(s, i);
}

void RelayoutTextObj(Sketch* s, int32_t i, int keep) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  int32_t type = s->items[i].type;
  if (type == kObjSubsketch) {
    Sketch* c = GetObjChildSketch(s, i);
    for (int32_t k = 0; c && k < c->itemCount; ++k)
      if (!(c->items[k].flags & kItemDeleted)) RelayoutTextCB(c, k);
    return;
  }
  if (!IsTextObj(type)) return;
  EditTextHandle text = GetTextObjText(s, i);
  if (!text) return;
  SkRect r{};
  GetObjBounds(s, i, &r);
  // The top left corner stays fixed while the right and bottom edges follow the text's measured
  // size, converted to virtual units. `keep` has no effect on this branch.
  if (QELEditTextGetFlags(text) & (kEditTextAutoSize | kEditTextNoBorder)) {
    int32_t size[2] = {0, 0};
    QELEditTextSizeFromHdl(text, size);
    r.right = r.left + QELXVirtual(size[0]);
    r.bottom = r.top + QELYVirtual(size[1]);
    SetObjBounds(s, i, r);
  } else if (!keep) {
    RECT box{r.left, r.top, r.right, r.bottom};
    QELEditTextReformat(text, &box);
  }
}

int RelayoutTextCB(Sketch* s, int32_t i) {
  RelayoutTextObj(s, i, 0);
  return 1;
}
