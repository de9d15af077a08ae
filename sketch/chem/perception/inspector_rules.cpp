// The rule table, its results after a check run and the explanations.
#include "sketch/chem/perception/inspector_rules.h"

#include "core/files/resource_strings.h"
#include "core/memory/global_handle.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/tree_utils.h"
#include "sketch/reactions/reaction_components.h"

#include <cstdio>

namespace {

// Line, count and residue count start at -1, meaning not shown and not counted, since 0 is a valid
// line.
InspectorRule Rule(uint16_t kind, uint32_t mask, int32_t message, int32_t explain) {
  InspectorRule r{};
  r.kind = kind;
  r.mask = mask;
  r.messageId = static_cast<uint16_t>(message);
  r.explainId = static_cast<uint16_t>(explain);
  r.line = r.count = r.residueCount = -1;
  return r;
}

// A kind outside the four yields 0, so BuildInspectorResults passes over its entry.
uint32_t KindMask(const InspectorMasks& m, uint16_t kind) {
  switch (kind) {
    case kRuleError: return m.error;
    case kRuleFormat: return m.format;
    case kRuleWarning: return m.warning;
    case kRuleInfo: return m.info;
    default: return 0;
  }
}

// The text of a movable block, which is freed.
std::string TakeText(QELGlobalHandle h) {
  if (!h) return {};
  const char* t = static_cast<const char*>(QELGlobalLock(h));
  // The text is copied before the unlock and free, which end the life of the pointer.
  std::string s = t ? t : "";
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return s;
}

// Headings are found with mask 0. The pointer goes into the rules vector, so it must not be kept
// across BuildInspectorRules. Null when the table has not been built.
InspectorRule* Entry(InspectorState* st, uint16_t kind, uint32_t mask) {
  for (InspectorRule& r : st->rules)
    if (r.kind == kind && r.mask == mask) return &r;
  return nullptr;
}

// Entries not on display have line -1; refusing negative lines keeps them from matching. The
// closing entry of kind 0 is skipped as well.
const InspectorRule* OnLine(InspectorState* st, int32_t line) {
  if (!st || line < 0) return nullptr;
  for (const InspectorRule& r : st->rules)
    if (r.kind && r.line == line) return &r;
  return nullptr;
}

// Weight, formula and composition of what was checked, into the entries of
// information rules 0x4, 0x8 and 0x10.
void MolValueLines(InspectorState* st, Sketch* s, uint32_t filter, bool molecule) {
  char weight[256] = {}, formula[256] = {}, composition[256] = {}, mass[256] = {};
  // Stays -1 for a reaction, which has no single weight computed here.
  double w = -1;
  if (molecule) w = CalcSketchComposition(s, nullptr, 0, composition, 255, filter);
  BuildMolValueStrings(s, filter, formula, 255, weight, mass, molecule ? 0 : 1);
  // For a molecule this replaces the weight string just built, so the text agrees with the
  // computed composition: 78.114 is shown as 78.11.
  if (molecule) std::snprintf(weight, sizeof weight, "%.2lf", w);
  // A reaction needs only a formula; a molecule needs a weight of at least 0, a composition and a
  // formula. Otherwise all three entries stay without text.
  bool made = (!molecule && formula[0]) || (w >= 0 && composition[0] && formula[0]);
  if (!made) return;
  if (InspectorRule* r = Entry(st, kRuleInfo, 0x4)) r->text = weight;
  if (InspectorRule* r = Entry(st, kRuleInfo, 0x8)) r->text = formula;
  if (InspectorRule* r = molecule ? Entry(st, kRuleInfo, 0x10) : nullptr) r->text = composition;
}

}  // namespace

// The order matters. Error entries come before information entries because BuildInspectorResults
// remembers error 0x10 for use at information rule 0x4. Format entries follow the warnings and
// share their heading. Each heading has mask 0, and an entry of kind 0 closes the table.
int BuildInspectorRules(InspectorState* st) {
  if (!st) return 0;
  std::vector<InspectorRule>& t = st->rules;
  t.clear();
  t.reserve(kInspectorRuleCount);
  t.push_back(Rule(kRuleError, 0, 1300, 1305));
  // Explanations start five ids apart: for j = 7 the mask is 0x80, the message 1337 and the
  // explanation 1400.
  for (int j = 0; j <= 30; ++j) t.push_back(Rule(kRuleError, 1u << j, 1330 + j, 1365 + 5 * j));
  t.push_back(Rule(kHeadingWarnings, 0, 1301, 1310));
  // From j = 16 on, the explanation ids shift by one block of five: j = 15 gives 1835, j = 16
  // gives 1845.
  for (int j = 0; j <= 18; ++j) t.push_back(Rule(kRuleWarning, 1u << j, 1730 + j, 1760 + 5 * j + (j >= 16 ? 5 : 0)));
  for (int j = 0; j <= 20; ++j) {
    t.push_back(Rule(kRuleFormat, 1u << j, 1550 + j, 1580 + 5 * j));
    // Lasts only until ResetInspectorResults sets the count to -1.
    t.back().count = -10;
  }
  t.push_back(Rule(kRuleInfo, 0, 1302, 1315));
  for (int j = 0; j <= 4; ++j) t.push_back(Rule(kRuleInfo, 1u << j, 1910 + j, 1925 + 5 * j));
  t.push_back(Rule(0, 0, 0, 0));
  return 1;
}

void ResetInspectorResults(InspectorState* st) {
  if (!st) return;
  for (InspectorRule& r : st->rules) {
    r.line = r.count = r.residueCount = -1;
    r.text.clear();
  }
  st->resultsValid = 0;
}

// Needs the masks left by RunInspectorChecks. For each rule that fired, it runs the matching
// counter again with countAll 1 to mark the objects, then reads the marks back as counts. Old
// results are wiped even when it then returns 0.
int BuildInspectorResults(InspectorState* st) {
  if (!st) return 0;
  ResetInspectorResults(st);
  InspectorSettings* settings = st->settings;
  Sketch* s = settings ? settings->sketch : nullptr;
  if (!s || st->rules.empty()) return 0;
  uint32_t filter = st->checkSelected && SketchHasSelection(s) ? kItemSelected : 0;
  const InspectorMasks& m = settings->masks;
  bool noValidArrow = false, anyError = false, anyWarning = false, anyInfo = false;
  for (InspectorRule& r : st->rules) {
    // Skips headings, whose mask is 0, and rules that did not fire.
    if (!r.mask || !(KindMask(m, r.kind) & r.mask)) continue;
    if (r.kind == kRuleInfo) {
      if (r.mask == 0x1 && IsReactionTarget(settings->target)) r.text = TakeText(GetValidReactionLabelText(s));
      if (r.mask == 0x2) r.count = static_cast<int16_t>(CountResidueItems(s, 1));
      if (r.mask == 0x4) {
        // When error 0x10 has fired, the values are worked out as for a molecule even if the
        // target is a reaction. This relies on the error entries having been visited already.
        MolValueLines(st, s, filter, noValidArrow || IsMoleculeTarget(settings->target));
        noValidArrow = false;
      }
      continue;
    }
    if (r.kind == kRuleError) {
      if (r.mask == 0x20) CountQueryFeatures(s, 0, filter, 1);
      if (r.mask == 0x40) Count3DQueryFeatures(s, filter, 1);
      if (r.mask == 0x80) CountRGroupFeatures(s, filter, 1);
      if (r.mask == 0x10) noValidArrow = true;
    } else if (r.kind == kRuleWarning) {
      // Warnings not listed here rely on marks made during the check run.
      switch (r.mask) {
        case 0x1: CountOverlappedAtoms(s, filter, 1); break;
        case 0x2: CountAliasAtoms(s, filter, 1); break;
        case 0x800: CountNonChemicalObjects(s, filter, 1); break;
        case 0x1000: CountTextLabels(s, filter, 1); break;
        case 0x2000: CountValenceExceeded(s, filter, 1); break;
        case 0x4000: CountHydrogenDisplayAtoms(s, filter, 1); break;
        case 0x40000: CountSearchIgnoredSgroups(s, filter, 1); break;
        case 0x8000: r.text = TakeText(GetNotedReactionLabelText(s)); break;
        default: break;
      }
    }
    int32_t inResidues = 0;
    // Must follow the counters above, which set the marks it reads.
    int32_t n = CountMarkedItems(s, r.kind, r.mask, &inResidues);
    // Counts are held in 16 bits, so 40000 is reported as 32767. Zero leaves -1, and such a rule,
    // unless it has text, does not raise its heading.
    if (n > 0) r.count = static_cast<int16_t>(n > 32767 ? 32767 : n);
    if (inResidues > 0) r.residueCount = static_cast<int16_t>(inResidues > 32767 ? 32767 : inResidues);
    // Format findings raise the warnings heading too, as the choice is only between errors and the
    // rest.
    if (!r.text.empty() || r.count >= 0) (r.kind == kRuleError ? anyError : anyWarning) = true;
  }
  for (const InspectorRule& r : st->rules)
    if (r.kind == kRuleInfo && r.mask && (!r.text.empty() || r.count >= 0)) anyInfo = true;
  // The heading is used without a null test, so the rules must come from BuildInspectorRules.
  if (anyError) Entry(st, kRuleError, 0)->count = 1;
  if (anyWarning) Entry(st, kHeadingWarnings, 0)->count = 1;
  if (anyInfo) Entry(st, kRuleInfo, 0)->count = 1;
  st->resultsValid = 1;
  return 1;
}

// Here kinds is a bit set, so one call can address several kinds, but only the first match in
// table order is changed. The mask must match exactly; null text becomes empty.
int SetRuleHeading(InspectorState* st, uint16_t kinds, uint32_t mask, int16_t line, int16_t count, const char* text) {
  if (!st) return 0;
  for (InspectorRule& r : st->rules) {
    if (!(r.kind & kinds) || r.mask != mask) continue;
    r.line = line;
    r.count = count;
    r.text = text ? text : "";
    return 1;
  }
  return 0;
}

// The answer is 64 bits wide so that a full 32-bit mask stays distinct from -1. For code 4, -1 can
// also mean that the entry has no count.
int64_t GetRuleField(InspectorState* st, int32_t line, int32_t code) {
  const InspectorRule* r = OnLine(st, line);
  if (!r) return -1;
  switch (code) {
    case 0: return r->messageId;
    case 1: return r->explainId;
    case 2: return r->kind;
    case 3: return r->mask;
    case 4: return r->count;
    default: return -1;
  }
}

// The pointer belongs to the entry and is lost when the results are reset or the table is rebuilt.
const char* GetRuleText(InspectorState* st, int32_t line) {
  const InspectorRule* r = OnLine(st, line);
  return r && !r->text.empty() ? r->text.c_str() : nullptr;
}

// Answers -1 both for an unknown rule and for one that has no line.
int32_t FindRuleLine(InspectorState* st, uint16_t kind, uint32_t mask) {
  if (!st) return -1;
  for (const InspectorRule& r : st->rules)
    if (r.kind && r.kind == kind && r.mask == mask) return r.line;
  return -1;
}

// Joins strings with consecutive ids; a missing or empty one ends the text. The room includes a
// terminator, so 256 allows 255 characters.
std::string LoadExplanation(int32_t firstId, int32_t room) {
  std::string text;
  if (room < 1) return text;
  size_t limit = static_cast<size_t>(room - 1);
  for (int32_t id = firstId; text.size() < limit; ++id) {
    char part[256] = {};
    if (QELLoadString(id, part, sizeof part) <= 0 || !part[0]) break;
    text += part;
  }
  // The last piece may overshoot the limit, so the text is cut, possibly in the middle of a word.
  if (text.size() > limit) text.resize(limit);
  return text;
}
