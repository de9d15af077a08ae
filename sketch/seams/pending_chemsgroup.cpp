// Stand-in until the selection marks of the editing tools land: the
// headless mark is counted, nothing is drawn.
#include "sketch/seams/pending_chemsgroup.h"

namespace {
int32_t g_marks = 0;
}  // namespace

void DrawRectSelectionMark(const SkRect&) { ++g_marks; }
int32_t StubRectSelectionMarks() { return g_marks; }
