// Lengths in their several forms: virtual units of 1/720 inch (sketch
// coordinates), the display units dialogs show, 16.16 fixed-point lengths
// of settings records, split atom coordinates, molfile coordinates (240
// virtual units each, origin at sketch point (1440, 960), y pointing up)
// and device pixels of the current drawing target. Every conversion is one
// expression; integer divisions and float-to-integer conversions truncate
// toward zero unless rounding is named.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Display unit codes; 3 stands for virtual units and passes values through.
constexpr int32_t kUnitsPoints = 0;
constexpr int32_t kUnitsCentimetres = 1;
constexpr int32_t kUnitsInches = 2;
constexpr int32_t kUnitsVirtual = 3;
// The largest length a dialog may give, in virtual units.
constexpr double kLargestVirtualLength = 16000.0;
// One in 16.16 fixed point.
constexpr int32_t kFixedOne = 65536;
// Virtual units per molfile unit, and the sketch point of the molfile origin.
constexpr double kVirtualPerModelUnit = 240.0;
constexpr int32_t kModelOriginX = 1440;
constexpr int32_t kModelOriginY = 960;

// Display units.
double UnitsToVirtual(double value, int32_t units);
int32_t UnitsToVirtualRounded(double value, int32_t units);
double VirtualToUnits(double length, int32_t units);
double VirtualIntToUnits(int32_t length, int32_t units);
double FixedToUnits(int32_t fixed, int32_t units);
int32_t UnitsToFixed(double value, int32_t units);
// 1 when |value| exceeds what a dialog accepts in that unit; the limit
// (16000 for points, 56 cm, 22 in) through limit. Other codes: 0, nothing
// reported.
int CheckUnitsLimit(double value, int32_t units, int32_t* limit);

// 16.16 fixed point. Values beyond the 32-bit range saturate.
int32_t IntToFixed(int32_t whole, int32_t fraction);
int32_t FixedToInt(int32_t fixed);
double FixedToDouble(int32_t fixed);
int32_t DoubleToFixed(double value);
// Split coordinates of x, y and z (the atom records' SplitFixed/JoinFixed
// applied to each).
void SplitFixed3D(const double value[3], int32_t whole[3], uint32_t fraction[3]);
void JoinFixed3D(const int32_t whole[3], const uint32_t fraction[3], double value[3]);

// Molfile geometry.
void SketchToModelCoords(double out[3], const double v[3]);
void ModelToSketchCoords(double out[3], const double m[3]);
double ModelToSketchLength(double length);
// A sketch point in hundredths of a molfile unit, and back; a coordinate
// outside -6500..6500 reads as the molfile origin.
SkPoint SketchToMolfileHundredths(SkPoint p);
void SegmentToMolfileHundredths(SkPoint points[2]);
SkPoint MolfileHundredthsToSketch(SkPoint p);
void SegmentFromMolfileHundredths(SkPoint points[2]);
// 1 when the molfile point would lie more than 65 molfile units from the
// sketch origin on some axis.
int IsOutsideModelRange(double x, double y, double z);
// The shrink factor of each axis for structures whose extent leaves the
// sketch range: 58 / the largest extent beyond +-65, else 1.
void ComputeModelScale(double ex, double ey, double ez, double scale[3]);

// Device resolution on the current drawing target.
int32_t SnapLengthToDeviceY(int32_t length);
void SnapPointToDevice(SkPoint* point);
int32_t VirtualXToDevice(int32_t x);
int32_t VirtualYToDevice(int32_t y);
int32_t DeviceXToVirtual(int32_t x);
int32_t DeviceYToVirtual(int32_t y);
