// Answers the "Lost Original Coordinates" question in tests of the edits
// that ask it, through the question's service: a fixed answer (1 OK, 0
// Undo) or the real dialog (-1), counting every time it is asked.
#pragma once

#include "sketch/geometry/model_coords_confirm.h"

#include <cstdint>

namespace lost_coords_answer {
inline int answer = -1;
inline int32_t asked = 0;
inline int Ask(void* window) {
  ++asked;
  return answer < 0 ? ShowLostCoordsDialog(window) : answer;
}
}  // namespace lost_coords_answer

inline void ScriptLostCoordsAnswer(int answer) {
  lost_coords_answer::answer = answer < 0 ? -1 : (answer ? 1 : 0);
  SetLostCoordsQuestionForTest(lost_coords_answer::Ask);
}
// How often the question was asked in this process.
inline int32_t LostCoordsQuestionsAsked() { return lost_coords_answer::asked; }
