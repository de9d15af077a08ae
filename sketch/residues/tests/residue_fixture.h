// Residue atoms built by hand for tests: a residue atom whose fragment
// holds one inner atom, a stub atom and crossing bond per used
// attachment and a lettered member entry per open one.
#pragma once

#include "sketch/chem/dialogs/tests/agent_messages.h"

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

// Message boxes are read into AgentMessages() and answered with OK by
// AnswerMessages (the test agent must be on).
// The text of a string-table message, for comparing with a shown one.
std::string MessageText(int32_t id);

// The shell's attach for test windows: the current sketch window takes the
// sketch in place of its own, unmodified; a name becomes its document name
// and title.
void AttachSketchToTestWindow(Sketch* sketch, const char* name);
