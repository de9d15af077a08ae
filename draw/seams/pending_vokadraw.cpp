#include "draw/seams/pending_vokadraw.h"

#include "core/files/resource_strings.h"
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "draw/settings_file.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/drag_selection.h"


void ToolKeyDown(Sketch* sketch, int32_t key) {
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) NudgeSelection(sketch, key);
}

int32_t FindSgroupAgentPoint(int32_t, POINT*) { return 0; }

// The clipboard's held sketch has landed: these names forward to it.
void RenderDelayedClipboardSketch() { FlushClipSketch(); }
void DropDelayedClipboardSketch() { DropClipSketch(); }
int ReadDrawConfigFile() {
  char name[32] = {};
  QELLoadString(1086, name, sizeof name);
  if (ReadDrawSettingsFile(name, 92) || ReadDrawSettingsFile(name, 90)) return 1;
  SetDefaultDrawSettings(GetDrawProgramSettings());
  WriteDrawSettingsFile(name, 92);
  return 0;
}

void InitSequencePage(QELWindowRecord*) {}
void StoreSequencePage(QELWindowRecord*) {}
int SequenceChanged() { return 0; }
void RelayoutSequences(Sketch*, int) {}
void EndSequencePage(int32_t) {}
