// The 3D menu's commands over the selection: what the selection offers,
// basis lists made from it and checked, basis editing, Select Basis, Fix
// Position and Clear 3D.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

struct Sk3DSelection {
  int32_t n = 0;        // selected basis-capable objects (not the edited one)
  int32_t t1 = -1, t2 = -1;  // types of the first two of them
  int32_t allPoints = 0;     // n > 0 and every one is point-like
  int32_t atomSelected = 0;
  int32_t firstFeature = -1;  // the first selected 3D feature
  Sketch* featureSketch = nullptr;
  int32_t onlyFeature = 0;  // it is the only selected 3D feature
  int32_t edited = -1;      // the feature whose basis is being edited
  Sketch* editedSketch = nullptr;
};

Sk3DSelection Summarize3DSelection(Sketch* sketch);
// The feature type each class (1 to 11) gives for the selection, -1 for
// none (types[0] unused); 1 when some class gives one.
int Find3DTypesForSelection(const Sk3DSelection& selection, int32_t types[12]);
// The first n selected basis-capable items of the level, lines, planes and
// normals first, point-like objects in the order selected; 0 when none.
QELGlobalHandle Build3DBasisList(Sketch* sketch, int32_t n);
// 1 when the list may serve the type (a plane from points drops its
// centroids; an edited feature must not come back through the list, which
// shows message 1121); *n follows the list.
int Check3DBasisList(Sketch* sketch, QELGlobalHandle list, int32_t* n, int32_t edited, int32_t type);

void FixPositionCommand(Sketch* sketch);
void Clear3DCommand(Sketch* sketch);
void SelectBasisCommand(Sketch* sketch);
// Starts basis editing of the first selected feature (modal tool 1134).
void BeginBasisEdit(Sketch* sketch);
// Stores the selection as the new basis of the edited feature; 1 when it
// was stored.
int SetBasisCommand(Sketch* sketch);
// Edit Basis, or Set Basis while tool 1134 is active.
void EditBasisCommand(Sketch* sketch);
// While a basis is edited: the centre of the sphere under edit (else -1)
// and whether the item may be picked.
int32_t GetBasisEditCentre(Sketch* sketch);
int CanPickInBasisEdit(Sketch* sketch, int32_t item, int32_t centre);
// Leaving tool 1134 otherwise: the edited feature is selected again.
void ReselectBasisEditObject();
// The flag that gathering the selection raises when it joins 3D models of
// different structures.
int GetLostCoordsFlag();
void SetLostCoordsFlag(int on);
// Selects the basis objects of a feature (not a sphere's centre).
void Select3DBasisObjects(Sketch* sketch, int32_t item);
