// The rotation centre of the 2D rotate tool: a cross-shaped marker at the
// point the selection turns about, placed when the tool becomes current
// and after the selection changes, and dragged by the user to another
// point. One for the program: there is one current sketch window.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Computes and shows the centre when the effective tool is the 2D rotate
// tool and a centre is pending; otherwise nothing.
void PlaceRotationCentre(Sketch* sketch);
// Follows the mouse from a press inside the marker until the release.
void DragRotationCentre(Sketch* sketch);
// 1 when the marker is shown and the point (virtual units) is on it.
int PointInRotationCentreMarker(SkPoint point);
// The centre the rotate tool turns about.
SkPoint* GetRotationCentre();
void SetRotationCentre(SkPoint point);
void SetRotationCentrePending(int flag);
int IsRotationCentrePending();
int IsRotationCentreShownForTest();
// Draws the marker when it is shown (XOR: twice leaves the window as it
// was).
void DrawRotationCentreMarker();
// Erases a shown marker.
void HideRotationCentreMarker();
// The one atom joining the selected part to the rest: 1 with its position.
int FindPivotAtom(Sketch* sketch, SkPoint* out);
