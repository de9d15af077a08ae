// 3D feature items: creation, names, query texts, colours and settings.
#include "sketch/query3d/feature3d_object.h"

#include "core/memory/mem_convert.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/query3d/feature3d_basis.h"
#include "platform/platform.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/molecule_font_table.h"

#include <cstring>

namespace {

// Creates 3D feature items and reads or changes their name, query text and colour, under settings
// shared by the whole program. New3DObject sets up a record from the current attributes and those
// settings, then signals the lines it extends; Notify3DDependents signals the features that rest
// on an item. The accessors go through Rec, which yields null for anything but a live feature, so
// calls on other items change nothing.
Sk3DSettings g_settings;
bool g_settingsReady = false;

// Palette entry (1..8) to the code written, and code read to the entry.
constexpr int32_t kCodeOfEntry[9] = {0, 1, 0, 2, 3, 5, 4, 15, 9};
// Each entry from 1 to 8 survives the trip through its code, as 7 gives 15 and 15 gives 7. Codes
// need not survive: 6 gives entry 7, which is written as 15.
constexpr int32_t kEntryOfCode[17] = {2, 1, 3, 4, 6, 5, 7, 5, 6, 8, 3, 7, 3, 5, 3, 7, 7};

Sk3DObject* Rec(Sketch* s, int32_t i) { return Is3DFeature(s, i) ? SkRec<Sk3DObject>(s, i) : nullptr; }

void MarkIfFeature(Sketch* s, int32_t i) {
  if (Is3DFeature(s, i)) MarkObjChanged(s, i);
}

// The lines (and normals) whose drawn segments stretch over this feature.
void MarkExtendedLines(Sketch* s, int32_t item) {
  // The extended lines or normals are basis entries of this feature: the first for kObj3DPlaneLine
  // and type 57, the first two for type 60.
  int32_t t = SkType(s, item);
  if (t == kObj3DPlaneLine || t == 57) MarkIfFeature(s, Get3DBasis(s, item, 1));
  if (t == 60) {
    MarkIfFeature(s, Get3DBasis(s, item, 1));
    MarkIfFeature(s, Get3DBasis(s, item, 2));
  }
}

void ReplaceText(QELGlobalHandle* h, const char* text) {
  // The old block is freed first, and a null or empty text leaves the handle at 0, which Get3DName
  // reports as no name.
  if (*h) qelGlobalFree(*h);
  *h = (text && *text) ? qelStrToGlobalHandle(text) : 0;
}

}  // namespace

Sk3DSettings& Get3DSettings() {
  if (!g_settingsReady) Reset3DSettings();
  return g_settings;
}

void Reset3DSettings() {
  g_settings = Sk3DSettings{0.0, {0.5, 0}, {10.0, 0}, {0.5, 0}, 1, 0};
  g_settingsReady = true;
}

int32_t Get3DClassPaletteEntry(int32_t type) {
  static constexpr int8_t kEntryOfClass[12] = {0, 7, 8, 5, 7, 7, 7, 5, 3, 4, 4, 4};
  int32_t c = Sk3DClassOf(type);
  return c > 0 ? kEntryOfClass[c] : 0;
}

int32_t New3DObject(Sketch* s, int32_t type, QELGlobalHandle list, int32_t count) {
  // On each return of -1 the list has been neither stored nor freed, so it stays with the caller.
  // On success the new record holds the handle. The kinds of the entries are not checked here.
  if (!s || !list || type < kObjFirst3D || type > kObjLast3D || count < 0) return -1;
  if (!GrowSketchItems(s, 1)) return -1;
  int32_t i = InsertObjOfType(s, type);
  if (i < 0) return -1;
  s->flags |= kSketchHas3D;
  s->items[i].flags |= kItemNewFlags;
  ApplyCurrentAttributes(s, i);
  SetObjFontIndex(s, i, AddDefaultFont());
  const Sk3DSettings& set = Get3DSettings();
  auto* f = SkRec<Sk3DObject>(s, i);
  if (set.colour) f->hdr.penColor = GetPaletteColor(Get3DClassPaletteEntry(type));
  f->basisCount = count;
  f->basisList = list;
  f->name = 0;
  int32_t c = Sk3DClassOf(type);
  if (c >= 7) f->valueFlag = 0;
  if (c == 4 || type == kObj3DCentroid) f->selectOrder = 0;
  // The class's create hook.
  if (c == 4 || type == kObj3DCentroid) {
    // An average bond length of 360 gives scale 1, and 180 gives 0.5, so the triangle from
    // Get3DMarkerTriangle keeps in proportion to the structure.
    f->markerScale = GetAverageBondLength(s, 0) / 360.0;
  }
  bool dotted = type == 51 || type == 55 || c == 11 || type == 65;
  if (type == kObj3DNormal) {
    SetDefaultArrowheads(s, i);
    // The record is fetched again after the arrowhead call, because f is still written to below.
    f = SkRec<Sk3DObject>(s, i);
  }
  if (dotted && !set.colour) f->hdr.penStyle = 2;
  // This has to follow the storing of basisList, since the lines to mark are read from that list.
  MarkExtendedLines(s, i);
  return i;
}

void Set3DName(Sketch* s, int32_t i, const char* text) {
  if (Sk3DObject* f = Rec(s, i)) ReplaceText(&f->name, text);
}

int Get3DName(Sketch* s, int32_t i, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  Sk3DObject* f = Rec(s, i);
  if (!f || !f->name) return 0;
  qelGlobalHandleToStr(f->name, buffer, size - 1);
  return 1;
}

void Get3DQueryText(Sketch* s, int32_t i, char* buffer, int32_t size) {
  if (!buffer || size < 1) return;
  buffer[0] = 0;
  Sk3DObject* f = Rec(s, i);
  if (f && f->queryText) qelGlobalHandleToStr(f->queryText, buffer, size - 1);
}

void Set3DQueryText(Sketch* s, int32_t i, const char* text) {
  if (Sk3DObject* f = Rec(s, i)) ReplaceText(&f->queryText, text);
}

int32_t Get3DColorCode(Sketch* s, int32_t i) {
  Sk3DObject* f = Rec(s, i);
  if (!f) return 0;
  int32_t entry = FindPaletteColor(f->hdr.penColor);
  // A result of 0 is ambiguous: it stands for entry 2, but also for a colour outside entries 1 to
  // 8 and for an item that is no feature.
  return entry >= 1 && entry <= 8 ? kCodeOfEntry[entry] : 0;
}

void Set3DColorFromCode(Sketch* s, int32_t i, int32_t code) {
  Sk3DObject* f = Rec(s, i);
  if (!f || !Get3DSettings().colour || code < 0 || code > 16) return;
  f->hdr.penColor = GetPaletteColor(kEntryOfCode[code]);
}

void Notify3DDependents(Sketch* s, int32_t item) {
  if (!Is3DFeature(s, item)) return;
  // Only objects that can carry others are worth the scan over all items. It marks direct
  // dependents and does not go on to theirs.
  if (Is3DBasisCapable(s, item)) {
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (k != item && Is3DDependentOf(s, k, item)) MarkObjChanged(s, k);
  }
  MarkExtendedLines(s, item);
}
