// Writes the shipped template pages and template tools from the structures
// that make_template_structures.py wrote into src/: the 23 Templates menu
// pages ("RINGS.SKC" ...; Arrows and Orbitals drawn here) and the template
// tools "tpl1.skc" to "tpl40.skc". The first atom of every structure is
// the one a click attaches by.
// Usage: make_template_pages <src directory> <output directory>
#include "core/drawing/drawing_layer.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/view/object_bounds.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCellWidth = 1300;
constexpr int32_t kCellHeight = 1100;
constexpr int32_t kColumns = 4;

// The structures of an SD file, each wrapped in its molecule group.
std::vector<Sketch*> ReadStructures(const std::string& path) {
  std::vector<Sketch*> out;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return out;
  for (;;) {
    Sketch* s = ReadMolfileStream(f, 1);
    if (!s) break;
    out.push_back(s);
    char line[256];
    while (std::fgets(line, sizeof line, f) && std::strncmp(line, "$$$$", 4) != 0) {
    }
    if (std::feof(f)) break;
  }
  std::fclose(f);
  return out;
}

void ClearFlags(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~(kItemSelected | 0x8u | 0x20u);
    ClearFlags(GetObjChildSketch(s, i));
  }
}

// The box of a structure's atoms.
SkRect AtomBox(Sketch* s) {
  SkRect r{};
  GetMatchedBounds(s, 0, 0, &r);
  return r;
}

// Each structure centred in its cell, four cells a row.
Sketch* LayOut(const std::vector<Sketch*>& parts) {
  Sketch* page = NewSketch(16);
  for (size_t k = 0; k < parts.size(); ++k) {
    Sketch* m = parts[k];
    SkRect b = AtomBox(m);
    int32_t col = static_cast<int32_t>(k % kColumns), row = static_cast<int32_t>(k / kColumns);
    int32_t cx = 200 + col * kCellWidth + kCellWidth / 2, cy = 200 + row * kCellHeight + kCellHeight / 2;
    MoveSketchObjs(m, cx - (b.left + b.right) / 2, cy - (b.top + b.bottom) / 2);
    MergeSketch(page, m, 0);
    DisposeSketch(m);
  }
  ClearFlags(page);
  return page;
}

// Straight arrows of the four head kinds and both directions.
Sketch* Arrows() {
  Sketch* page = NewSketch(16);
  for (int32_t k = 0; k < 8; ++k) {
    int32_t x = 300 + (k % 2) * 1300, y = 300 + (k / 2) * 500;
    int32_t line = AddLineObj(page, {x, y, x + 1000, y});
    if (line < 0) continue;
    SetObjArrowType(page, line, 1 + k / 2);
    SetObjArrowDir(page, line, k % 2 ? 3 : 2);
  }
  ClearFlags(page);
  return page;
}

// s, p and d orbital lobes drawn as ellipses.
Sketch* Orbitals() {
  Sketch* page = NewSketch(16);
  AddEllipseObj(page, {300, 300, 700, 700});
  AddEllipseObj(page, {1100, 100, 1300, 500});
  AddEllipseObj(page, {1100, 500, 1300, 900});
  AddEllipseObj(page, {1700, 400, 2100, 600});
  AddEllipseObj(page, {2100, 400, 2500, 600});
  AddEllipseObj(page, {2900, 100, 3100, 500});
  AddEllipseObj(page, {2900, 500, 3100, 900});
  AddEllipseObj(page, {2600, 400, 3000, 600});
  AddEllipseObj(page, {3000, 400, 3400, 600});
  ClearFlags(page);
  return page;
}

bool Save(Sketch* s, const std::string& path) {
  if (!s) return false;
  CalcSketchBounds(s);
  bool ok = SaveSketchFile(s, path.c_str()) != 0;
  DisposeSketch(s);
  if (!ok) std::fprintf(stderr, "could not write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <src directory> <output directory>\n", argv[0]);
    return 2;
  }
  std::string src = argv[1], out = argv[2];
  if (!src.empty() && src.back() != '/') src += '/';
  if (!out.empty() && out.back() != '/') out += '/';
  // Bounds are only computed while a drawing target maps one virtual unit
  // to a pixel.
  RECT unit{0, 0, 9999, 9999};
  QELSetMapping(&unit, &unit);
  const char* pages[] = {"ADSUGAR", "AMINO",    "AROMATIC", "ARROWS",   "BASES",    "BDSUGAR",
                         "BICYCLIC", "CARBONYL", "CHAINS",   "CROWN",    "DSUGAR",   "LAMINODN",
                         "FXGRPS",  "FUSEDRNG", "HETEROCY", "LAMINO",   "MORERNGS", "NITROGEN",
                         "ORBITALS", "PHOSPHOR", "POLYCYCL", "RINGS",    "LAMINOUP"};
  bool ok = true;
  for (const char* name : pages) {
    Sketch* page = nullptr;
    if (std::strcmp(name, "ARROWS") == 0)
      page = Arrows();
    else if (std::strcmp(name, "ORBITALS") == 0)
      page = Orbitals();
    else
      page = LayOut(ReadStructures(src + name + ".sdf"));
    ok = Save(page, out + name + ".SKC") && ok;
  }
  for (int n = 1; n <= 40; ++n) {
    std::vector<Sketch*> one = ReadStructures(src + "tpl" + std::to_string(n) + ".sdf");
    if (one.size() != 1) {
      std::fprintf(stderr, "tpl%d: expected one structure\n", n);
      ok = false;
      for (Sketch* s : one) DisposeSketch(s);
      continue;
    }
    ClearFlags(one[0]);
    ok = Save(one[0], out + "tpl" + std::to_string(n) + ".skc") && ok;
  }
  QELResetMapping();
  return ok ? 0 : 1;
}
