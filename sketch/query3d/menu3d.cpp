// The 3D menu.
#include "sketch/query3d/menu3d.h"

#include "core/menus/menu_table.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/geometry/model_coords.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/query3d/create3d.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/rotation3d.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/view/window_stack.h"

namespace {

// Carries out the 3D menu's commands and keeps its items in step with the selection.
// Run3DMenuCommand hands each id to its command, and Update3DMenu derives the state of the items
// from one summary of the current window's selection, with separate rules while a feature's basis
// is being edited.
void Toggle(int32_t id, bool on) {
  if (on)
    QELEnableMenuItem(id);
  else
    QELDisableMenuItem(id);
}

}  // namespace

int Run3DMenuCommand(Sketch* s, int32_t id) {
  switch (id) {
    case kCmd3DCreate: Create3DObjectCommand(s); return 1;
    case kCmd3DFixPosition:
      // The snapshot has to precede the change, or undo would return to the changed sketch.
      SaveUndoSnapshot();
      FixPositionCommand(s);
      HideReactionLabels();
      return 1;
    case kCmd3DEditBasis: EditBasisCommand(s); return 1;
    case kCmd3DSelectBasis: SelectBasisCommand(s); return 1;
    case kCmd3DMeasure:
      // The switch checks the item and marks the features whose labels
      // change.
      Set3DMeasureMode(!Get3DMeasureMode());
      return 1;
    case kCmd3DClear:
      SaveUndoSnapshot();
      Clear3DCommand(s);
      HideReactionLabels();
      return 1;
    case kCmd3DRestoreCoords:
      // The selected models a 3D turn left away from their file
      // coordinates get them back; the turn can be undone again.
      SaveUndoSnapshot();
      RestoreModelCoords(s, kItemSelected);
      HideReactionLabels();
      return 1;
    default: return 0;
  }
}

void Update3DMeasureMenu() { QELCheckMenuItem(kCmd3DMeasure, Get3DMeasureMode()); }

void Update3DMenu() {
  Sketch* s = GetWindowSketch(GetSketchWindow());
  Sk3DSelection sel = Summarize3DSelection(s);
  int32_t types[12];
  bool offers = Find3DTypesForSelection(sel, types) != 0;
  // No feature is being edited: creation depends on what the selection offers, the basis commands
  // on a single selected feature.
  if (sel.edited < 0) {
    QELSetMenuItemString(kCmd3DEditBasis, 1138);
    int32_t t = sel.firstFeature >= 0 ? SkType(sel.featureSketch, sel.firstFeature) : -1;
    bool one = sel.firstFeature >= 0 && sel.onlyFeature;
    // These are the types whose basis list can have any length; the others have a fixed number of
    // basis objects.
    Toggle(kCmd3DEditBasis, one && (t == 51 || t == 52 || t == 54 || t == 63));
    Toggle(kCmd3DSelectBasis, one);
    Toggle(kCmd3DCreate, offers);
    Toggle(kCmd3DFixPosition, offers);
  } else {
    Toggle(kCmd3DCreate, false);
    Toggle(kCmd3DFixPosition, false);
    Toggle(kCmd3DSelectBasis, false);
    QELSetMenuItemString(kCmd3DEditBasis, 1139);
    int32_t t = SkType(sel.editedSketch, sel.edited);
    // A type 63 feature under edit accepts any selection made up of points, and an empty one.
    bool points = sel.allPoints || sel.n == 0;
    bool on = t == 63 && points;
    // Otherwise the selection must offer the very type under edit; types is indexed by class, so
    // one slot answers that.
    if (!on) on = types[Sk3DClassOf(t)] == t;
    Toggle(kCmd3DEditBasis, on);
  }
  Toggle(kCmd3DClear, sel.firstFeature >= 0 || sel.atomSelected);
  Toggle(kCmd3DRestoreCoords, HasRotatedModel(s, kItemSelected) != 0);
  Update3DMeasureMenu();
}

void Init3DSettings() {
  StoreMeasureFlag(0);
  Store3DRotateFlag(0);
  Reset3DSettings();
}
