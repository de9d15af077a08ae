// Item type table.
#include "sketch/model/obj_types.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/obj_records.h"

namespace {
// Maps item type numbers to symbols and record sizes and sorts the types into classes. A record
// size comes from two sources, the table and the size of the C++ struct, and GetObjRecordSize
// takes the larger. The class tests compare numbers directly and do not consult the table, so a
// new type has to be added to the table, to StructSize if it has its own struct, and to each class
// it belongs to.
struct TypeEntry {
  int32_t code;
  const char* symbol;
  int32_t size;
};

// The codes have holes (16, 18, 27 to 31, 36 to 47), so entries are found by search, not by index.
// Types 22 and 23 have no symbol, which makes their symbol lookup answer null just as for an
// unknown type.
constexpr TypeEntry kTypes[] = {
    {2, "rect", 148}, {3, "rounded_rect", 172}, {4, "line", 232}, {5, "polygon", 148},
    {6, "ellipse", 148}, {7, "arc", 184}, {8, "spline", 148}, {9, "text", 172},
    {10, "subsketch", 156}, {11, "meta", 148}, {12, "mol", 248}, {13, "rxnplus", 220},
    {14, "rxnarrow", 232}, {15, "ole", 148}, {17, "rgroupid", 220}, {19, "chiral", 176},
    {20, "rlogic", 176}, {21, "bracket_rect", 172}, {22, nullptr, 156}, {23, nullptr, 156},
    {24, "circ_arc", 204}, {25, "smooth_spline", 148}, {26, "nostruct", 184},
    {32, "bond", 216}, {33, "atom", 320}, {34, "sgroup", 404}, {35, "datasgroup", 252},
    {48, "3D_point_distance", 256}, {49, "3D_point_percent", 256},
    {50, "3D_point_normal", 264}, {51, "3D_line", 320}, {52, "3D_plane_point", 336},
    {53, "3D_plane_line", 336}, {54, "3D_centroid", 240}, {55, "3D_normal", 216},
    {56, "3D_distance_point", 216}, {57, "3D_distance_line", 224},
    {58, "3D_distance_plane", 224}, {59, "3D_angle_point", 264}, {60, "3D_angle_line", 328},
    {61, "3D_angle_plane", 328}, {62, "3D_dihedral", 312}, {63, "3D_exclusion", 200},
    {64, "3D_atom_data", 184}, {65, "3D_atompair_data", 184},
};

const TypeEntry* Find(int32_t type) {
  for (const auto& e : kTypes)
    if (e.code == type) return &e;
  return nullptr;
}

int32_t StructSize(int32_t type) {
  switch (type) {
    case 32: return static_cast<int32_t>(sizeof(SkBond));
    case 33: return static_cast<int32_t>(sizeof(SkAtom));
    case 34: return static_cast<int32_t>(sizeof(SkSgroup));
    case 35: return static_cast<int32_t>(sizeof(SkDataSgroup));
    default:
      if (type >= 48 && type <= 65) return static_cast<int32_t>(sizeof(Sk3DObject));
      return static_cast<int32_t>(sizeof(SkGraphicRec));
  }
}
}  // namespace

int32_t GetObjRecordSize(int32_t type) {
  const TypeEntry* e = Find(type);
  int32_t table = e ? e->size : 148;
  int32_t own = StructSize(type);
  int32_t n = table > own ? table : own;
  // Rounds up to a multiple of 8: 172 becomes 179 & ~7 = 176, while 184 stays 184.
  return (n + 7) & ~7;
}

const char* GetObjTypeSymbolForTest(int32_t type) {
  const TypeEntry* e = Find(type);
  return e ? e->symbol : nullptr;
}

int IsContainerType(int32_t t) { return t == 10 || t == 12 || t == 22 || t == 23; }
int IsChemType(int32_t t) { return (t >= 32 && t <= 35) || (t >= 48 && t <= 65); }
int Is3DType(int32_t t) { return t >= 48 && t <= 65; }
int IsChainObjType(int32_t t) {
  return t == 4 || t == 9 || t == 12 || t == 13 || t == 14 || t == 17 || t == 26;
}
// The chain object types without 12 and 26.
int IsChainLinkType(int32_t t) { return t == 4 || t == 9 || t == 13 || t == 14 || t == 17; }
int IsRectLineArrowType(int32_t t) { return t == 2 || t == 4 || t == 14; }
int IsLineOrArrowType(int32_t t) { return t == 4 || t == 14; }
// An exclusion list: a type not named here, even an unknown one, answers 1. Types 34 and 35
// therefore pass although 32 and 33 do not.
int HasObjCoordsType(int32_t t) {
  return !(t == 5 || t == 8 || t == 10 || t == 12 || t == 25 || t == 32 || t == 33 ||
           (t >= 48 && t <= 65));
}
int IsLabelPointType(int32_t t) { return t == 17 || t == 19 || t == 33; }
int IsExtObjType(int32_t t) { return t == 11 || t == 15; }
