// Stand-in of the label application: the typed-label grammar, else an
// alias; no fragments or bond forms.
#include "sketch/seams/label_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/chem_drawing_tools.h"

// A null holding sketch means that the atom index refers to the top sketch itself.
void ApplyLabelToAtom(Sketch* top, int32_t atom, Sketch* holding, int32_t x, int32_t y, char* text) {
  if (!top || !text) return;
  Sketch* level = holding ? holding : top;
  if (atom < 0) {
    if (!*text) return;
    // The call replaces atom with the index of the new atom, so the steps below treat new and
    // existing atoms alike.
    level = NewMoleculeWithAtom(top, {x, y}, &atom);
    if (!level) return;
  }
  SkAtom* a = SkAtomItem(level, atom);
  if (!a) return;
  // Only an atom without bonds is deleted here; a bonded atom goes on to the parser with the empty
  // text.
  if (!*text && a->bondCount == 0) {
    DeleteObjDeferred(level, atom);
    return;
  }
  SkAtom tmpl;
  if (ParseAtomLabel(text, &tmpl)) {
    SkCopyAtomAttrs(SkAtomItem(level, atom), &tmpl);
    // The template's resources are released on both paths, also after a failed parse.
    FreeAtomResources(&tmpl);
  } else {
    FreeAtomResources(&tmpl);
    SkSetAtomAlias(level, atom, text);
  }
  MarkObjChanged(level, atom);
}
