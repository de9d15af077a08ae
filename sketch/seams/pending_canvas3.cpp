#include "sketch/seams/pending_canvas3.h"

namespace {
int g_updates = 0;
}  // namespace

// Stand-in until the reaction scheme's component update lands.
void UpdateReactionArrowComponents(Sketch*) { ++g_updates; }
int StubReactionComponentUpdates() { return g_updates; }

// Stand-in until the template windows land.
int IsTemplateWindow() { return 0; }
