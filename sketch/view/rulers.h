// The rulers of a sketch window: their shown state, units and divisions
// (the window's RulerState), their strips in device and virtual units,
// the tick arithmetic, snapping to the ticks and the two cursor marks
// that follow the pointer in the rulers. The ticks and numbers are
// painted by ruler_ticks.h. A division count below 1 counts as 1.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/grid_settings.h"

#include <cstdint>

void InitRulerState();
void SetRulerShown(int shown);
int GetRulerShown();
void SetSketchRulerUnits(int32_t units);
int32_t GetSketchRulerUnits();
void SetRulerDivisions(int32_t n);
int32_t GetRulerDivisions();
// "Snap To Ruler", one flag for the whole program.
void SetSnapToRuler(int on);
int GetSnapToRuler();

// Marks 1 and 2: showing fails (0) while the rulers are hidden.
int SetRulerMarkShown(int32_t mark, int shown);
int IsRulerMarkShown(int32_t mark);
void SetRulerMark(int32_t mark, SkPoint point);
int GetRulerMark(int32_t mark, SkPoint* point);

// Strips in device units (window client coordinates) and in virtual units.
void GetHorizontalRulerRect(RECT* out);
void GetVerticalRulerRect(RECT* out);
void GetHorizontalRulerStrip(SkRect* out);
void GetVerticalRulerStrip(SkRect* out);
int32_t RulerHeight();
int32_t RulerWidth();
// Virtual units per ruler unit times 100: 28346 for centimetres, 72000
// for inches.
int32_t RulerUnitsPer100(int32_t units);
int32_t RulerLabelStep(int32_t units);
// Ticks per numbered interval: n halved while they would lie closer than
// a / 100 inch on the device. S is the interval in virtual units x 100.
int32_t RulerTickDivisions(int32_t a, int32_t n, int32_t S);

void ScrollRulers(int32_t dx, int32_t dy);
void TrackRulerCursor(int32_t mark, SkPoint point);
void TrackRulerCursorPoint(SkPoint point);
void TrackRulerCursorRect(const SkRect& rect);
void HideRulerCursor();
void DrawRulerMarks();
void RulerMouseMove(SkPoint* point);
void SnapToRuler(SkPoint* point);
