#include "sketch/seams/pending_molv3.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstring>

int ReadTextLine(FILE* file, char* buffer, int32_t size) {
  if (!file || !buffer || size < 1) return 0;
  int32_t n = 0;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      int d = std::fgetc(file);
      if (d != '\n' && d != EOF) std::ungetc(d, file);
      break;
    }
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = 0;
  return any ? 1 : 0;
}

int WriteTextLine(FILE* file, const char* text) {
  return file && text && std::fputs(text, file) >= 0 && std::fputc('\n', file) != EOF ? 1 : 0;
}

int IsOutsideModelRange(double x, double y, double z) {
  auto out = [](double v) { return v < -65 || v > 65; };
  return out(x + 6) || out(4 - y) || out(z) ? 1 : 0;
}

void ComputeModelScale(const double e[3], double scale[3]) {
  double m = e[0];
  for (int k = 1; k < 3; ++k)
    if (std::fabs(e[k]) > std::fabs(m)) m = e[k];
  for (int k = 0; k < 3; ++k) scale[k] = (m > 65 || m < -65) ? 58 / m : 1;
}

void SkGetAtomMolfileXYZ(double out[3], Sketch* s, int32_t atom) {
  double v[3];
  SkGetAtomXYZ(s, atom, v);
  out[0] = v[0] / 240 - 6;
  out[1] = 4 - v[1] / 240;
  out[2] = v[2] / 240;
}

void SkSetAtomMolfileXYZ(Sketch* s, int32_t atom, const double m[3]) {
  double v[3] = {(m[0] + 6) * 240, (4 - m[1]) * 240, m[2] * 240};
  SkSetAtomXYZ(s, atom, v);
}

int32_t GetAtomParity(Sketch*, int32_t) { return 0; }

int AddExplicitHydrogens(Sketch* s, int32_t atom, int32_t n) {
  if (!SkAtomItem(s, atom)) return 0;
  SkRealPoint c = SkGetAtomXY(s, atom);
  for (int32_t k = 0; k < n; ++k) {
    double angle = 6.283185308 * (k + 0.5) / n;
    int32_t h = AddAtomObjXY(s, {c.x + 198.4248 * std::cos(angle), c.y - 198.4248 * std::sin(angle)});
    if (h < 0) return 0;
    SkRec<SkAtom>(s, h)->element = kElemHydrogen;
    if (AddBondObj(s, 1, atom, h) < 0) return 0;
  }
  return 1;
}

int32_t CreateLinkNodeSgroup(Sketch*, int32_t, int32_t, int32_t, int32_t) { return -1; }

void PlaceImportedSketch(Sketch*) {}

void ContractUnexpandedSuperatoms(Sketch*) {}

void LayoutComponentsInRect(Sketch*, int32_t, const SkRect&, int32_t) {}
