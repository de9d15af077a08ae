// The chemistry inspector's rule table and results: one entry per rule
// with its message and explanation strings, filled after a check run with
// the number of objects behind each finding (and how many of them lie in
// residues) or a text to insert, then laid out as result lines. The
// inspector's process-wide state lives here too, since the results are
// built into it.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/chem/perception/inspector_checks.h"

#include <cstdint>
#include <string>
#include <vector>

// Headings: kind 1 errors, 6 warnings (formatting and warning rules), 8
// information; mask 0. Kind 0 ends the table.
constexpr uint16_t kHeadingWarnings = 6;
constexpr int32_t kInspectorRuleCount = 80;

struct InspectorRule {
  uint16_t kind;
  uint32_t mask;
  uint16_t messageId;
  uint16_t explainId;
  int16_t line;          // result line showing the entry, -1 none
  int16_t count;         // objects found, -1 none
  int16_t residueCount;  // of them inside residues, -1 none
  std::string text;      // inserted into the line for its "%s"
};

struct InspectorState {
  int16_t open = 0;
  int16_t explanationShown = 0;
  int16_t resultsValid = 0;
  int32_t checkSelected = 0;
  int16_t selectedLine = -1;
  int16_t selectedKind = 0;
  uint32_t selectedMask = 0;
  std::vector<std::string> explanationText;
  QELWindowRecord* window = nullptr;
  QELWindowRecord* dialog = nullptr;
  std::vector<InspectorRule> rules;
  InspectorSettings* settings = nullptr;
  // The result line each item of the results popup belongs to: a long line
  // wraps over several items.
  std::vector<int16_t> itemLines;
};

// 1, or 0 without a state. Building again replaces the old table.
int BuildInspectorRules(InspectorState* state);
void ResetInspectorResults(InspectorState* state);
// Fills counts, residue shares and texts of the rules that fired in the
// state's settings; 0 without settings, rule table or sketch.
int BuildInspectorResults(InspectorState* state);
int SetRuleHeading(InspectorState* state, uint16_t kinds, uint32_t mask, int16_t line, int16_t count,
                   const char* text);
// Of the entry shown on that line: 0 message id, 1 explanation id, 2 kind,
// 3 mask, 4 count; -1 when no entry has the line.
int64_t GetRuleField(InspectorState* state, int32_t line, int32_t code);
// The entry's text (code 5 of the field reader), null when none.
const char* GetRuleText(InspectorState* state, int32_t line);
int32_t FindRuleLine(InspectorState* state, uint16_t kind, uint32_t mask);

// The explanation of a rule: the strings from the id on up to the first
// empty or missing one, while they fit in room - 1 characters.
std::string LoadExplanation(int32_t firstId, int32_t room);
