/*
 * Holds the program's record of drawing preferences and carries its values to the sketch code, the
 * menus and the window. The setters by id and by section change only the record; ApplyDrawSettings
 * and ApplySettingsToSketch pass the values on, the latter also to objects already drawn when
 * asked. A table pairs each setting id with the size and place of its field, so access by id works
 * on the program record and on copies alike. Two fields are handles of lists that the record owns,
 * and the setters free the old list when another replaces it. The sketch code sees a smaller
 * structure, filled from the record and partly stored back through two callbacks.
 */
#include "draw/draw_settings.h"

#include "core/strings/string_copy.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/framework/display_switches.h"
#include "core/memory/global_handle.h"
#include "core/menus/menu_table.h"
#include "pl/host/sketch_display.h"
#include "sketch/chem/records/atom.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <strings.h>

namespace {

// Starts zeroed, so the clearing inside the first SetDefaultDrawSettings finds no handle to free.
DrawSettings g_record{};
int32_t g_defaultsSet = 0;

constexpr uint32_t kBlack = 0x000000;

}  // namespace

// Matches by prefix and hands back the wanted spelling, not the listed one: with "Arial Black"
// installed, "arial" is accepted and out receives "arial". The size must be at least 1, because
// the last byte is always written.
void InstalledFace(const char* wanted, char* out, size_t size) {
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  char first[64] = {};
  for (int32_t i = 0; i < count; ++i) {
    char name[64] = {};
    QELGetFontListName(list, i, name, sizeof name);
    if (i == 0) QELstrncpy(first, name, static_cast<int32_t>(sizeof first) - 1);
    // An empty wanted name would compare zero characters and match the first entry, so it is kept
    // out here and ends at the first installed face below.
    if (wanted[0] != '\0' && strncasecmp(name, wanted, std::strlen(wanted)) == 0) {
      std::strncpy(out, wanted, size - 1);
      out[size - 1] = '\0';
      return;
    }
  }
  // With an empty font list the wanted name itself is used. strncpy writes no terminator when it
  // cuts a long name, hence the explicit one after it.
  std::strncpy(out, count > 0 ? first : wanted, size - 1);
  out[size - 1] = '\0';
}

namespace {

// Zeroes the field after freeing, which makes a second call on the same field harmless.
void FreeHandle(QELGlobalHandle* handle) {
  if (*handle != 0) qelGlobalFree(*handle);
  *handle = 0;
}

// Stores a list handle: the one held before is freed unless it is the one
// stored again.
void StoreHandle(QELGlobalHandle* field, QELGlobalHandle value) {
  if (*field != value) FreeHandle(field);
  *field = value;
}

// The accessor takes the record as its argument instead of storing an address, so one table serves
// whichever record is passed in.
struct FieldOf {
  int32_t id;
  int32_t size;
  void* (*at)(DrawSettings*);
};

// The lambda captures nothing, which is what lets it convert to the plain function pointer in
// FieldOf.
#define FIELD(id, member) \
  { id, static_cast<int32_t>(sizeof(DrawSettings::member)), [](DrawSettings* r) -> void* { return &r->member; } }

// Rows follow the sections, not the ids (183 stands before 177). Find searches from the top and
// needs no order, but an id entered twice would reach only its first row. The field slot12 has no
// id and is reached by section code 12 alone.
const FieldOf kFields[] = {
    FIELD(102, chem.stdBondLength), FIELD(103, chem.hashSpacing), FIELD(104, chem.bondSpacing),
    FIELD(105, chem.stereoWidth), FIELD(106, chem.hydrogenLabels), FIELD(107, chem.numberSize),
    FIELD(108, chem.labelMargin),
    FIELD(131, line.fillPattern), FIELD(132, line.fillColour), FIELD(133, line.opaque),
    FIELD(134, line.thickness), FIELD(135, line.lineColour), FIELD(136, line.lineStyle),
    FIELD(137, line.arrowLength),
    FIELD(151, font.font), FIELD(166, font.alignHor), FIELD(167, font.alignVer),
    FIELD(152, font.superSize), FIELD(153, font.superOffset), FIELD(154, font.subSize),
    FIELD(165, font.subOffset),
    FIELD(183, general.bondDrawing), FIELD(177, general.abbreviate), FIELD(178, general.valenceMessage),
    FIELD(179, general.fusePrompt), FIELD(180, general.deleteTerminal),
    FIELD(181, general.highlightLast), FIELD(182, general.aromAdjust), FIELD(184, general.openWedge),
    FIELD(171, general.resetMode), FIELD(172, general.reverseVideo), FIELD(173, general.wysiwyg),
    FIELD(174, general.toolbarHelp), FIELD(175, general.ctfileToClip),
    FIELD(176, general.snapToObject),
    FIELD(191, rulers.ruler), FIELD(192, rulers.grid),
    FIELD(211, checks.overlapped), FIELD(212, checks.notElement), FIELD(213, checks.molGroups),
    FIELD(215, checks.rxnInMol), FIELD(216, checks.atomMaps), FIELD(217, checks.missingReactants),
    FIELD(218, checks.missingProducts), FIELD(219, checks.nonChemical), FIELD(220, checks.textLabels),
    FIELD(221, checks.hydrogens), FIELD(222, checks.valences), FIELD(223, checks.ctfileWarn),
    FIELD(214, checks.verifyRxn), FIELD(224, checks.rgroupsInRxn),
    FIELD(231, query3d.rotateIncrement), FIELD(232, query3d.measure),
    FIELD(233, query3d.exclusionIgnore), FIELD(234, query3d.distanceRange),
    FIELD(235, query3d.angleRange), FIELD(236, query3d.deviation),
    FIELD(237, query3d.distancePercent), FIELD(238, query3d.anglePercent),
    FIELD(239, query3d.deviationPercent),
    FIELD(251, sequence.showSeqBonds), FIELD(252, sequence.showCrossBonds),
    FIELD(253, sequence.showBrackets), FIELD(254, sequence.showLeaving),
    FIELD(255, sequence.lineLength), FIELD(256, sequence.blockSize), FIELD(257, sequence.delimiter),
    FIELD(258, sequence.residueSpace), FIELD(259, sequence.blockSpace),
    FIELD(260, sequence.lineSpace), FIELD(261, sequence.residuePlus), FIELD(262, sequence.linePlus),
    FIELD(263, sequence.blockPlus),
    FIELD(271, list271), FIELD(281, templatePages), FIELD(291, slot291),
    FIELD(305, bracket.height), FIELD(306, bracket.width), FIELD(307, bracket.autoStar),
    FIELD(308, bracket.flag308),
};

#undef FIELD

const FieldOf* Find(int32_t id) {
  for (const FieldOf& f : kFields) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Lengths cast to int32_t lose their fraction, so a margin of 15.7 arrives as 15, and their units
// are not passed. Only the bracket height keeps its fraction and takes its unit along.
void FillSketchSettings(SkDrawSettings* out) {
  const DrawSettings& r = g_record;
  out->marginWidth = static_cast<int32_t>(r.chem.labelMargin.value);
  out->numberSize = r.chem.numberSize;
  out->hashSpacing = static_cast<int32_t>(r.chem.hashSpacing.value);
  out->bondSpacing = static_cast<int32_t>(r.chem.bondSpacing);
  out->wedgeSpacing = static_cast<int32_t>(r.chem.stereoWidth.value);
  out->highlightLastDrawn = r.general.highlightLast;
  out->hydrogenDisplay = r.chem.hydrogenLabels;
  out->valenceCheck = r.general.valenceMessage;
  out->textAlignHor = TextAlignToIndex(r.font.alignHor);
  out->textAlignVer = TextAlignToIndex(r.font.alignVer);
  out->ctfileToClip = r.general.ctfileToClip;
  out->defaultTextFont = r.font.font;
  out->bracketHeight = r.bracket.height.value;
  out->bracketHeightUnits = r.bracket.height.unit;
  out->bracketWidth = r.bracket.width;
  out->autoStarAtoms = r.bracket.autoStar;
  out->fusePrompt = r.general.fusePrompt;
  out->aromAdjust = r.general.aromAdjust;
  // The same preference feeds two fields, this one and highlightLastDrawn above, so they cannot
  // differ.
  out->selectDrawn = r.general.highlightLast;
  out->abbrevTemplate = r.general.abbreviate;
  out->drawBondsUsing = r.general.bondDrawing;
  out->resetMode = r.general.resetMode;
  out->snapToObject = r.general.snapToObject;
  // The inspector's switches s0 to s13 in the order of the checks section.
  const int32_t switches[] = {r.checks.overlapped,  r.checks.notElement,     r.checks.molGroups,
                              r.checks.rxnInMol,    r.checks.atomMaps,       r.checks.missingReactants,
                              r.checks.missingProducts, r.checks.nonChemical, r.checks.textLabels,
                              r.checks.hydrogens,   r.checks.valences,       r.checks.ctfileWarn,
                              r.checks.verifyRxn,   r.checks.rgroupsInRxn};
  // Bit k stands for entry k of the array, so the order there must not change. With the defaults
  // only ctfileWarn, entry 11, is off: 0x3FFF without 0x0800 gives 0x37FF.
  out->inspectorSwitches = 0;
  for (uint32_t k = 0; k < sizeof switches / sizeof switches[0]; ++k)
    if (switches[k]) out->inspectorSwitches |= 1u << k;
}

// The pen and fill of the settings as an attributes record.
ObjectAttributes LineAttributes(const DrawLineSection& line) {
  ObjectAttributes a;
  InitObjectAttributes(&a);
  // The mask names the fields this function fills from the section; text alignment is not among
  // them, and MergeSettingsAttributes adds it.
  a.mask = kAttrMaskPenWidth | kAttrMaskPenStyle | kAttrMaskPenColor | kAttrMaskFillStyle | kAttrMaskFillColor |
           kAttrMaskOpaque;
  a.penWidth = static_cast<int32_t>(line.thickness.value);
  a.penWidthUnit = line.thickness.unit;
  a.penStyle = line.lineStyle;
  a.penColor = line.lineColour;
  a.fillStyle = line.fillPattern;
  a.fillColor = line.fillColour;
  // Clears the top four bits of the 16-bit part and sets only 0x1000 for opaque, leaving the lower
  // twelve as InitObjectAttributes set them.
  a.arrowWord = (a.arrowWord & ~0xF000u) | (line.opaque ? 0x1000u : 0u);
  return a;
}

// What the sketch code changes of the settings: the structure clipboard
// option (a PL built-in), the default text font's alignment and snapping
// to objects (the Options menu).
void StoreSketchSettings(const SkDrawSettings& in) {
  // Other fields of the structure are not copied back, so a change to them does not reach the
  // record.
  g_record.general.ctfileToClip = in.ctfileToClip;
  g_record.general.snapToObject = in.snapToObject;
  g_record.font.font = in.defaultTextFont;
}

}  // namespace

DrawSettings* GetDrawProgramSettings() { return &g_record; }

void ClearDrawSettings(DrawSettings* record) {
  if (record == nullptr) return;
  // The handles are freed before the assignment below, which overwrites them and would leave their
  // lists unreachable.
  FreeHandle(&record->list271);
  FreeHandle(&record->templatePages);
  *record = DrawSettings{};
}

// The record must already be initialised, if only to zeros, since clearing it frees whatever
// handles it holds. Fields not named below, such as the ruler's shown and snap, stay 0 from that
// clearing.
void SetDefaultDrawSettings(DrawSettings* record) {
  if (record == nullptr) return;
  ClearDrawSettings(record);
  DrawSettings& r = *record;
  r.chem.stdBondLength = {198.4248, 1};
  r.chem.hashSpacing = {30, 0};
  r.chem.bondSpacing = 18;
  r.chem.stereoWidth = {25, 0};
  r.chem.hydrogenLabels = 0;
  r.chem.numberSize = 6;
  r.chem.labelMargin = {15, 0};
  r.line.fillPattern = 0;
  r.line.fillColour = kBlack;
  r.line.opaque = 1;
  r.line.thickness = {7, 0};
  r.line.lineColour = kBlack;
  r.line.lineStyle = 0;
  r.line.arrowLength = {397, 1};
  InstalledFace("Arial", r.font.font.faceName, sizeof r.font.font.faceName);
  r.font.font.fontSize = 120;
  r.font.font.fontStyle = 0;
  r.font.font.fontStyleMask = 63;
  // 17 is 1 | 16, the same left and top alignment that alignHor and alignVer receive below.
  r.font.font.fontAlign = 17;
  r.font.alignHor = 1;
  r.font.alignVer = 16;
  r.font.superSize = r.font.superOffset = r.font.subSize = r.font.subOffset = 50;
  DrawGeneralSection& g = r.general;
  // This list and those below fill the structs by position, so moving or inserting a field in the
  // header shifts the values after it. Here the fifth value, 1, goes to deleteTerminal.
  g = {0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1};
  r.rulers.ruler.units = 1;
  r.rulers.ruler.divisions = 5;
  r.rulers.grid.gridUnits = 1;
  r.checks = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1};
  r.query3d = {0, 0, 1, 0.5, 10, 0.5, 0, 0, 0};
  r.sequence = {0, 1, 0, 1, 0, 0, 45, {0.2, 1}, {0.2, 1}, {0, 1}, 1, 1, 1};
  r.bracket = {{198.4248, 1}, 10, 1, 1};
}

// Only this function sets the flag. A record filled some other way beforehand is still reset to
// the defaults by the first call.
void InitDrawSettingsOnce() {
  if (g_defaultsSet) return;
  SetDefaultDrawSettings(&g_record);
  g_defaultsSet = 1;
}

// Copies the handle values, not the lists behind them. Afterwards both records name the same
// lists, so only one of the two may free them.
void CopyDrawSettings(const DrawSettings* source, DrawSettings* destination) {
  if (source == nullptr || destination == nullptr || source == destination) return;
  if (destination->list271 != source->list271) FreeHandle(&destination->list271);
  if (destination->templatePages != source->templatePages) FreeHandle(&destination->templatePages);
  *destination = *source;
}

// The pointer leads into the record itself. Writing through it for ids 271 and 281 skips the
// freeing that SetDrawSetting does.
void* GetDrawSettingPtr(DrawSettings* record, int32_t id) {
  if (record == nullptr) return nullptr;
  const FieldOf* f = Find(id);
  return f != nullptr ? f->at(record) : nullptr;
}

int32_t DrawSettingSize(int32_t id) {
  const FieldOf* f = Find(id);
  return f != nullptr ? f->size : 0;
}

void SetDrawSetting(DrawSettings* record, int32_t id, const void* value) {
  if (record == nullptr || value == nullptr) return;
  // These fields own memory, so they go through StoreHandle instead of the plain copy below, which
  // would lose the list held before.
  if (id == 271 || id == 281) {
    QELGlobalHandle handle = 0;
    std::memcpy(&handle, value, sizeof handle);
    StoreHandle(id == 271 ? &record->list271 : &record->templatePages, handle);
    return;
  }
  const FieldOf* f = Find(id);
  // The value must have the field's own type and at least DrawSettingSize(id) bytes: id 131 reads
  // two bytes, as fillPattern is an int16_t. An unknown id writes nothing.
  if (f != nullptr) std::memcpy(f->at(record), value, static_cast<size_t>(f->size));
}

// The caller must cast to the type that belongs to the code. Codes 8 and 9 give the address of the
// handle field, not the handle.
void* GetDrawSettingsSection(DrawSettings* r, int32_t code) {
  if (r == nullptr) return nullptr;
  switch (code) {
    case 0: return &r->chem;
    case 1: return &r->line;
    case 2: return &r->font;
    case 3: return &r->general;
    case 4: return &r->rulers;
    case 5: return &r->checks;
    case 6: return &r->query3d;
    case 7: return &r->sequence;
    case 8: return &r->list271;
    case 9: return &r->templatePages;
    case 10: return &r->bracket;
    case 11: return &r->slot291;
    case 12: return &r->slot12;
    default: return nullptr;
  }
}

// Replaces a whole section, so data must point to a complete struct of the matching type. For
// codes 8 and 9 it points to a handle, which the record owns from then on.
void SetDrawSettingsSection(DrawSettings* r, int32_t code, const void* data) {
  if (r == nullptr || data == nullptr) return;
  switch (code) {
    case 0: r->chem = *static_cast<const DrawChemSection*>(data); break;
    case 1: r->line = *static_cast<const DrawLineSection*>(data); break;
    case 2: r->font = *static_cast<const DrawFontSection*>(data); break;
    case 3: r->general = *static_cast<const DrawGeneralSection*>(data); break;
    case 4: r->rulers = *static_cast<const DrawRulersSection*>(data); break;
    case 5: r->checks = *static_cast<const DrawChecksSection*>(data); break;
    case 6: r->query3d = *static_cast<const Draw3DSection*>(data); break;
    case 7: r->sequence = *static_cast<const DrawSequenceSection*>(data); break;
    case 8: StoreHandle(&r->list271, *static_cast<const QELGlobalHandle*>(data)); break;
    case 9: StoreHandle(&r->templatePages, *static_cast<const QELGlobalHandle*>(data)); break;
    case 10: r->bracket = *static_cast<const DrawBracketSection*>(data); break;
    case 11: std::memcpy(r->slot291, data, sizeof r->slot291); break;
    case 12: r->slot12 = *static_cast<const int32_t*>(data); break;
    default: break;
  }
}

void SetDrawSettingsFontMask(int32_t mask) { g_record.font.font.fontStyleMask = mask; }

void ApplyGeneralSettings() {
  QELSetButtonVisibility(g_record.general.reverseVideo);
  QELCheckMenuItem(1030, g_record.general.snapToObject ? 1 : 0);
  SetSnapToObject(g_record.general.snapToObject);
  QELSetPrinterMetrics(g_record.general.wysiwyg);
  SketchWindowData* d = LockSketchWindowData();
  // Without a window the switches and the menu check above have still been set; only the new
  // bounds and the redraw are left out.
  if (d == nullptr) return;
  if (d->sketch != nullptr) CalcSketchBounds(d->sketch);
  UnlockSketchWindowData();
  InvalidateSketchArea();
}

void MergeSettingsAttributes(const DrawSettings* record) {
  if (record == nullptr) return;
  // One merge of everything the settings name: a merge of a part leaves
  // the rest out of what new objects take. The pen width is the thickness
  // rounded to whole units.
  ObjectAttributes attrs = LineAttributes(record->line);
  // Replaces the width that LineAttributes cut to a whole number: a thickness of 7.6 gives 8 here,
  // not 7.
  attrs.penWidth = static_cast<int32_t>(record->line.thickness.value + 0.5);
  attrs.mask |= kAttrMaskHAlign | kAttrMaskVAlign;
  attrs.textHAlign = record->font.alignHor;
  attrs.textVAlign = record->font.alignVer;
  MergeCurrentAttributes(&attrs);
}

// The first three calls read the record passed in, but ApplyGeneralSettings reads the program
// record. The two agree only when the argument is the program record or equal to it in the general
// section.
void ApplyDrawSettings(const DrawSettings* record) {
  if (record == nullptr) return;
  MergeSettingsAttributes(record);
  ApplyReadSettings(record);
  Apply3DDefaults(record->query3d);
  ApplyGeneralSettings();
}

void ApplyReadSettings(const DrawSettings* record) {
  if (record == nullptr) return;
  FontSpec font = record->font.font;
  // The record keeps the two alignments apart and the font wants them in one value: centred both
  // ways is 2 | 32, or 34.
  font.fontAlign = record->font.alignHor | record->font.alignVer;
  SetDefaultFontSpec(&font);
  // Without a window this block is skipped, while snapping and the menu checks below still follow
  // the record. The ruler's windowWords are not copied.
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    d->grid = record->rulers.grid;
    d->ruler.rulerShown = record->rulers.ruler.shown;
    d->ruler.rulerUnits = record->rulers.ruler.units;
    d->ruler.rulerDivisions = record->rulers.ruler.divisions;
    UnlockSketchWindowData();
  }
  // Snapping to the ruler is the program's, not the window's: the read
  // record turns it on or off with its menu check. The grid and the ruler
  // do not both snap; a shown grid wins, as in the Settings dialog.
  int snap = record->rulers.ruler.snap && !record->rulers.grid.gridShown ? 1 : 0;
  SetSnapToRuler(snap);
  QELCheckMenuItem(1029, snap);
  QELCheckMenuItem(1030, record->general.snapToObject ? 1 : 0);
  SetSnapToObject(record->general.snapToObject);
}

void Apply3DDefaults(const Draw3DSection& q) {
  Sk3DSettings& defaults = Get3DSettings();
  defaults.rotationIncrement = q.rotateIncrement;
  defaults.allowNonquery = q.exclusionIgnore;
  // Each range travels with its percent field, so the default angle settings arrive as the pair 10
  // and 0.
  defaults.distanceDelta = Sk3DSetting{q.distanceRange, q.distancePercent};
  defaults.angleDelta = Sk3DSetting{q.angleRange, q.anglePercent};
  defaults.tolerance = Sk3DSetting{q.deviation, q.deviationPercent};
  Set3DMeasureMode(q.measure);
}

namespace {

// Every object of every level takes the settings: atoms their number
// size, arrows their length (about their centres, heads kept), everything
// the pen and fill, texts the default font measured again.
void RestyleTree(Sketch* s, const DrawSettings& r, const ObjectAttributes& attrs, const FontSpec& font) {
  // The null test also ends the recursion, since the call at the bottom passes the child on even
  // when there is none.
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    if (s->items[i].type == kObjAtom) SkRec<SkAtom>(s, i)->numSize = r.chem.numberSize;
    ScaleArrowObjToLength(s, i, static_cast<int32_t>(r.line.arrowLength.value), 0);
    Sketch* child = GetObjChildSketch(s, i);
    // An object with a child sketch does not take the pen and fill itself; the objects inside it
    // do, through the recursion.
    if (child == nullptr) {
      ApplyAttributesToObj(s, i, &attrs);
      if (s->items[i].type == kObjText) {
        // The font must be set before the text is laid out again, or the layout would be measured
        // with the old one.
        ApplyFontCB(s, i, &font);
        RelayoutTextCB(s, i);
      }
    }
    // The mark is what lets the single UpdateChangedObjs call in ApplySettingsToSketch find the
    // objects restyled here.
    MarkObjChanged(s, i);
    RestyleTree(child, r, attrs, font);
  }
}

}  // namespace

void ApplySettingsToSketch(int restyle) {
  // Comes before the font is copied from the record below, so the copies carry mask 39, which is
  // the default 63 without bits 8 and 16.
  SetDrawSettingsFontMask(39);
  ClearDefaultMoleculeFonts();
  // The window keeps its own grid and rulers: only the grid length follows
  // the standard bond length.
  GridSettings grid{};
  GetGridSettings(&grid);
  // The length is converted to the units of the window's own grid, read just above, not to those
  // of the record's grid.
  SetGridLength(VirtualToUnits(g_record.chem.stdBondLength.value, grid.gridUnits));
  FontSpec defaultFont = g_record.font.font;
  defaultFont.fontAlign = g_record.font.alignHor | g_record.font.alignVer;
  SetDefaultFontSpec(&defaultFont);
  // Passed as fixed point with 16 fraction bits: 198.4248 becomes 13003967. A length of 32768 or
  // more would not fit in the int32_t.
  SetStdBondLength(static_cast<int32_t>(g_record.chem.stdBondLength.value * 65536.0));
  ObjectAttributes attrs = LineAttributes(g_record.line);
  MergeSettingsAttributes(&g_record);
  Apply3DDefaults(g_record.query3d);
  ApplyGeneralSettings();
  SketchWindowData* d = LockSketchWindowData();
  // With no window open, the settings for new drawing are already in place and nothing is left to
  // restyle or redraw.
  if (d == nullptr) return;
  if (restyle && d->sketch != nullptr) {
    NormalizeBondLength(d->sketch, 0, 1);
    SetHydrogenDisplay(d->sketch, 0, g_record.chem.hydrogenLabels);
    FontSpec font = g_record.font.font;
    font.fontAlign = g_record.font.alignHor | g_record.font.alignVer;
    RestyleTree(d->sketch, g_record, attrs, font);
    UpdateChangedObjs(d->sketch);
  }
  UnlockSketchWindowData();
  InvalidateSketchArea();
}

// Registers functions instead of a copy of the values, so each call of FillSketchSettings reads
// the record as it stands at that moment.
void InstallDrawSettingsProvider() { SetDrawSettingsProvider(FillSketchSettings, StoreSketchSettings); }
