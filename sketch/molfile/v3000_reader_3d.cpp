// The 3D feature block of the V3000 reading engine: the type rules of each
// feature, and basis lists that may name features defined later in the
// block, resolved in passes once the block is read.
#include "sketch/molfile/v3000_reader_engine.h"

#include <algorithm>
#include <strings.h>

namespace {

// A basis or allow element as read: an atom number (> 0), or a feature
// number written "O3D.n", kept as -n.
using RawBasis = std::vector<int64_t>;

// One feature line as read. The basis stays in raw form because the features it names may not
// exist yet.
struct FeatureLine {
  int32_t index = 0, type = 0, color = 0;
  std::string label, data, comment;
  double value1 = 0, value2 = 0;
  RawBasis basis, allow;
  bool haveBasis = false;
  int32_t pntdir = 0, angdir = 0, unconnok = 0;
};

// Reads "O3D.n" or an atom number; false when the element is neither.
bool ParseBasisElement(const std::string& e, int64_t* out) {
  int32_t n = 0;
  // The length test needs at least one character after the prefix. "O3D.12" becomes -12, while
  // "O3D.0" is refused because zero has no sign to mark it as a feature.
  if (e.size() > 4 && strncasecmp(e.c_str(), "O3D.", 4) == 0) {
    if (!ParseV30Int(e.substr(4), &n) || n <= 0) return false;
    *out = -static_cast<int64_t>(n);
    return true;
  }
  if (!ParseV30Int(e, &n)) return false;
  *out = n;
  return true;
}

// The rules a feature of each type must keep.
bool KeepsTypeRules(const FeatureLine& f) {
  // The branches below depend on their order and on the caller having limited the type to -17 and
  // up, without 0. By the test for -14, for instance, the types -7 to -11 are already taken, so it
  // covers just -12 to -14.
  size_t n = f.basis.size();
  int32_t t = f.type;
  bool basisOk;
  if (t > 0) {
    basisOk = n == 1 || n == 2;
  } else if (t >= -3 || t == -8 || (t <= -9 && t >= -11)) {
    basisOk = n == 2;
  } else if (t >= -6) {
    basisOk = n >= 2;
  } else if (t == -7 || t == -17) {
    basisOk = n >= 1;
  } else if (t >= -14) {
    basisOk = n == 2 || n == 3;
  } else if (t == -15) {
    basisOk = n == 4;
  } else {
    basisOk = n == 1;  // -16
  }
  if (!basisOk) return false;
  // These conditions mirror the setter calls in Read3DBlock. A type whose value has no setter must
  // have 0 there, or the value would be lost silently. Type -4 with two basis elements and value1
  // 0.1 is refused; with three it becomes a tolerance. Change both places together.
  bool value1Free = (t >= -3 && t <= -1) || (t <= -9 && t >= -16) || (t == -4 && n >= 3) ||
                    ((t == -5 || t == -6) && n >= 4);
  bool value2Free = t <= -9 && t >= -15;
  if (!value1Free && f.value1 != 0.0) return false;
  if (!value2Free && f.value2 != 0.0) return false;
  // Direction, unconnected and allow settings each belong to one type, and DATA to positive types;
  // anywhere else they are refused, not ignored.
  if (f.pntdir != 0 && t != -3) return false;
  if (f.angdir != 0 && t != -15) return false;
  if ((f.unconnok != 0 || !f.allow.empty()) && t != -16) return false;
  if (!f.data.empty() && t <= 0) return false;
  return true;
}

}  // namespace

// Turns raw elements into the binding's encoding: atom index + 1, or
// -(feature index + 1); false for 0 or a number the table does not hold.
static bool ResolveBasis(const V30NumberMap& atoms, const V30NumberMap& features, const RawBasis& raw,
                         std::vector<int32_t>* out) {
  out->clear();
  for (int64_t e : raw) {
    // The sign tells the kinds apart, and the added 1 keeps index 0 distinct. An atom at index 6
    // becomes 7, and a feature at index 1 becomes -2.
    if (e > 0) {
      int32_t a = atoms.Get(static_cast<int32_t>(e));
      if (a < 0) return false;
      out->push_back(a + 1);
    } else {
      int32_t f = e < 0 ? features.Get(static_cast<int32_t>(-e)) : -1;
      // The upper bound keeps f + 1 from overflowing.
      if (f < 0 || f == INT32_MAX) return false;
      out->push_back(-(f + 1));
    }
  }
  return true;
}

// Creates each feature as its line is read, but sets its basis only when the features it rests on
// have theirs. Those that must wait are kept in pending and settled after the last line.
bool V30Reader::Read3DBlock(int32_t count) {
  if (!(options_ & V30_OPT_3D)) {
    dropped_ |= V30_DROPPED_3D;
    // The lines are consumed without looking at their tokens, so the input stays in step with the
    // count.
    for (int32_t line = 0; line < count; ++line) {
      bool isEnd = false;
      if (!ReadLogicalLine(&isEnd)) return false;
      if (isEnd) return SetError(V30_ERR_FORMAT);
    }
    return ExpectEndOf(V30Block::kObj3D);
  }
  struct Pending {
    int32_t number;
    int32_t feature;
    RawBasis basis;
  };
  std::vector<Pending> pending;
  auto isPending = [&pending](int32_t number) {
    return std::any_of(pending.begin(), pending.end(), [number](const Pending& p) { return p.number == number; });
  };
  bool haveFixedSet = false;
  for (int32_t line = 0; line < count; ++line) {
    bool isEnd = false;
    if (!ReadLogicalLine(&isEnd)) return false;
    FeatureLine f;
    if (isEnd || !PositionalInt(&f.index) || !PositionalInt(&f.type) || !PositionalInt(&f.color) ||
        !PositionalText(&f.label) || !PositionalReal(&f.value1) || !PositionalReal(&f.value2)) {
      return SetError(V30_ERR_FORMAT);
    }
    // Shared by BASIS and ALLOW, and answers in the form Keywords expects. A repeated keyword
    // replaces the earlier list.
    auto basisList = [&](RawBasis* out) {
      std::vector<std::string> elements;
      if (!ListElements(&elements)) return -1;
      out->clear();
      for (const std::string& e : elements) {
        int64_t v = 0;
        // SetError answers false, so this expression yields -1, the handler's failure code.
        if (!ParseBasisElement(e, &v)) return SetError(V30_ERR_3D) ? 1 : -1;
        out->push_back(v);
      }
      return 1;
    };
    bool ok = Keywords([&](const std::string& k) -> int {
      if (V30SameWord(k, "BASIS")) {
        f.haveBasis = true;
        return basisList(&f.basis);
      }
      if (V30SameWord(k, "ALLOW")) return basisList(&f.allow);
      if (V30SameWord(k, "PNTDIR")) return KeywordInt(&f.pntdir) ? 1 : -1;
      if (V30SameWord(k, "ANGDIR")) return KeywordInt(&f.angdir) ? 1 : -1;
      if (V30SameWord(k, "UNCONNOK")) return KeywordInt(&f.unconnok) ? 1 : -1;
      std::string* text = V30SameWord(k, "DATA") ? &f.data : V30SameWord(k, "COMMENT") ? &f.comment : nullptr;
      if (!text) return 0;
      if (tokens_.list) return SetError(V30_ERR_FORMAT) ? 1 : -1;
      if (!tokens_.value.empty()) *text = tokens_.value;
      return 1;
    });
    if (!ok) return false;
    if (!f.haveBasis || f.basis.empty()) return SetError(V30_ERR_FORMAT);
    // The range tests come first because KeepsTypeRules relies on them.
    if (f.index <= 0 || f.type == 0 || f.type < -17 || !KeepsTypeRules(f)) return SetError(V30_ERR_3D);
    if (f.type == -17) {
      // Type -17 may occur once per block.
      if (haveFixedSet) return SetError(V30_ERR_3D);
      haveFixedSet = true;
    }
    int32_t feature = ops_->New3DFeature(ops_, f.type, static_cast<int32_t>(f.basis.size()));
    // The number is recorded before the basis is resolved, so later lines can name this feature
    // even while it is pending.
    if (feature < 0 || !features_.Set(f.index, feature)) return SetError(V30_ERR_RESOURCE);
    ops_->Set3DColor(ops_, feature, f.color);
    ops_->Set3DName(ops_, feature, f.label.c_str());
    bool set = true;
    size_t n = f.basis.size();
    std::vector<int32_t> resolved;
    if (f.type >= -3 && f.type <= -1) {
      set = (f.type != -3 || ops_->Set3DPointDir(ops_, feature, f.pntdir)) &&
            ops_->Set3DPointValue(ops_, feature, f.type, f.value1);
    } else if (f.type == -4 || f.type == -5 || f.type == -6) {
      if (n >= (f.type == -4 ? 3u : 4u)) set = ops_->Set3DTolerance(ops_, feature, f.value1);
    } else if (f.type <= -9 && f.type >= -15) {
      set = ops_->Set3DRange(ops_, feature, f.value1, f.value2) &&
            (f.type != -15 || ops_->Set3DAngleDir(ops_, feature, f.angdir));
    } else if (f.type == -16) {
      set = ops_->Set3DUnconnOK(ops_, feature, f.unconnok) && ops_->Set3DRadius(ops_, feature, f.value1);
      if (set && !f.allow.empty()) {
        // Unlike the basis, an ALLOW list is resolved at once. It can name features read so far,
        // but a forward reference is an error.
        if (!ResolveBasis(atoms_, features_, f.allow, &resolved)) return SetError(V30_ERR_3D);
        set = ops_->Set3DAllow(ops_, feature, static_cast<int32_t>(resolved.size()), resolved.data());
      }
    } else if (f.type > 0) {
      set = ops_->Set3DDataName(ops_, feature, f.label.c_str()) && ops_->Set3DData(ops_, feature, f.data.c_str());
    }
    if (!set) return SetError(V30_ERR_3D);
    // A feature waits if its basis names one not yet read, or one that is itself waiting; the
    // binding thus gets a basis after those it builds on.
    bool waits = std::any_of(f.basis.begin(), f.basis.end(), [&](int64_t e) {
      if (e >= 0) return false;
      int32_t number = static_cast<int32_t>(-e);
      return features_.Get(number) < 0 || isPending(number);
    });
    if (waits) {
      pending.push_back({f.index, feature, std::move(f.basis)});
      continue;
    }
    if (!ResolveBasis(atoms_, features_, f.basis, &resolved) ||
        !ops_->Set3DBasis(ops_, feature, static_cast<int32_t>(resolved.size()), resolved.data())) {
      return SetError(V30_ERR_3D);
    }
  }
  // Later features resolve in passes; a pass that resolves nothing leaves
  // a cycle of references.
  while (!pending.empty()) {
    size_t before = pending.size();
    // k does not advance after an erase, since the next entry has moved into its place.
    for (size_t k = 0; k < pending.size();) {
      const Pending& p = pending[k];
      // A number that was never defined is not pending, so it does not wait here; ResolveBasis
      // refuses it below.
      bool waits = std::any_of(p.basis.begin(), p.basis.end(), [&](int64_t e) {
        int32_t number = static_cast<int32_t>(-e);
        return e < 0 && number != p.number && isPending(number);
      });
      if (waits) {
        ++k;
        continue;
      }
      std::vector<int32_t> resolved;
      if (!ResolveBasis(atoms_, features_, p.basis, &resolved) ||
          !ops_->Set3DBasis(ops_, p.feature, static_cast<int32_t>(resolved.size()), resolved.data())) {
        return SetError(V30_ERR_3D);
      }
      // p refers into the vector and must not be used after this line.
      pending.erase(pending.begin() + static_cast<long>(k));
    }
    // With 1 resting on 2 and 2 on 1, neither can go first. The unchanged size reveals this and
    // ends the loop.
    if (pending.size() == before) return SetError(V30_ERR_3D);
  }
  return ExpectEndOf(V30Block::kObj3D);
}
