// The value and name fields of the 3D dialogs.
#include "sketch/query3d/fields3d.h"

#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_ops.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the texts typed for a 3D feature into stored numbers and back, and proposes default texts
// from measured values. Validate3DObjectTexts reports a message id without touching the sketch;
// Apply3DObjectTexts stores both texts, the value through Apply3DValueText, and then marks the
// feature changed. Storing expects validated text, since a number that does not parse is dropped
// without a report. What a text means depends on the feature's class, and typed signs and percent
// marks are recorded so that Format3DValueText can write them again.
std::string Trimmed(const char* text) {
  std::string t = text ? text : "";
  size_t a = t.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = t.find_last_not_of(" \r\n");
  return t.substr(a, b - a + 1);
}

// Length without trailing blanks.
size_t MeaningfulLength(const char* text) {
  std::string t = text ? text : "";
  size_t b = t.find_last_not_of(' ');
  return b == std::string::npos ? 0 : b + 1;
}

// The dash is matched as a separator, so "10 - 20" and "10-20" both give 10 and 20, and a negative
// upper bound needs its own sign, as in "-60 - -30".
bool TwoNumbers(const char* text, double* lo, double* hi) {
  return text && std::sscanf(text, "%lf - %lf", lo, hi) == 2 && std::isfinite(*lo) && std::isfinite(*hi);
}

// Rounds halves up for values from zero upwards: 4.067 at scale 100 becomes 407.2, is cut to 407
// and gives 4.07.
double RoundTo(double x, double scale) { return std::trunc(x * scale + 0.5) / scale; }

// A "+" that does not belong to an exponent.
bool HasPlusSign(const char* text) {
  // The look back keeps "1e+2" from counting as signed, while "+60 - +90" counts.
  for (const char* p = text; *p; ++p)
    if (*p == '+' && !(p > text && (p[-1] == 'E' || p[-1] == 'e'))) return true;
  return false;
}

}  // namespace

int Check3DNumberText(const char* text, double* value, int percentAllowed) {
  std::string t = Trimmed(text);
  if (t.empty()) return 0;
  if (!std::isdigit(static_cast<unsigned char>(t[0])) && t[0] != '+' && t[0] != '-' && t[0] != '.') return 0;
  bool point = t[0] == '.', percent = false;
  for (size_t k = 1; k < t.size(); ++k) {
    char c = t[k];
    if (percent) return 0;  // nothing after the percent sign
    if (std::isdigit(static_cast<unsigned char>(c))) continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // A percentage may follow a decimal fraction ("12.5%") as it follows
    // whole numbers.
    if (c == '%' && percentAllowed) {
      percent = true;
      continue;
    }
    return 0;
  }
  double v = 0;
  // The scan stops at a percent sign, so "12.5%" yields 12.5 and the caller must look for the sign
  // itself. A lone "-" or "." passes the loop and fails here.
  if (std::sscanf(t.c_str(), "%lf", &v) != 1 || !std::isfinite(v)) return 0;
  if (value) *value = v;
  return 1;
}

int32_t Validate3DObjectTexts(int32_t type, const char* valueText, const char* nameText) {
  if (type != 64 && type != 65 && MeaningfulLength(nameText) > 30) return 1165;
  std::string value = Trimmed(valueText);
  double v = 0, lo = 0, hi = 0;
  int32_t c = Sk3DClassOf(type);
  switch (type) {
    case 48: case 49: case 50: {
      // 48 and 49 share one rule because the percent sign tells them apart: magnitudes up to 1000
      // with it, up to 100 without. Type 50 takes no percentage.
      bool percent = !value.empty() && value.back() == '%';
      int32_t msg = type == 50 ? 1166 : 1159;
      if (!Check3DNumberText(value.c_str(), &v, 1)) return msg;
      if (percent ? (type == 50 || std::fabs(v) > 1000) : std::fabs(v) > 100) return msg;
      return 0;
    }
    case 51: case 52:
      if (value.empty()) return 0;
      return Check3DNumberText(value.c_str(), &v, 0) && v > 0 && v <= 1000 ? 0 : 1160;
    case 63: return Check3DNumberText(value.c_str(), &v, 0) && v >= 0.1 && v <= 20 ? 0 : 1158;
    case 64: case 65:
      if (value.empty() || MeaningfulLength(valueText) > 30) return 1157;
      if (Trimmed(nameText).empty() || MeaningfulLength(nameText) > 60) return 1156;
      return 0;
    default: break;
  }
  if (c < 9) return 0;
  if (value.empty()) return 0;
  if (!TwoNumbers(value.c_str(), &lo, &hi) || (lo == 0 && hi == 0)) return 1151;
  if (lo > hi) std::swap(lo, hi);
  if (type == 59) return lo >= 0 && hi <= 180 ? 0 : 1152;
  if (type == 60 || type == 61) return lo >= 0 && hi <= 90 ? 0 : 1153;
  if (type == 62) return lo >= -180 && hi <= 180 ? 0 : 1154;
  return lo >= 0 && hi <= 1000 ? 0 : 1155;
}

void Apply3DValueText(Sketch* s, int32_t i, const char* text, int creating) {
  if (!Is3DFeature(s, i)) return;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  std::string value = Trimmed(text);
  auto* f = SkRec<Sk3DObject>(s, i);
  // An emptied field switches the value off but leaves the old numbers in the record.
  if (c >= 7 && value.empty()) {
    f->valueFlag = 0;
    return;
  }
  double v = 0;
  if (c >= 7 && c != 5 && c != 6 && t != kObj3DPlaneLine) f->valueFlag = 1;
  if (t == kObj3DLine || t == kObj3DPlanePoint) {
    if (Check3DNumberText(value.c_str(), &v, 0)) f->low = v;
  } else if (c == 5 || c == 6) {
    Set3DQueryText(s, i, value.c_str());
  } else if (c == 2) {
    if (!Check3DNumberText(value.c_str(), &v, 0)) return;
    if (creating || f->exclusionRadius[0] == 0) {
      f->exclusionRadius[0] = f->exclusionRadius[1] = v;
    } else {
      // The drawing radius keeps its ratio to the entered one, so it must be computed before the
      // old radius is overwritten: radii 2 and 3 with a new value of 4 become 4 and 6.
      f->exclusionRadius[1] = f->exclusionRadius[1] * v / f->exclusionRadius[0];
      f->exclusionRadius[0] = v;
    }
  } else if (c == 4) {
    if (!Check3DNumberText(value.c_str(), &v, 1)) return;
    if (t == kObj3DPointNormal) {
      // "+5" and "-5" set the flag, "5" clears it. value[0] exists because an empty text has
      // already failed the check above.
      f->direction = (v < 0 || value[0] == '+') ? 1 : 0;
    } else if (value.back() == '%') {
      // The text picks the item's type, so an edit can turn a distance into a percentage: "25%" is
      // stored as 0.25.
      s->items[i].type = kObj3DPointPercent;
      v /= 100;
    } else {
      s->items[i].type = kObj3DPointDistance;
    }
    f->distance = f->drawDistance = v;
  } else if (c >= 9) {
    double lo = 0, hi = 0;
    if (!TwoNumbers(value.c_str(), &lo, &hi)) return;
    if (lo > hi) std::swap(lo, hi);
    f->low = lo;
    f->high = hi;
    // A negative bound or a typed plus sets the flag: "+60 - +90" sets it, "60 - 90" clears it.
    if (t == 62) f->chirality = (lo < 0 || hi < 0 || HasPlusSign(value.c_str())) ? 1 : 0;
  }
}

void Apply3DObjectTexts(Sketch* s, int32_t i, const char* valueText, const char* nameText, int allowNonquery,
                        int creating) {
  if (!Is3DFeature(s, i)) return;
  int32_t t = SkType(s, i);
  bool data = t == kObj3DAtomData || t == kObj3DAtomPairData;
  // Atom and atom-pair data: the value field holds the data field name
  // (at most 30 characters), the name field the query (at most 60).
  char value[61] = {}, name[61] = {};
  // For data features the two texts change places: value carries the query, up to 60 characters,
  // and name the field name, cut at 30. A null text counts as empty.
  std::snprintf(value, data ? 61 : 61, "%s", (data ? nameText : valueText) ? (data ? nameText : valueText) : "");
  std::snprintf(name, 31, "%s", (data ? valueText : nameText) ? (data ? valueText : nameText) : "");
  if (t == 63) SkRec<Sk3DObject>(s, i)->ignore = allowNonquery ? 1 : 0;
  Apply3DValueText(s, i, value, creating);
  Set3DName(s, i, Trimmed(name).c_str());
  MarkObjChanged(s, i);
}

void Default3DRangeText(double v, int32_t type, char* out, int32_t size) {
  const Sk3DSettings& set = Get3DSettings();
  int32_t c = Sk3DClassOf(type);
  const Sk3DSetting& d = c == 11 ? set.distanceDelta : set.angleDelta;
  // The sign of v is dropped and a percentage is taken of its magnitude: 50 with 10 percent gives
  // 5 and so "45 - 55".
  double delta = d.percent ? std::fabs(v) * d.value / 100 : d.value;
  double lo = std::max(std::fabs(v) - delta, 0.0), hi = std::min(std::max(std::fabs(v) + delta, 0.0), 1000.0);
  if (c == 9 || c == 10) {
    // The cap keeps the proposal within what Validate3DObjectTexts accepts: 178 with a delta of 5
    // gives "173 - 180" for type 59.
    double cap = (type == 59 || type == 62) ? 180 : 90;
    lo = std::min(lo, cap);
    hi = std::min(hi, cap);
    lo = RoundTo(lo, 10), hi = RoundTo(hi, 10);
  } else {
    lo = RoundTo(lo, 100), hi = RoundTo(hi, 100);
  }
  std::snprintf(out, static_cast<size_t>(std::min(size, 44)), "%.7lg - %.7lg", lo, hi);
}

void Default3DToleranceText(double measured, char* out, int32_t size) {
  const Sk3DSetting& t = Get3DSettings().tolerance;
  // Dividing by 100 after the cut rounds to two decimals: 0.5 at 10 percent gives 5.5, cut to 5,
  // thus 0.05. The floor of 0.01 keeps an exact fit from proposing zero.
  double v = t.percent ? std::max(std::trunc(measured * t.value + 0.5) / 100, 0.01) : t.value;
  std::snprintf(out, static_cast<size_t>(size), "%.7lg", v);
}

void Format3DValueText(Sketch* s, int32_t i, char* out, int32_t size) {
  if (!out || size < 1) return;
  out[0] = 0;
  if (!Is3DFeature(s, i)) return;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  auto* f = SkRec<Sk3DObject>(s, i);
  size_t n = static_cast<size_t>(size);
  if (c == 4) {
    if (t == kObj3DPointPercent)
      std::snprintf(out, std::min<size_t>(n, 21), "%.7lg%%", f->distance * 100);
    else
      std::snprintf(out, std::min<size_t>(n, 21), t == 50 && f->direction ? "%+.7lg" : "%.7lg", f->distance);
  } else if ((t == kObj3DLine || t == kObj3DPlanePoint) && f->valueFlag) {
    std::snprintf(out, n, "%.7lg", f->low);
  } else if (c == 2) {
    std::snprintf(out, n, "%.7lg", f->exclusionRadius[0]);
  } else if (c >= 9 && f->valueFlag) {
    std::snprintf(out, std::min<size_t>(n, 44), t == 62 && f->chirality ? "%+.7lg - %+.7lg" : "%.7lg - %.7lg",
                  f->low, f->high);
  } else if (c == 5 || c == 6) {
    // Data features show their field name here, matching the swap in Apply3DObjectTexts.
    Get3DName(s, i, out, size);
  }
}
