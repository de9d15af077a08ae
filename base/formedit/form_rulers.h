// The rulers of form windows: the ruler state of each window, current on a
// stack of 8 that PushFormWindow and PopFormWindow move; the ruler layout
// beside the page view and its drawing (labelled major ticks, shorter
// subdivision ticks); the two dotted tracking marks; snapping to the
// subdivisions. Points are virtual units unless a name says otherwise.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct FormWindowRecord;
struct QELWindowRecord;

// The rulers of one form window; the current one is the top of a stack of 8.
struct RulerState {
  int32_t show;
  int32_t snap;
  int32_t units;      // 1 centimetres, 2 inches
  int32_t divisions;  // per ruler unit
  int32_t mark1Drawn;
  int32_t mark2Drawn;
  POINT mark1;  // device units
  POINT mark2;
  RECT horizontal;  // device units
  RECT vertical;
  RECT horizontalVirtual;  // its left edge is the horizontal scale's origin
  RECT verticalVirtual;    // its top edge is the vertical scale's origin
};

constexpr int32_t kRulerStackSize = 8;

// Pushes beyond 8 are counted and leave the current state; the matching
// pops restore it. Both answer the new depth (counted pushes included).
int32_t PushRulerState(RulerState* state);
int32_t PopRulerState();
RulerState* CurrentRulerState();
int32_t GetRulerStackDepthForTest();

// With no state current the getters answer show 0, snap 0, divisions 0 and
// units 2; the setters do nothing.
int32_t GetRulerShow();
void SetRulerShow(int32_t show);  // hiding forgets both marks
int32_t GetRulerSnap();
void SetRulerSnap(int32_t snap);
int32_t GetRulerUnits();
void SetRulerUnits(int32_t units);
// The sketch windows' rulers of the drawing program use these two names
// and ScrollRulers with C++ linkage; C linkage keeps the symbols apart in
// a program that links both.
extern "C" int32_t GetRulerDivisions();
extern "C" void SetRulerDivisions(int32_t divisions);

// Show, units and divisions from settings 402, 405 and 406; both marks
// forgotten. The caller sets the snap flag.
void InitRulerStateFromSettings();

// Ruler thickness in pixels, computed once at start-up: H the horizontal
// ruler's height, W the vertical ruler's width (the same physical length).
void ComputeRulerThickness();
int32_t RulerThicknessH();
int32_t RulerThicknessW();

// Arithmetic of the scale.
// The smallest power of two n for which n ruler units are at least three
// system-font character widths long.
int32_t RulerMajorStep(int32_t units);
// Divisions halved while the subdivisions would lie closer than
// minHundredths hundredths of an inch (5 = 0.05 inch) on the screen;
// major in thousandths of a point. A division count below 1 counts as 1.
int32_t RulerSubdivisions(int32_t minHundredths, int32_t divisions, int32_t major);
// Percent of the ruler's thickness for tick k of sub per major step.
int32_t RulerTickLength(int32_t sub, int32_t k, int32_t pow2);

// Layout (device units) beside the view rectangle; with shift set and the
// rulers shown the view moves right and down to make room.
void LayoutRulers(RECT* view, int32_t ignored, int32_t shift);
void RulersToVirtual();
void UpdateRulerCrossExtents();
// After the window's page view was laid out: the rulers' virtual
// rectangles for its mapping (the scales from the page's origin, the
// extents across them at the scroll position), and the window's origin
// at the scroll position.
void RulersToWindow(QELWindowRecord* window, int32_t scrollX, int32_t scrollY);
void InvalidateFormRulers();
extern "C" int32_t ScrollRulers(int32_t dx, int32_t dy);
// Draws the parts of both rulers that meet the update rectangle (device
// units).
void DrawFormRulers(const RECT* update);
void ShowRulerLayout(QELWindowRecord* window, FormWindowRecord* record, const RECT* page);

// Tracking marks (XOR, dotted) and snapping; points virtual.
void TrackRulerMouse(POINT point);
void MarkRulersRect(const RECT* rect);
void MarkRulersPoint(POINT point);
void MoveRulerMark(int32_t mark, POINT point);
void RedrawRulerMarks();
void RemoveSecondRulerMark();
void SnapToRuler(POINT* point);
