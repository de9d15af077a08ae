// The state one field-choice run shares between its lists and the mark
// rules: the switches a PL program's flags set and the parent fields the
// chosen view holds per tree level.
#pragma once

#include <cstdint>
#include <vector>

struct FieldChoiceSwitches {
  bool indent = true;
  bool caseChange = true;
  bool showHidden = true;
  bool severalBranches = true;
  bool noStructures = false;
  bool noGraphics = false;
  bool structuresOnly = false;
  bool externalNames = false;
  bool hideParents = false;
  bool singleField = false;
};

FieldChoiceSwitches& ChoiceSwitches();
std::vector<int32_t>& ChoiceParentsPerLevel();
// Whether the run's type switches let the field be chosen.
bool FieldTypeAllowed(int32_t field);
// For each parent field of the entries, one more at its level.
void CountParentsPerLevel(const std::vector<int32_t>& fields);
