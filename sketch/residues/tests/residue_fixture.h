// Residue atoms built by hand for tests: a residue atom whose fragment
// holds one inner atom, a stub atom and crossing bond per used
// attachment and a lettered member entry per open one.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct FixtureAttach {
  int32_t direction;  // -1 left, +1 right, 0 none
  char letter;        // 0 none
  bool used;          // a crossing bond (the atom's next bond) or an open point
};

// The residue atom's index. Used attachments must come first: the atom's
// k-th bond is its attachment k, so bond the atom in the same order.
int32_t AddFixtureResidue(Sketch* sketch, SkPoint point, const char* code, int32_t klass,
                          std::initializer_list<FixtureAttach> attachments);

// The next n message boxes of the program are read into ShownMessages()
// and answered with OK (the test agent must be on).
void AnswerMessages(int n);
std::vector<std::string>& ShownMessages();
// The text of a string-table message, for comparing with a shown one.
std::string MessageText(int32_t id);
