// Structure display for the database program, on the sketch library: the
// options are remembered until the next box, scaling uses the library's
// fitting and bond-length normalisation, drawing its object painting.
#include "vokalib/corelib/structure_display.h"

#include "core/drawing/drawing_layer.h"
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/display_units.h"
#include "sketch/view/font_description.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"

#include <algorithm>
#include <cstdio>
#include <vector>


namespace {

struct DisplayState {
  int32_t bondScale = 1;
  int32_t bondLength = 0;
  int32_t hydrogenLabels = 0;
  int32_t atomNumbers = 0;
  int32_t border = 0;
  int32_t residueBrackets = 0, leavingGroups = 0, sequenceBonds = 0, crosslinkBonds = 0;
  COLORREF penColor = 0;
  int penColorSet = 0;
  int32_t fontStep = 0;     // index into the caller's table of sizes
  int32_t fontPoints = 0;   // points added to every atom label
  char atomFace[33] = "";
  int32_t atomSize = 0;     // decipoints
  int32_t atomStyle = 0;    // 1 bold, 2 italic, 4 underline
};

DisplayState& State() {
  static DisplayState state;
  return state;
}

class LockedSketch {
 public:
  explicit LockedSketch(QELGlobalHandle handle) : sketch_(handle ? LockSketch(handle) : nullptr) {}
  ~LockedSketch() {
    if (sketch_) UnlockSketch(sketch_);
  }
  LockedSketch(const LockedSketch&) = delete;
  LockedSketch& operator=(const LockedSketch&) = delete;
  Sketch* get() const { return sketch_; }

 private:
  Sketch* sketch_;
};

bool Bounds(Sketch* s, SkRect* out) {
  *out = {0, 0, 0, 0};
  RecalcChangedBounds(s);
  CalcSketchBounds(s);
  return SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(out), 1, 0) > 0;
}

// The box's hydrogen and atom-number labels on the copy that is drawn:
// hydrogen labels 0 off, 1 every atom, 2 heteroatoms, 3 heteroatoms and
// terminal atoms (-1 keeps each atom's own); atom numbers on adds them
// (off leaves the numbers a structure was drawn with).
int ApplyAtomLabelOptions(Sketch* s, const DisplayState& state) {
  static const uint32_t kHydrogenShow[4] = {0, 3, 1, 2};
  bool hydrogens = state.hydrogenLabels >= 0 && state.hydrogenLabels <= 3;
  if (!hydrogens && !state.atomNumbers) return 0;
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return 0;
  int changed = 0;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level)) {
    if (level->items[i].type != kObjAtom || !level->items[i].rec || (level->items[i].flags & kItemDeleted)) continue;
    SkAtom* a = SkRec<SkAtom>(level, i);
    uint32_t flags = a->flags;
    if (hydrogens)
      SkAtomSetField(&flags, kAtomShiftHShow, 3, kHydrogenShow[static_cast<size_t>(state.hydrogenLabels)]);
    if (state.atomNumbers) flags |= kAtomShowNumber;
    if (flags == a->flags) continue;
    a->flags = flags;
    MarkObjChanged(level, i);
    changed = 1;
  }
  FreeSkIterator(it);
  return changed;
}

// A box that draws its structures at its own bond length: the library's
// standard length is the box's while the structure is brought to it, and
// the program-wide one (which only whole lengths or the default set) comes
// back afterwards.
class StdBondLengthFor {
 public:
  explicit StdBondLengthFor(int32_t length) : saved_(GetStdBondLength()), set_(length > 0) {
    if (set_) SetStdBondLength(IntToFixed(length, 0));
  }
  ~StdBondLengthFor() {
    if (!set_) return;
    SetStdBondLength(saved_ == kDefaultStdBondLength ? 0 : IntToFixed(static_cast<int32_t>(saved_), 0));
  }
  StdBondLengthFor(const StdBondLengthFor&) = delete;
  StdBondLengthFor& operator=(const StdBondLengthFor&) = delete;

 private:
  double saved_;
  bool set_;
};

// The box's atom font on every atom of the copy that is drawn; 1 when an
// atom changed. Without a face or a size the atoms keep their fonts.
int ApplyAtomFont(Sketch* s, const DisplayState& state) {
  if (state.atomFace[0] == '\0' || state.atomSize <= 0) return 0;
  FontSpec font{};
  GetDefaultFontSpec(&font);
  std::snprintf(font.faceName, sizeof font.faceName, "%s", state.atomFace);
  font.fontSize = state.atomSize;
  font.fontDeviceSize = 0;
  font.fontStyle = state.atomStyle & (kFontBold | kFontItalic | kFontUnderline);
  font.fontStyleMask = kFontAllStyleBits;
  int32_t index = AddFontToTable(&font);
  if (index <= 0) return 0;  // a full table keeps the atoms' fonts
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return 0;
  int changed = 0;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level)) {
    if (level->items[i].type != kObjAtom || !level->items[i].rec || (level->items[i].flags & kItemDeleted)) continue;
    if (GetObjFontIndex(level, i) < 0 || GetObjFontIndex(level, i) == index) continue;
    SetObjFontIndex(level, i, index);
    MarkObjChanged(level, i);
    changed = 1;
  }
  FreeSkIterator(it);
  return changed;
}

// The labels a box sizes with its structure: the atoms' and the chiral
// flag's, which reads as one of them.
bool IsStructureLabel(const Sketch* level, int32_t i) {
  int32_t type = level->items[i].type;
  return (type == kObjAtom || type == kObjChiral) && level->items[i].rec;
}

// Calls f(level, item, font) for every live atom and chiral flag of the
// structure that has a label font, with that font (the default font where
// it names none); f answers true when it changed the item.
template <typename F>
void ForEachAtomFont(Sketch* s, F f) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level)) {
    if (!IsStructureLabel(level, i) || (level->items[i].flags & kItemDeleted)) continue;
    int32_t index = GetObjFontIndex(level, i);
    if (index < 0) continue;
    FontSpec font{};
    if (index == 0 || !GetTableFont(index, &font)) GetDefaultFontSpec(&font);
    if (f(level, i, font)) MarkObjChanged(level, i);
  }
  FreeSkIterator(it);
}

// Every atom's label font, and with it its label, grows by the given
// tenths of a point.
void GrowAtomFonts(Sketch* s, int32_t tenths) {
  ForEachAtomFont(s, [tenths](Sketch* level, int32_t i, FontSpec font) {
    font.fontSize += tenths;
    int32_t grown = AddFontToTable(&font);
    if (grown <= 0) return false;  // a full table keeps the atom's font
    SetObjFontIndex(level, i, grown);
    return true;
  });
}

// A structure fitted into a box smaller than it takes its atom labels
// down with it, so that they do not cover its short bonds (an S-S bond
// between two labels); one that grew into a large box keeps their size.
void ShrinkLabelsWithStructure(Sketch* s, double factor) {
  if (!(factor > 0) || factor >= 1.0) return;
  ForEachAtomFont(s, [factor](Sketch* level, int32_t i, const FontSpec&) {
    ScaleObjFont(level, i, factor);
    return true;
  });
}

// A label much taller than a third of the bonds around it leaves nothing
// of a bond between two labels (O-H, S-S) but a dot: the box's default
// 12-point labels on its 0.25-inch bonds do. A structure fitted to its box
// has its labels brought down to 0.4 of its mean bond length, which keeps
// about a quarter of such a bond drawn; font sizes and positions share one
// unit (1/720 inch), so the two compare directly. A box that asks for its
// own bond length and font without fitting gets exactly those.
constexpr double kLabelToBond = 0.4;

void KeepLabelsInProportionToTheBonds(Sketch* s) {
  double bond = GetAverageBondLength(s, 0);
  if (!(bond > 0)) return;
  int32_t largest = static_cast<int32_t>(bond * kLabelToBond);
  if (largest <= 0) return;
  ForEachAtomFont(s, [largest](Sketch* level, int32_t i, const FontSpec& font) {
    if (font.fontSize <= largest) return false;
    ScaleObjFont(level, i, static_cast<double>(largest) / font.fontSize);
    return true;
  });
}

// What a fit changes of each atom's labels: its number label size and its
// font, in the order of a deep walk.
struct AtomLabelSizes {
  int32_t numSize = 0;
  int32_t fontIndex = 0;
};

std::vector<AtomLabelSizes> LabelSizes(Sketch* s) {
  std::vector<AtomLabelSizes> sizes;
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return sizes;
  Sketch* level = nullptr;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level))
    if (IsStructureLabel(level, i))
      sizes.push_back({level->items[i].type == kObjAtom ? SkRec<SkAtom>(level, i)->numSize : 0,
                       GetObjFontIndex(level, i)});
  FreeSkIterator(it);
  return sizes;
}

// Puts back, atom by atom, the number label sizes (when numbers is set) and
// the fonts LabelSizes read.
void RestoreLabelSizes(Sketch* s, const std::vector<AtomLabelSizes>& sizes, bool numbers) {
  SkIterator* it = CreateSkIterator(s, 0, 0);
  if (!it) return;
  Sketch* level = nullptr;
  size_t k = 0;
  for (int32_t i = SkIterNextDeep(it, &level); i >= 0 && k < sizes.size(); i = SkIterNextDeep(it, &level)) {
    if (!IsStructureLabel(level, i)) continue;
    if (numbers && level->items[i].type == kObjAtom) SkRec<SkAtom>(level, i)->numSize = sizes[k].numSize;
    if (sizes[k].fontIndex >= 0) SetObjFontIndex(level, i, sizes[k].fontIndex);
    ++k;
    MarkObjChanged(level, i);
  }
  FreeSkIterator(it);
}

}  // namespace

void SetStructureDisplayOptions(int32_t bondScale, int32_t bondLength, int32_t hydrogenLabels, int32_t atomNumbers,
                                const char* face, int32_t size, int32_t style) {
  DisplayState& s = State();
  s.bondScale = bondScale;
  s.bondLength = bondLength;
  s.hydrogenLabels = hydrogenLabels;
  s.atomNumbers = atomNumbers;
  std::snprintf(s.atomFace, sizeof s.atomFace, "%s", face != nullptr ? face : "");
  s.atomSize = size;
  s.atomStyle = style;
}

void SetSequenceShowFields(int32_t residueBrackets, int32_t leavingGroups, int32_t sequenceBonds,
                           int32_t crosslinkBonds) {
  DisplayState& s = State();
  s.residueBrackets = residueBrackets;
  s.leavingGroups = leavingGroups;
  s.sequenceBonds = sequenceBonds;
  s.crosslinkBonds = crosslinkBonds;
}

void SetDisplayBorder(int32_t border) { State().border = std::max(border, 0); }
int32_t GetDisplayBorder() { return State().border; }

int ScaleSketch(QELGlobalHandle handle, const RECT* rect) {
  LockedSketch locked(handle);
  Sketch* s = locked.get();
  if (!s || !rect) return 0;
  const DisplayState& state = State();
  int changed = ApplyAtomLabelOptions(s, state);
  if (changed) RecalcChangedBounds(s);
  CalcSketchBounds(s);
  // "Defaults": the structure as if drawn with the box's bond length and
  // atom font (then fitted to the box when scaled).
  if (state.bondScale == 1 || state.bondScale == 2) {
    StdBondLengthFor length(state.bondLength);
    changed |= ScaleToStdBondLength(s, 0);
    changed |= ApplyAtomFont(s, state);
    if (changed) RecalcChangedBounds(s);
  }
  if (state.bondScale == 1 || state.bondScale == 4) {
    // A file's chiral flag stands where the reader put it, far from the
    // molecule; fitted with it there, a small molecule shrinks to a corner.
    // It is shown at the molecule's top right, as a drawing puts it.
    PlaceChiralFlags(s, 0);
    RecalcChangedBounds(s);
    int32_t b = state.border;
    SkRect area{rect->left + b, rect->top + b, rect->right - b, rect->bottom - b};
    // "Scaled" fills the box: a small structure in a large box grows.
    double before = GetAverageBondLength(s, 0);
    std::vector<AtomLabelSizes> labels = LabelSizes(s);
    if (area.right > area.left && area.bottom > area.top && FitSketchToRect(s, area)) {
      changed = 1;
      double factor = before > 0 ? GetAverageBondLength(s, 0) / before : 1.0;
      // The fit scales the atoms' fonts and number labels (map numbers)
      // with the molecule; the box sizes them itself: the symbols come
      // back and shrink once below, the numbers keep the fit's size only
      // when the structure shrank.
      RestoreLabelSizes(s, labels, factor >= 1.0);
      ShrinkLabelsWithStructure(s, factor);
      KeepLabelsInProportionToTheBonds(s);
    }
  }
  RecalcChangedBounds(s);
  return changed;
}

void DrawSketch(QELGlobalHandle handle) {
  LockedSketch locked(handle);
  Sketch* s = locked.get();
  if (!s) return;
  COLORREF saved = 0;
  QELGetPenColor(&saved);
  if (State().penColorSet) QELSetPenColor(&State().penColor);
  // The larger labels are drawn from a throw-away copy: the structure the
  // box keeps (and may store) stays as it was.
  Sketch* larger = State().fontPoints > 0 ? DuplicateSketch(s) : nullptr;
  if (larger) {
    GrowAtomFonts(larger, State().fontPoints * 10);
    RecalcChangedBounds(larger);
  }
  DrawSketchObjects(larger ? larger : s, kDrawNormal, nullptr);
  if (larger) DisposeSketch(larger);
  QELSetPenColor(&saved);
}

int GetSketchBoundingBox(QELGlobalHandle handle, RECT* out) {
  *out = RECT{0, 0, 0, 0};
  LockedSketch locked(handle);
  SkRect r;
  if (!locked.get() || !Bounds(locked.get(), &r)) return 0;
  *out = RECT{r.left, r.top, r.right, r.bottom};
  return 1;
}

void ReadySketch(QELGlobalHandle handle) {
  LockedSketch locked(handle);
  if (!locked.get()) return;
  RecalcChangedBounds(locked.get());
  CalcSketchBounds(locked.get());
}

void ExpandAllAbbrevsFromHandle(QELGlobalHandle handle) {
  LockedSketch locked(handle);
  if (!locked.get()) return;
  ExpandSketchResidues(locked.get());
  RecalcChangedBounds(locked.get());
}

void SetSketchPenColor(QELGlobalHandle, COLORREF color) {
  State().penColor = color;
  State().penColorSet = 1;
}

int NoStructureExists(QELGlobalHandle handle) {
  LockedSketch locked(handle);
  return !locked.get() || CountAtomsInTree(locked.get(), 0, 1) == 0;
}

int SketchTooBig(QELGlobalHandle handle) {
  LockedSketch locked(handle);
  if (!locked.get()) return 0;
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(locked.get(), &length);
  if (!packed) return 1;  // what cannot be packed cannot be stored
  qelfree(packed);
  return length > kMaxStoredSketchBytes;
}

int CheckMolForChemistry(int32_t, int32_t type, QELGlobalHandle handle) {
  LockedSketch locked(handle);
  if (!locked.get()) return 0;
  int reaction = IsSketchRxn(locked.get());
  if (type == 9) return !reaction;
  if (type == 10) return reaction;
  return 1;
}

void SetDefaultFontMetrics() {
  FontSpec font{};
  GetDefaultFontSpec(&font);
  QELEditTextStyle(font.faceName[0] != '\0' ? font.faceName : "Arial", kDefaultMetricsSize, 0);
}

int32_t MolFontUpOrDown(const int16_t* steps, int32_t count, int32_t up) {
  if (steps == nullptr || count <= 0) return 0;
  DisplayState& state = State();
  int32_t step = std::clamp(state.fontStep + (up ? 1 : -1), 0, count - 1);
  int32_t points = std::max<int32_t>(steps[step], 0);
  bool changed = step != state.fontStep || points != state.fontPoints;
  state.fontStep = step;
  state.fontPoints = points;
  return changed ? 1 : 0;
}

int32_t GetMolFontPoints() { return State().fontPoints; }
