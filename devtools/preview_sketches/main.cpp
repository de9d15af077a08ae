// Prints the preview sketches of the Bracket and Data pages, packed by the
// sketch model's own packer, as resource text: PREVIEW1 3001 an SRU between
// two star atoms, PREVIEW5 3005 a monomer around a short hetero chain,
// PREVIEW2 3002 a monomer around a chain with a data field attached.
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bracket_layout.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<int32_t> Chain(Sketch* s, const std::vector<int32_t>& elements) {
  std::vector<int32_t> atoms;
  for (size_t i = 0; i < elements.size(); ++i) {
    int32_t a = AddAtomObj(s, {static_cast<int32_t>(240 * i), i % 2 ? -120 : 0});
    SkAtomItem(s, a)->element = elements[i];
    if (i > 0) AddBondObj(s, 1, atoms.back(), a);
    atoms.push_back(a);
  }
  return atoms;
}

int32_t Bracket(Sketch* s, const std::vector<int32_t>& atoms, int32_t type, char label) {
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  for (int32_t a : atoms) s->items[a].flags |= kItemScratch10;
  int32_t g = MakeBracketSgroupFromMarked(s, -1, kItemScratch10, type);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  if (g < 0) return g;
  SkSgroupItem(s, g)->sruLabel = static_cast<int8_t>(label);
  SkSgroupItem(s, g)->bracketWidth = 10;
  SetDefaultBrackets(s, g);
  return g;
}

void Deselect(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}

void Print(Sketch* s, const char* type, int id, const char* what) {
  Deselect(s);
  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(s, &length);
  if (!bytes) {
    std::fprintf(stderr, "cannot pack %s\n", type);
    std::exit(1);
  }
  std::printf("// %s\n%d %s\nBEGIN\n", what, id, type);
  for (int32_t i = 0; i < length; ++i)
    std::printf("%s%u%s", i % 16 == 0 ? "  BYTE " : "", bytes[i], i % 16 == 15 || i + 1 == length ? "\n" : ", ");
  std::printf("END\n\n");
  qelfree(bytes);
}

}  // namespace

int main() {
  std::printf("// The preview sketches of the Bracket and Data pages, written by\n"
              "// devtools/preview_sketches (do not edit by hand).\n\n");
  Sketch* p1 = NewSketch(16);
  std::vector<int32_t> a = Chain(p1, {kElemStar, kElemCarbon, kElemCarbon, kElemStar});
  Bracket(p1, {a[1], a[2]}, 3, 'n');
  Print(p1, "PREVIEW1", 3001, "An SRU between two star atoms.");
  Sketch* p5 = NewSketch(16);
  a = Chain(p5, {kElemCarbon, kElemCarbon, 8, kElemCarbon, 7});
  Bracket(p5, a, 4, 0);
  Print(p5, "PREVIEW5", 3005, "A monomer around a short hetero chain.");
  Sketch* p2 = NewSketch(16);
  a = Chain(p2, {kElemCarbon, kElemCarbon, 8, kElemCarbon});
  Bracket(p2, a, 4, 0);
  RECT r{0, 0, 0, 0};
  EditTextHandle value = QELEditTextFromStr("100", &r, 0, 0);
  SketchFlagsOp(p2, kOpAndFlags, 0, ~kItemScratch10);
  for (int32_t x : a) p2->items[x].flags |= kItemScratch10;
  Sketch* ds = nullptr;
  AttachDataSgroup(p2, kItemScratch10, "mp", 1, "C", value, SkRect{360, -600, 600, -480}, 1, &ds, 0);
  SketchFlagsOp(p2, kOpAndFlags, 0, ~kItemScratch10);
  Print(p2, "PREVIEW2", 3002, "A monomer around a chain with a data field attached.");
  DisposeSketch(p1);
  DisposeSketch(p5);
  DisposeSketch(p2);
  return 0;
}
