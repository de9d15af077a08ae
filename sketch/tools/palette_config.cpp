// The palette section of "tpl.cfg" on the current window's palette table.
#include "sketch/tools/palette_config.h"

#include "core/controls/palettes.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstTemplateTool = 1027;
constexpr int32_t kLastTemplateTool = 1076;

// Runs fn on the current window's table while it is locked.
template <typename Fn>
void WithTable(Fn fn) {
  // When the window data, the table handle or its lock is missing, fn does not run and the caller
  // gets no signal, so a caller must preset its result, as GetPaletteConfig does with n = 0.
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  if (auto* t = d->paletteButtons ? static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons)) : nullptr) {
    fn(t);
    QELGlobalUnlock(d->paletteButtons);
  }
  UnlockSketchWindowData();
}

}  // namespace

int32_t GetPaletteConfig(PaletteConfigEntry* out, int32_t capacity) {
  int32_t n = 0;
  if (!out) return 0;
  WithTable([&](PaletteTable* t) {
    // A capacity of 40 yields 30 entries and a negative one yields 0, so the loop stays within the
    // table.
    n = std::clamp(capacity, 0, kPaletteButtonCount);
    for (int32_t i = 0; i < n; ++i) {
      const PaletteButton& b = t->buttons[i];
      // A button without a window, or whose window reports no positive choice, falls back to the
      // tool stored in the table.
      int32_t shown = b.buttonWindow ? QELGetPaletteChoice(b.buttonWindow) : 0;
      out[i] = {b.position, shown > 0 ? shown : b.buttonTool, b.imageStrip};
    }
  });
  return n;
}

void ApplyPaletteConfigEntry(const PaletteConfigEntry* e) {
  if (!e) return;
  WithTable([&](PaletteTable* t) {
    for (PaletteButton& b : t->buttons) {
      if (b.position != e->position) continue;
      b.buttonTool = e->tool;
      // Tool 1030 lies in the template range 1027 to 1076 and also replaces the first alternative;
      // tool 1000 would change buttonTool alone.
      if (e->tool >= kFirstTemplateTool && e->tool <= kLastTemplateTool) b.altTools[0] = e->tool;
      b.imageStrip = e->imageStrip;
      break;
    }
  });
}
