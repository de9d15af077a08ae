/*
 * Turns a residue code, a map position or a class and letter into a new sketch holding one
 * labelled residue atom. The residue map gives a file and a residue name; the file is read through
 * a cache of one library, the level holding that name is found, and a duplicate of that level is
 * edited and handed out. The cached library itself is never changed. Ordinary residues have their
 * marker atoms turned into attachment data, while leaving groups keep theirs.
 */
#include "sketch/residues/residue_library.h"

#include "core/files/directories.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The name tells which file the sketch was read from; both are empty when nothing is loaded.
struct LibraryCache {
  Sketch* sketch = nullptr;
  char file[kMapFileChars + 1] = "";
};

LibraryCache g_library;

// Library files lie in the template directory: a name with a directory
// part or a parent reference is refused.
bool IsBareFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  // Two dots anywhere are enough to refuse a name, so "set..1" fails as well as "..".
  return std::strstr(name, "..") == nullptr;
}

// The result belongs to the cache and lives only until another file is asked for or the library is
// freed, so callers must copy what they want to keep.
Sketch* CachedLibrary(const char* file) {
  if (g_library.sketch && std::strcmp(g_library.file, file) == 0) return g_library.sketch;
  if (g_library.sketch) DisposeSketch(g_library.sketch);
  // Emptied before the new file is tried, so a refused name or a failed read leaves no pointer to
  // the disposed sketch, and the next request tries the file again.
  g_library = LibraryCache();
  if (!IsBareFileName(file)) return nullptr;
  Sketch* s = ReadSketchFileEx(file, kQELDirTemplate);
  if (!s) s = ReadSketchFileStream(file, kQELDirTemplate);
  if (!s) return nullptr;
  g_library.sketch = s;
  std::strncpy(g_library.file, file, kMapFileChars);
  g_library.file[kMapFileChars] = 0;
  return s;
}

// The residue atom with the alias on this level, -1 when none.
int32_t FindNamedResidue(Sketch* s, const char* name) {
  // The comparison is exact, case included, and the first match in item order wins.
  char alias[kResidueCodeSize];
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsResidueAtom(s, i) && !(s->items[i].flags & kItemDeleted) && SkGetAtomAlias(s, i, alias, sizeof alias) &&
        std::strcmp(alias, name) == 0)
      return i;
  return -1;
}

// Depth first through the child sketches; the depth guards against a
// damaged file whose containers nest without end.
Sketch* FindSketchHolding(Sketch* s, const char* name, int depth) {
  if (!s || depth > 64) return nullptr;
  // A level is searched before its children, so a residue nearer the root wins over a nested one
  // of the same name.
  if (FindNamedResidue(s, name) >= 0) return s;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* found = FindSketchHolding(GetObjChildSketch(s, i), name, depth + 1)) return found;
  return nullptr;
}

// A copy of the library sketch holding the named residue, and the atom.
Sketch* CopyLibraryResidue(const char* file, const char* name, int32_t* atom) {
  Sketch* lib = CachedLibrary(file);
  Sketch* holder = lib ? FindSketchHolding(lib, name, 0) : nullptr;
  if (!holder) return nullptr;
  // Only the level that holds the residue is copied. The atom is then looked up again in the copy,
  // so nothing depends on duplication keeping item numbers.
  Sketch* copy = DuplicateSketch(holder);
  if (!copy) return nullptr;
  *atom = FindNamedResidue(copy, name);
  if (*atom < 0) {
    DisposeSketch(copy);
    return nullptr;
  }
  return copy;
}

void LabelResidue(Sketch* s, int32_t atom, const char* code, int32_t klass) {
  SkSetAtomAlias(s, atom, code);
  FontSpec font;
  GetDefaultFontSpec(&font);
  int32_t index = AddFontToTable(&font);
  // Without a font table entry the atom keeps the font it had.
  if (index >= 0) SkAtomSetFontIndex(SkAtomItem(s, atom), index);
  SetSgroupClass(s, atom, klass);
}

// Markers become attachment data: letter, direction and angle of entry k
// from the alias and place of the k-th neighbour. The markers go and each
// attachment becomes an open one.
void ConvertMarkers(Sketch* s, int32_t atom) {
  // Bonds and markers are collected first and deleted after the loop, because k counts the
  // attachments and must stay steady while they are read. The final compaction may renumber the
  // atom, so the caller's index is not to be used afterwards.
  std::vector<int32_t> neighbours, bonds;
  int32_t n = GetResidueAttachCount(s, atom);
  SkRealPoint at = SkGetAtomXY(s, atom);
  for (int32_t k = 0; k < n; ++k) {
    int32_t b = GetResidueAttachBond(s, atom, k);
    int32_t m = GetResidueAttachAtom(s, atom, k);
    if (b < 0 || m < 0) continue;
    bonds.push_back(b);
    neighbours.push_back(m);
    char alias[kResidueCodeSize];
    if (!SkGetAtomAlias(s, m, alias, sizeof alias) || !alias[0]) continue;
    // "A(l)" gives letter A and direction -1, "B(r)" gives B and +1, and a plain "C" sets the
    // letter only.
    if (alias[0] != '(') SetAttachLetter(s, atom, k, alias[0]);
    if (alias[1] == '(' && (alias[2] == 'l' || alias[2] == 'r')) SetAttachDirection(s, atom, k, alias[2] == 'l' ? -1 : 1);
    SkRealPoint to = SkGetAtomXY(s, m);
    // Sketch y grows downwards, hence the swapped difference. For a residue at (500, 500), a
    // marker at (500, 200) gives atan2(300, 0), a quarter turn; one at (500, 800) gives minus a
    // quarter turn, stored as three quarters.
    double angle = std::atan2(at.y - to.y, to.x - at.x);  // y up
    if (angle < 0) angle += 2 * M_PI;
    SetAttachAngle(s, atom, k, angle);
  }
  for (int32_t b : bonds) DeleteObj(s, b);
  for (int32_t m : neighbours) DeleteObj(s, m);
  CompactSketch(s, 1);
}

Sketch* MakeFromEntry(const char* code, const char* file, const char* name) {
  int32_t atom = -1;
  Sketch* copy = CopyLibraryResidue(file, name, &atom);
  if (!copy) return nullptr;
  // Labelling comes before the conversion, which compacts the copy and can make the atom index
  // stale.
  LabelResidue(copy, atom, code, GetCurrentResidueClass());
  ConvertMarkers(copy, atom);
  return copy;
}

}  // namespace

Sketch* MakeResidueFromCode(const char* code) {
  if (!code) return nullptr;
  // A longer code is cut to kMapCodeChars, and the cut spelling is what gets looked up.
  char spelled[kMapCodeChars + 1];
  std::strncpy(spelled, code, kMapCodeChars);
  spelled[kMapCodeChars] = 0;
  char file[kMapFileChars + 1], name[kMapResidueChars + 1];
  if (!LookupResidueTemplate(spelled, file, name)) return nullptr;
  return MakeFromEntry(spelled, file, name);
}

Sketch* MakeResidueFromMapEntry(int32_t n) {
  char code[kMapCodeChars + 1], file[kMapFileChars + 1], name[kMapResidueChars + 1];
  if (!GetResidueMapEntry(n, code, nullptr, file, name)) return nullptr;
  return MakeFromEntry(code, file, name);
}

Sketch* MakeLeavingGroup(int32_t klass, int32_t letter) {
  char code[kMapCodeChars + 1], file[kMapFileChars + 1], name[kMapResidueChars + 1];
  if (!FindLeavingGroup(klass, letter, code, file, name)) return nullptr;
  int32_t atom = -1;
  Sketch* copy = CopyLibraryResidue(file, name, &atom);
  if (!copy) return nullptr;
  // A leaving group must have exactly one attachment; any other library residue is refused and its
  // copy released.
  if (GetResidueAttachCount(copy, atom) != 1) {
    DisposeSketch(copy);
    return nullptr;
  }
  // The class passed in only chooses the map entry; the atom itself gets the leaving group class.
  // Markers are not converted, so the bond and its far atom stay.
  LabelResidue(copy, atom, code, kLeavingGroupClass);
  return copy;
}

void FreeResidueLibrary() {
  if (g_library.sketch) DisposeSketch(g_library.sketch);
  g_library = LibraryCache();
  CloseCurrentResidueMap();
}
