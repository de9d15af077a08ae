// Structure depiction: a molecule slot drawn on one of the graphics devices.
#pragma once

#include <cstdint>

// Declares the calls that draw a slot to a file, with the geometry and shape helpers they use.
// QvxDraw sets up the graphics context and then calls QvxDrawAll, which draws into whichever
// context is current.
struct QvxPoint;

// A quarter inch on the page, unless QvxDraw has to shrink the page to fit.
constexpr int32_t kDrawUnit = 10000;
constexpr int32_t kBondOffset = 2500;

// Non-zero when the whole file was drawn and written.
int QvxDraw(int16_t slot, int16_t device, const char* output_path);
int QvxDrawAll(int16_t slot);
int QvxSetTitlePosition(int16_t flags);
// Moves the points in place and always returns 1.
int QvxCheckLineOverlap(QvxPoint* p, QvxPoint* q);
int QvxDoubleBondSide(int16_t slot, int bond);
// Returns 1 for the plus offset side, also on a tie, and -1 for the minus side.
int QvxSideOfCentre(const QvxPoint& p1, const QvxPoint& p2, const QvxPoint& offset,
                    const QvxPoint& centre);
void QvxPointAdd(const QvxPoint& a, const QvxPoint& b, QvxPoint* out);
void QvxPointSub(const QvxPoint& a, const QvxPoint& b, QvxPoint* out);
void QvxSetStereoUnits(int32_t bond_length, int32_t offset);

void QvxDrawWedge(const QvxPoint& p1, const QvxPoint& p2, int fill);
void QvxDrawHashedWedge(const QvxPoint& p1, const QvxPoint& p2, int constant_width);
void QvxDrawDashedLine(const QvxPoint& p1, const QvxPoint& p2);
void QvxDrawWavyLine(const QvxPoint& p1, const QvxPoint& p2);
void QvxDrawArrowLine(const uint8_t* line_object);
void QvxDrawArrowHead(const QvxPoint& tip, const QvxPoint& base, int size, int kind);
void QvxDrawArc(const uint8_t* shape_object);
void QvxDrawRoundRect(const uint8_t* shape_object);
void QvxDrawAtomMark(const QvxPoint& centre, int32_t radius, int fill);
void QvxDrawTextObject(const uint8_t* text_object, int length);
