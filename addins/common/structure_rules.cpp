// Bond-order sums and the valence rule over host calls, and range texts.
#include "addins/common/structure_rules.h"

#include "addins/common/host_call.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kRgroupAtom = 275;

int32_t GetAtomTotalBonds(XILCallbackProc h, int32_t atom) { return CallHostInt(h, 5030, -1, {atom}); }
int32_t GetAtomBondIds(XILCallbackProc h, int32_t atom, int32_t index) {
  return CallHostInt(h, 5031, -1, {atom, index});
}
int32_t GetBondType(XILCallbackProc h, int32_t bond) { return CallHostInt(h, 5021, -1, {bond}); }
int32_t GetAtomType(XILCallbackProc h, int32_t atom) { return CallHostInt(h, 5026, -1, {atom}); }
int32_t GetAtomCharge(XILCallbackProc h, int32_t atom) { return CallHostInt(h, 5035, -1, {atom}); }
int32_t GetAtomRadical(XILCallbackProc h, int32_t atom) { return CallHostInt(h, 5037, -1, {atom}); }
int32_t GetAtomValence(XILCallbackProc h, int32_t atom) { return CallHostInt(h, 5041, -1, {atom}); }

const char* SkipSpace(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// An optional sign and the longest run of digits and points; its value, 0
// when the token is empty or unreadable.
double ReadNumberToken(const char** at) {
  const char* p = *at;
  std::string token;
  if (*p == '+' || *p == '-') token += *p++;
  while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
    // Characters over the limit are dropped but still stepped over, so ParseRange finds the dash
    // behind a very long number.
    if (token.size() < kRangeNumberLimit) token += *p;
    ++p;
  }
  *at = p;
  char* end = nullptr;
  double v = std::strtod(token.c_str(), &end);
  return end == token.c_str() ? 0.0 : v;
}

}  // namespace

int32_t BondOrderSum(XILCallbackProc host, int32_t atom) {
  int32_t sum = 0;
  // Bond indexes run from 1 to the total. A total of 0, or the preset -1 of a host that does not
  // answer, skips the loop and gives the sum 0.
  for (int32_t b = GetAtomTotalBonds(host, atom); b >= 1; --b) {
    switch (GetBondType(host, GetAtomBondIds(host, atom, b))) {
      case 1: case 4: case 5: case 6: case 7: case 8: case 17: case 65: case 97: sum += 1; break;
      case 2: case 50: sum += 2; break;
      case 3: sum += 3; break;
      default: break;
    }
  }
  return sum;
}

int32_t AtomValence(XILCallbackProc host, int32_t atom) {
  if (atom == 0) return 0;
  int32_t v = GetAtomValence(host, atom);
  // Only 0 leads on to the rule below. A negative answer, which includes the preset -1, ends here
  // as valence 0.
  if (v != 0) return v < 0 ? 0 : v;
  const int32_t b = GetAtomType(host, atom);
  const int32_t c = GetAtomCharge(host, atom);
  const int32_t d = GetAtomRadical(host, atom);
  const int32_t e = BondOrderSum(host, atom);
  if (b == kRgroupAtom || b < 1 || b > 105) return 0;
  if (b == 6 && c == 0 && d == 0) return 4;
  if ((b >= 21 && b <= 30) || (b >= 39 && b <= 48) || (b >= 57 && b <= 80) || b >= 89) return 0;
  // Removes the long rows so that (f - 2) % 8 gives the main-group column: 17 stays 17, 35 becomes
  // 25 and 53 becomes 33, and all three give 7. The absolute value is for hydrogen, where 1 - 2
  // gives -1.
  int32_t f = b <= 20 ? b : b <= 38 ? b - 10 : b <= 56 ? b - 20 : b - 44;
  int32_t h = std::abs((f - 2) % 8);
  if (c != 0) {
    // A charge shifts the atom to the column with the same electron count. Nitrogen with +1 goes
    // from 5 to 4 and gets valence 4; oxygen with -1 goes from 6 to 7, f becomes 9, and the
    // valence is 1.
    int32_t g = h - c;
    if (g < 0 || g > 8 || (h <= 2 && c < 0) || (b > 20 && h > 2 && g == 2)) return 0;
    h = g % 8;
    f -= c;
  }
  int32_t valence;
  if (h == 7 && f <= 10) {
    valence = 1;
  } else if (f == 8) {
    valence = 2;
  } else if ((h == 4 && b <= 36) || (h <= 3 && b != 81)) {
    valence = h;
  } else {
    // Takes the lower valence until the bonds exceed it: phosphorus (h 5) has 3 with a bond sum of
    // 3, but 5 with a sum of 4. Sulfur (h 6) goes through 2, 4 and 6 in the same way.
    valence = e > h - 2 ? h : h - 2;
    if (h == 6 && e <= 2) valence = 2;
    if (h == 7) {
      if (e <= 3) valence = 3;
      if (e <= 1) valence = 1;
    }
  }
  if (d == 2) valence -= 1;
  else if (d == 1 || d == 3) valence -= 2;
  return valence < 0 ? 0 : valence;
}

int32_t ParseRange(const char* text, double* low, double* high) {
  *low = -1.0;
  *high = -1.0;
  // The first number takes its own sign, so the next dash is the separator: "-3 - -1" gives -3 and
  // -1, while "-5" gives -5 for both. A null or empty text gives 0 for both.
  const char* p = SkipSpace(text ? text : "");
  *low = ReadNumberToken(&p);
  p = SkipSpace(p);
  if (*p == '-') {
    p = SkipSpace(p + 1);
    *high = ReadNumberToken(&p);
  } else {
    *high = *low;
  }
  return 1;
}
