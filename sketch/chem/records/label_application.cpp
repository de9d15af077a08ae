// Label application. The pieces of a label separated by ";" run in turn,
// each on the atom the piece before left (the new atom of a "+" piece, for
// instance).
#include "sketch/chem/records/label_application.h"

#include "sketch/model/arrow_accessors.h"

#include "sketch/seams/shell_seam.h"

#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/perception/perceived_fields.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/fragment_lookup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/template_attach.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/default_atom.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/view/grid.h"
#include "sketch/residues/residue_attachment_choice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs typed labels on atoms. ApplyLabelToAtom cuts the text at ";" and carries a current atom and
// the sketch level holding it from piece to piece; a piece may draw bonds, set attachment marks,
// attach a fragment, sprout a labelled atom, or relabel or delete the current one. Fusing and
// deleting can shift item indexes, so those steps find their atom again or give it up as -1, which
// also ends the run. The label is remembered here for the text tool once a run finishes without an
// early return.
char g_lastLabel[kLastLabelSize + 1] = "";

void DeselectLevel(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
}

bool IsModelState(int32_t state) { return state == kModel || state == kModelRotated; }

// The atom's last bond, -1 when it has none.
int32_t LastBond(Sketch* s, int32_t atom) {
  SkAtom* a = LiveAtom(s, atom);
  if (!a || AtomBondTotal(a) == 0) return -1;
  return SkAtomBondList(a)[AtomBondTotal(a) - 1];
}

// The length of bonds drawn from the atom: its own bonds' length unless its
// last bond is a stub; irregular when its bonds disagree.
double LabelBondLength(Sketch* s, int32_t atom, int* irregular) {
  *irregular = 0;
  int32_t last = LastBond(s, atom);
  SkBond* b = LiveBond(s, last);
  if (b && !SkBondIsStub(b)) return GetAtomBondLength(s, atom, irregular);
  return GetStdBondLength();
}

bool Bonded(Sketch* s, int32_t a, int32_t b) {
  SkAtom* at = LiveAtom(s, a);
  if (!at) return false;
  for (int32_t k = 0; k < AtomBondTotal(at); ++k) {
    SkBond* bond = LiveBond(s, SkAtomBondList(at)[k]);
    if (bond && BondOtherAtom(bond, a) == b) return true;
  }
  return false;
}

int32_t AtomAt(Sketch* s, SkPoint p) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkAtom* a = LiveAtom(s, i);
    // Widened to 64 bits because the difference of two 32-bit coordinates can overflow. The test
    // is a square around p, and the first atom in item order wins.
    if (a && std::llabs(static_cast<int64_t>(a->xInt) - p.x) <= kFuseTolerance &&
        std::llabs(static_cast<int64_t>(a->yInt) - p.y) <= kFuseTolerance)
      return i;
  }
  return -1;
}

void ResetResidueToCarbon(Sketch* s, int32_t atom) {
  SkAtom* a = LiveAtom(s, atom);
  if (a && a->element == kElemResidue) {
    a->element = kElemCarbon;
    SkSetAtomAlias(s, atom, nullptr);
  }
}


// A fragment just applied, kept contracted: the merged items (with the
// relabelled atom and its bonds, or everything inside the new molecule
// group) become a superatom S-group named after the fragment, contracted
// into one abbreviation atom. The atom, in *level, or -1.
int32_t ContractAppliedFragment(Sketch* h, int32_t relabelled, bool newGroup, const char* name, int formula,
                                int reversed, Sketch** level) {
  Sketch* s = h;
  if (relabelled >= 0) {
    s->items[relabelled].flags |= kItemSelected;
    if (SkAtom* a = LiveAtom(s, relabelled))
      for (int32_t k = 0; k < AtomBondTotal(a); ++k) s->items[SkAtomBondList(a)[k]].flags |= kItemSelected;
  } else if (newGroup) {
    // Moves the selection one level down: the group itself is deselected and its live children
    // selected, because the S-group is made from the selection of the level passed on.
    for (int32_t i = 0; i < s->itemCount; ++i) {
      const auto& it = s->items[i];
      if (!(it.flags & kItemSelected) || (it.flags & kItemDeleted) || it.type == kObjAtom || it.type == kObjBond)
        continue;
      Sketch* child = GetObjChildSketch(s, i);
      if (!child) break;
      s->items[i].flags &= ~kItemSelected;
      for (int32_t k = 0; k < child->itemCount; ++k)
        if (!(child->items[k].flags & kItemDeleted)) child->items[k].flags |= kItemSelected;
      s = child;
      break;
    }
  }
  char label[kFragmentNameSize + 1];
  std::snprintf(label, sizeof label, "%s", name);
  int32_t sg = CreateSgroupFromSelection(s, label, kSgroupSuperatom);
  if (sg < 0) return -1;
  int32_t atom = ContractResidue(s, sg);
  SkAtom* a = LiveAtom(s, atom);
  if (!a) return -1;
  Sketch* styleLevel = nullptr;
  // The abbreviation takes the label style of the first atom found in h's tree, unless that is the
  // abbreviation itself.
  int32_t style = FindObjInTree(h, kObjAtom, 0, &styleLevel);
  if (style >= 0 && styleLevel && !(styleLevel == s && style == atom)) CopyAtomLabelStyle(s, atom, styleLevel, style);
  a = LiveAtom(s, atom);
  a->flags |= kAtomCanReverse;
  // The name is turned round only when a single bond holds the atom: "OMe" then shows as "MeO".
  if (formula && reversed && AtomBondTotal(a) == 1) {
    char back[kFragmentNameSize + 1];
    ReverseFormulaGroups(back, label, sizeof back);
    SkSetAtomAlias(s, atom, back[0] ? back : label);
  }
  *level = s;
  return atom;
}

}  // namespace

const char* GetLastTextToolLabel() { return g_lastLabel; }
void SetLastTextToolLabel(const char* text) {
  std::strncpy(g_lastLabel, text ? text : "", kLastLabelSize);
  g_lastLabel[kLastLabelSize] = '\0';
}

void SetAtomLabelFromText(Sketch* s, int32_t atom, const char* text) {
  if (!LiveAtom(s, atom)) return;
  char buf[kMaxLabelText + 1];
  std::strncpy(buf, text ? text : "", kMaxLabelText);
  buf[kMaxLabelText] = '\0';
  SkAtom tmpl;
  if (ParseAtomLabel(buf, &tmpl)) {
    SkSetAtomAlias(s, atom, nullptr);
  } else {
    // A failed parse may have left attributes behind; the template is emptied so that the mask
    // applies the alias and nothing else.
    FreeAtomResources(&tmpl);
    std::memset(&tmpl, 0, sizeof tmpl);
    tmpl.attrMask = kAttrAlias;
    SkSetAtomRecAlias(&tmpl, text ? text : "");
  }
  ApplyAtomAttrsToItem(s, atom, &tmpl);
  if (SkAtom* def = GetDefaultAtom()) SkCopyAtomAttrs(def, &tmpl);
  FreeAtomResources(&tmpl);
}

// The value 1 stands for attachment 1 and the value 2 for attachment 2: "*1,2" gives 3, "*2" gives
// 2 and "*0" gives 0, which clears the atom's marks and stops before other atoms are touched.
int SetAttachmentFromLabel(Sketch* s, int32_t atom, const char* text) {
  SkAtom* a = LiveAtom(s, atom);
  if (!a || !text) return 1;
  const char* p = text + (*text == '*' ? 1 : 0);
  uint32_t bits = 0;
  if (*p == '0') {
    ++p;
    if (*p == ',') ++p;
  }
  if (*p == '1') {
    bits |= 1;
    ++p;
    if (*p == ',') ++p;
  }
  if (*p == '2') bits |= 2;
  SkAtomSetField(&a->flags, kAtomShiftRGroupAtch, 3, bits);
  // The attachment mark is drawn with the atom's arrowheads.
  if (bits && GetObjArrowStyle(s, atom) == 0) SetDefaultArrowheads(s, atom);
  MarkObjChanged(s, atom);
  if (!bits) return 1;
  // An attachment number sits on one atom of the level: an atom that had 3 keeps 2 when this one
  // takes 1.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkAtom* other = LiveAtom(s, i);
    if (!other || i == atom) continue;
    uint32_t had = SkAtomField(other->flags, kAtomShiftRGroupAtch, 3);
    if (had & bits) {
      SkAtomSetField(&other->flags, kAtomShiftRGroupAtch, 3, had & ~bits);
      MarkObjChanged(s, i);
    }
  }
  return 1;
}

// The number is an angle in degrees, or a ring size when R follows: "-60]" draws one bond at -60
// degrees, "6R" a six-membered ring. With a given atom, point must be its position, since the room
// check uses point.
int32_t DrawBondsFromLabel(Sketch* s, int32_t atom, const char* text, SkPoint point) {
  if (!s || !text) return -1;
  int irregular = 0;
  double L = atom >= 0 ? LabelBondLength(s, atom, &irregular) : GetStdBondLength();
  const char* p = text;
  double sign = 1;
  if (*p == '-') sign = -1, ++p;
  char* end = nullptr;
  double v = std::strtod(p, &end);
  if (end == p || !*end) return -1;  // no number, or no character after it
  // A value that is not finite or does not fit 32 bits draws nothing.
  if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return -1;
  char c = *end;
  bool ring = (c == 'R' || c == 'r') && std::trunc(v) >= 3;
  int64_t n = ring ? static_cast<int64_t>(std::trunc(v)) : 1;
  // Refuse more steps than the room left in 32 bits allows.
  double room = 2147483647.0 - std::max(std::fabs(static_cast<double>(point.x)), std::fabs(static_cast<double>(point.y)));
  if (room <= L || L <= 0) return -1;
  // A ring of n sides of length L has the diameter L / sin(180 / n), which must fit in room. With
  // L / room = 0.5 the arcsine is 30 degrees, so 6 steps are the most allowed. The check above
  // keeps the arcsine in range and above zero.
  double maxSteps = 180.0 / (std::asin(L / room) * 180.0 / M_PI);
  if (static_cast<double>(n) > maxSteps || n > 100000) return -1;
  if (atom < 0) {
    Sketch* level = NewMoleculeWithAtom(s, point, &atom);
    if (!level) return -1;
    s = level;
  }
  // Taken before the drawing adds bonds, so the new ones copy the look of a bond that was there.
  int32_t lastBondOfA = LastBond(s, atom);
  double dir = ring ? 0 : sign * std::fmod(v, 360.0);
  // The interior angle of the ring, 120 degrees for n = 6, so the bonds leave at 0, 300, 240
  // degrees and so on; a minus sign runs the ring the other way round.
  double turn = ring ? sign * static_cast<double>(n - 2) * 180.0 / static_cast<double>(n) : 0;
  int32_t first = atom, current = atom;
  for (int64_t step = 0; step < (ring ? n - 1 : 1); ++step) {
    DeselectLevel(s);
    SkPoint from = SkGetAtomPoint(s, current);
    double r = dir * M_PI / 180.0;
    SkPoint to{static_cast<int32_t>(std::lround(from.x + L * std::cos(r))),
               static_cast<int32_t>(std::lround(from.y - L * std::sin(r)))};
    int32_t next = AtomAt(s, to);
    if (next < 0) {
      next = AddAtomObj(s, to);
      if (next < 0) break;
      if (!irregular) CopyAtomDisplayAttrs(s, next, current);
    }
    if (Bonded(s, current, next)) break;
    int32_t b = AddBondObj(s, 1, current, next);
    if (b >= 0 && !irregular && lastBondOfA >= 0) CopyBondDisplayAttrs(s, b, lastBondOfA);
    MarkObjChanged(s, next);
    current = next;
    // The next bond leaves at the angle measured from the one just drawn,
    // pointing back.
    dir = dir + 180.0 + turn;
  }
  if (ring && current != first && !Bonded(s, current, first)) AddBondObj(s, 1, current, first);
  if (ring && IsModelState(s->modelState)) s->modelState = kModelPlain;
  return current;
}

int32_t SproutLabelledAtom(Sketch* s, int32_t atom, const char* text) {
  SkAtom* a = LiveAtom(s, atom);
  if (!a) return -1;
  int32_t attachment = -1;
  if (a->element == kElemResidue) {
    if (IsLeavingGroup(s, atom)) {
      ResetResidueToCarbon(s, atom);
      return atom;
    }
    // Asked before anything is added, so a negative answer leaves the sketch as it was.
    attachment = AskResidueAttachment(s, atom);
    if (attachment < 0) return -1;
  } else if (a->element == kElemStar) {
    a->element = kElemCarbon;
  }
  int irregular = 0;
  double L = LabelBondLength(s, atom, &irregular);
  SkRealPoint v{0, 0};
  ComputeSproutPoint(s, atom, &v, 0, 1, static_cast<int32_t>(L));
  // Only the direction of v is used, scaled to L: (3, 4) with L = 10 adds (6, 8). A zero vector
  // becomes (1, 0) to avoid dividing by zero.
  double len = std::hypot(v.x, v.y);
  if (len == 0) v = {1, 0}, len = 1;
  SkPoint p = SkGetAtomPoint(s, atom);
  int32_t added = AddAtomObj(s, {static_cast<int32_t>(std::lround(p.x + v.x * L / len)),
                                 static_cast<int32_t>(std::lround(p.y + v.y * L / len))});
  if (added < 0) return -1;
  if (!irregular) CopyAtomDisplayAttrs(s, added, atom);
  SkRec<SkAtom>(s, added)->zInt = SkRec<SkAtom>(s, atom)->zInt;
  if (attachment >= 0) AddResidueAttachment(s, atom, attachment, added);
  // Read before the new bond exists, or that bond would copy its look from itself.
  int32_t last = LastBond(s, atom);
  int32_t b = AddBondObj(s, 1, atom, added);
  if (b >= 0 && last >= 0 && !irregular) CopyBondDisplayAttrs(s, b, last);
  SetAtomLabelFromText(s, added, text);
  // Fusing may compact the sketch: the new atom is found again by a mark.
  uint32_t mark = AllocTempFlagBit();
  if (mark) s->items[added].flags |= mark;
  FuseAllOverlappingAtoms(s, 0);
  if (mark) {
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].flags & mark) {
        // Cleared before the bit is given back for other uses. A new atom that was fused away
        // answers -1, which ends the label.
        s->items[i].flags &= ~mark;
        added = (s->items[i].flags & kItemDeleted) ? -1 : i;
      }
    FreeTempFlagBit(mark);
  }
  return added;
}

void ApplyLabelToAtom(Sketch* top, int32_t atom, Sketch* holding, int32_t x, int32_t y, char* text) {
  if (!top || !text) return;
  Sketch* h = holding ? holding : top;
  if (atom >= 0 && (!LiveAtom(h, atom) || (h->items[atom].flags & kItemLocked))) return;
  char kept[kLastLabelSize + 1];
  std::strncpy(kept, text, kLastLabelSize);
  kept[kLastLabelSize] = '\0';
  std::string rest = text;
  bool first = true;
  // The first pass runs even for an empty label, which is how a lone atom gets deleted. Later
  // pieces need an atom to work on and no pending undo request. "N;+O" relabels the atom as N,
  // then sprouts an O from it, and the O is current afterwards.
  while (first || (!rest.empty() && atom >= 0 && !GetPendingUndoRequest())) {
    first = false;
    size_t semi = rest.find(';');
    std::string part = rest.substr(0, semi);
    rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    SkPoint target{x, y};
    if (atom >= 0) {
      target = SkGetAtomPoint(h, atom);
      MarkObjChanged(h, atom);
    }
    bool add = false;
    if (!part.empty() && part[0] == '+') {
      add = true;
      part.erase(0, 1);
    } else if (!part.empty() && part[0] == '=') {
      // A leading "=" makes what follows a plain label: in "=+X" the plus is text, not an order to
      // sprout.
      part.erase(0, 1);
    }
    if (part.size() > 1 && part[0] == '[' &&
        (std::isdigit(static_cast<unsigned char>(part[1])) || part[1] == '+' || part[1] == '-')) {
      part.erase(0, 1);
      if (atom < 0) {
        Sketch* level = NewMoleculeWithAtom(top, target, &atom);
        if (!level) return;
        h = level;
      }
      // The end atom is not taken over: in "[60]N" the N goes to the atom the bond starts from.
      DrawBondsFromLabel(h, atom, part.c_str(), target);
      size_t close = part.find(']');
      part = close == std::string::npos ? std::string() : part.substr(close + 1);
    }
    if (atom >= 0 && (IsModelState(h->modelState) ||
                      (GetParentSketch(h) && IsModelState(GetParentSketch(h)->modelState)))) {
      h->modelState = kModelPlain;
      if (GetParentSketch(h)) GetParentSketch(h)->modelState = kModelPlain;
    }
    bool handled = false;
    // Comes before the "*" test below, or "*1" would be taken for a contracted fragment called 1.
    if (atom >= 0 && part.size() > 1 && part[0] == '*' && (part[1] == '0' || part[1] == '1' || part[1] == '2')) {
      SetAttachmentFromLabel(h, atom, part.c_str());
      handled = true;
    }
    bool contract = false;
    if (!handled && !part.empty() && part[0] == '*' && std::strlen(kept) > 1) {
      part.erase(0, 1);
      contract = true;
    }
    // The setting swaps the meaning of the star: with it on, "*" asks for the expanded form.
    if (SkDrawSettings* d = GetDrawSettings(); d && d->abbrevTemplate) contract = !contract;
    Sketch* fragment = nullptr;
    char name[kFragmentNameSize + 1] = "";
    int formula = 0, reversed = 0;
    if (!handled && !part.empty()) {
      char scratch[kMaxLabelText + 1];
      std::strncpy(scratch, part.c_str(), kMaxLabelText);
      scratch[kMaxLabelText] = '\0';
      SkAtom tmpl;
      // Atom labels win over fragments: the file search starts only when the text does not parse.
      // The template serves just for this answer.
      int parsed = ParseAtomLabel(scratch, &tmpl);
      FreeAtomResources(&tmpl);
      if (!parsed) {
        fragment = LoadFragmentForLabel(part.c_str(), name, &formula, &reversed);
      }
    }
    if (fragment) {
      // After attaching, the selection should hold just the merged items, as
      // ContractAppliedFragment builds the S-group from it.
      if (contract) DeselectLevel(h);
      if (!add && atom >= 0) ResetResidueToCarbon(h, atom);
      if (add && atom < 0) {
        Sketch* level = NewMoleculeWithAtom(top, target, &atom);
        if (level) h = level;
      }
      bool onAtom = atom >= 0;
      AttachFragmentAtAtom(top, atom, h, fragment, target, add ? 1 : 0, contract ? 0 : 1);
      if (contract && !GetPendingUndoRequest()) {
        Sketch* level = h;
        // A relabelled atom joins the S-group with its bonds; an atom that was added to stays
        // outside, and without an atom the new molecule group is searched.
        int32_t made = ContractAppliedFragment(h, onAtom && !add ? atom : -1, !onAtom, name, formula, reversed, &level);
        if (made >= 0) {
          h = level;
          atom = made;
        }
      }
      continue;
    }
    // A "?" whose dialog gave no drawing must not end up as label text.
    if (handled || (!part.empty() && part[0] == '?')) continue;
    if (atom < 0) {
      if (part.empty()) continue;
      Sketch* level = NewMoleculeWithAtom(top, target, &atom);
      if (!level) return;
      h = level;
    }
    DeselectLevel(h);
    if (add) {
      atom = SproutLabelledAtom(h, atom, part.c_str());
      continue;
    }
    h->items[atom].flags |= kItemSelected;
    SkAtom* a = SkRec<SkAtom>(h, atom);
    // Empty text on a bonded atom still goes to the label step. An unbonded atom is deleted, and
    // since compacting shifts indexes the atom is given up, which drops later pieces.
    if (!part.empty() || a->bondCount > 0) {
      ResetResidueToCarbon(h, atom);
      SetAtomLabelFromText(h, atom, part.c_str());
    } else {
      DeleteObj(h, atom);
      CompactSketch(h, 1);
      atom = -1;
    }
  }
  std::strcpy(g_lastLabel, kept);
}
