// The 3D query feature record (item types 48 to 65): a common part, then
// the fields of the feature's class.
#pragma once

#include "sketch/model/obj_header.h"

#include <cstdint>

// 3D class of each item type 48..65: 4 points, 7 line, 8 plane,
// 1 centroid, 3 normal, 11 distance, 9 angle, 10 dihedral, 2 exclusion,
// 5 atom data, 6 atom-pair data; 0 for other types.
inline int32_t Sk3DClassOf(int32_t type) {
  static constexpr int8_t kClass[18] = {4, 4, 4, 7, 8, 8, 1, 3, 11, 11, 11, 9, 9, 9, 10, 2, 5, 6};
  if (type < 48 || type > 65) return 0;
  return kClass[type - 48];
}

struct Sk3DObject {
  SkObjHeader hdr;  // typeWords: the geometry rectangle
  int32_t basisCount;
  HGLOBAL basisList;
  HGLOBAL name;
  HGLOBAL queryText;  // atom and atom-pair data
  int32_t fontIndex;
  SkPoint nameLabel;
  // Points and centroids.
  int32_t pos[3];
  uint32_t posFrac[3];
  double modelPos[3];
  int32_t selectOrder;
  double markerScale;
  double distance;
  double drawDistance;
  // Lines, planes, distances, angles.
  SkPoint valueLabel;
  int32_t valueFlag;
  double measured;
  double low;   // tolerance of lines and planes
  double high;
  double point[3];
  double pointModel[3];
  double dir[3];
  double dirModel[3];
  // Drawn geometry: line ends (0, 1), normal arrow start and end (0, 1),
  // plane corners (0 to 3).
  SkPoint corners[4];
  SkPoint foot;
  uint8_t chirality;  // dihedral: the range is signed
  uint8_t ignore;     // exclusion sphere: non-query atoms allowed inside
  uint8_t direction;  // point on a normal: the distance is signed
  uint8_t atIntersection;  // angle of lines or planes: the arc is drawn
  int32_t reserved1;
  double exclusionRadius[2];  // radius, drawing radius (angstroms)
  // Angles and the dihedral: arc start, end and centre, the outer ends of
  // the two legs and the two closest points.
  double arc[3][3];
  SkPoint legEnds[2];
  SkPoint closest[2];
};
