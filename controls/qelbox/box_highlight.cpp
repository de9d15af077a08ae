// Where a structure query matched: the box marks it in a new data structure
// and, when asked, turns (and if need be mirrors) the data structure so the
// matched part lies as the query was drawn.
#include "controls/qelbox/box_control.h"

#include <cmath>

namespace {

struct Point {
  double x = 0, y = 0;
};

Point Coords(CVOKADispatch* c, int32_t atom) {
  Point p;
  double z = 0;
  c->GetAtomCoords(atom, &p.x, &p.y, &z);
  return p;
}

// The direction of a seen from b, in radians.
double Direction(const Point& a, const Point& b) { return std::atan2(a.y - b.y, a.x - b.x); }

double SignedArea(const Point& p1, const Point& p2, const Point& p3) {
  return (p1.y - p2.y) * (p3.x - p1.x) + (p1.x - p2.x) * (p1.y - p3.y);
}

// The molecule the core matches for a sketch: the molecule of its first
// object; an id that names atoms itself (a molecule) is its own, and a
// sketch whose first object is no molecule (a reaction) is passed as it is.
// The core's matching and marking calls take molecules: a whole sketch
// given to them would be taken apart.
int32_t MoleculeOf(CVOKADispatch* c, int32_t id) {
  if (id == 0 || c->GetAtomId(id, 1) != 0) return id;
  const int32_t object = c->GetSkObjId(id, 1);
  const int32_t molecule = object != 0 ? c->GetMolIdOfSkObj(object) : 0;
  return molecule != 0 ? molecule : id;
}

}  // namespace

// The turn in degrees between two directions. The divisor is 6.28, not two
// pi, as stored forms have always been turned; the difference is a
// twentieth of a degree in a quarter turn.
double CVOKACtrl::TurnDegrees(double tq, double td) { return (tq - td) * 360.0 / 6.28; }

int32_t CVOKACtrl::HighlightAndOrient(int32_t d) {
  if (client_ == nullptr || d == 0 || (!state_.queryHighlight && !state_.orientToQuery)) return d;
  CVOKADispatch* c = client_.get();
  const int32_t q = MoleculeOf(c, query_.GetSketch());
  int32_t dm = MoleculeOf(c, d);
  c->SetSSSMarkCollection(1);
  c->AddMolMultipleQueryInfo(dm, q, 1);
  if (!c->IsServerLevel2() || !state_.orientToQuery) {
    c->MapMolToMol(0, dm, q);
  } else if (!c->IsDbLocal()) {
    int32_t oriented = c->HighlightAndOrientMolecule(state_.fieldNumber, d, query_.GetSketch());
    if (oriented != 0 && oriented != d) {
      c->DeleteSketch(d);
      d = oriented;
    }
  } else if (c->MapMolToMol(state_.fieldNumber, dm, q)) {
    int32_t a[3], b[3];
    for (int i = 0; i < 3; ++i) a[i] = c->GetAtomId(q, i + 1);
    if (a[1] != 0 && a[2] != 0) {
      for (int i = 0; i < 3; ++i) b[i] = c->GetCorrespondingAtomId(dm, q, a[i]);
      if (b[1] != 0 && b[2] != 0) {
        const Point centre = Coords(c, b[0]);
        const double tq = Direction(Coords(c, a[0]), Coords(c, a[1]));
        double td = Direction(centre, Coords(c, b[1]));
        c->RotateSketch(d, centre.x, centre.y, TurnDegrees(tq, td));
        const double query = SignedArea(Coords(c, a[0]), Coords(c, a[1]), Coords(c, a[2]));
        const double data = SignedArea(Coords(c, b[0]), Coords(c, b[1]), Coords(c, b[2]));
        if (query * data < 0) {
          c->FlipSketch(d, centre.x, centre.y, 1);
          td = Direction(Coords(c, b[0]), Coords(c, b[1]));
          c->RotateSketch(d, centre.x, centre.y, TurnDegrees(tq, td));
        }
      }
    }
  }
  c->RemoveMolMultipleQueryInfo(q);
  return d;
}

void CVOKACtrl::HighlightQuery(int32_t q) {
  if (client_ == nullptr || !state_.queryHighlight || q == 0) return;
  CVOKADispatch* c = client_.get();
  const int32_t d = data_.GetSketch();
  if (d != 0) c->MapMolToMol(0, MoleculeOf(c, d), MoleculeOf(c, q));
}
