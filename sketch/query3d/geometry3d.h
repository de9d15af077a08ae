// 3D geometry of query features: vectors, where a basis object lies, line
// and plane fits, derived points and the measured values. Sketch units,
// 240 to the angstrom; a model flag takes atom positions from a model's
// file coordinates.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

struct Vec3 {
  double x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double t);
double Dot3(Vec3 a, Vec3 b);
Vec3 Cross3(Vec3 a, Vec3 b);
double Length3(Vec3 a);
double Distance3D(Vec3 a, Vec3 b);
// a scaled to length l (a itself when it has no length).
Vec3 ScaledTo3(Vec3 a, double l);
SkPoint To2DPoint(Vec3 v);
Vec3 From2DPoint(SkPoint p);

constexpr double kSketchPerAngstrom = 240.0;
constexpr double kDegreesPerRadian = 57.29577951308;

// 1 when the sketch is a 3D model (its own state or its parent's).
int Is3DModelSketch(Sketch* sketch);
// Angle in degrees between two vectors, the cosine clamped.
double Angle3D(Vec3 a, Vec3 b);

// Where a point-like basis object lies (sketch units; with the model flag
// in a model, from the file coordinates).
Vec3 Get3DPointPosition(Sketch* sketch, int32_t item, int model);
// The same in angstroms.
Vec3 Get3DPointModelPosition(Sketch* sketch, int32_t item, int model);
SkPoint Get3DPoint2D(Sketch* sketch, int32_t item);
// A line's or plane's point and direction (normal); a normal's point is
// that of its basis 2.
Vec3 Get3DLinePoint(Sketch* sketch, int32_t item, int model);
Vec3 Get3DLineDirection(Sketch* sketch, int32_t item, int model);

// Fits: centroid, unit direction or the two main axes, RMS in angstroms.
double Fit3DLine(Sketch* sketch, const std::vector<int32_t>& basis, Vec3* centroid, Vec3* direction, int model);
double Fit3DPlane(Sketch* sketch, const std::vector<int32_t>& basis, Vec3* centroid, Vec3 axes[2], int model);
// The singular values (decreasing) and the matching unit vectors of a
// symmetric 3 x 3 scatter matrix.
void Scatter3DDecompose(const double m[3][3], double values[3], Vec3 vectors[3]);

// The four corners, point and unit normal of a plane from points.
void Get3DPlaneRectangle(Sketch* sketch, const std::vector<int32_t>& basis, Vec3 corners[4], Vec3* point,
                         Vec3* normal, int model);
// A plane through a line (point l0, direction d) and a point p.
void Plane3DThroughLine(Vec3 l0, Vec3 d, Vec3 p, Vec3 corners[4], Vec3* normal);
// The position of a point feature or centroid computed from its basis.
Vec3 Compute3DFeaturePoint(Sketch* sketch, int32_t item, int model);
// The oriented normal direction of a type 55 feature.
Vec3 Compute3DNormalDirection(Sketch* sketch, int32_t item, int model);

// Nearest points and drawing legs of two lines (or in-plane directions);
// 0 when parallel (the angle is then 0).
struct Closest3D {
  Vec3 n1, n2, d1, d2;
  double angle;
};
int Closest3DLinePoints(Vec3 l1, Vec3 d1, Vec3 l2, Vec3 d2, double legLength, Closest3D* out);

// The measured value of a feature of the type over a basis list (angstroms
// or degrees); 0 for types without one.
double Measure3DFeature(Sketch* sketch, int32_t type, const std::vector<int32_t>& basis);
// The same with the model flag given, and the drawing data of angles.
double Measure3DValue(Sketch* sketch, int32_t type, const std::vector<int32_t>& basis, int model, Closest3D* arc);

// Points of an arc around centre from start to end: 0 when degenerate,
// else 1 and segments + 1 points.
int Arc3DPoints(Vec3 start, Vec3 end, Vec3 centre, int32_t mostSegments, double leastStep,
                std::vector<Vec3>* points);
