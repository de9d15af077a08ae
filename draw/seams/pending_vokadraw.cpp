#include "draw/seams/pending_vokadraw.h"

#include "core/files/resource_strings.h"
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "draw/settings_file.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/drag_selection.h"


void ToolKeyDown(Sketch* sketch, int32_t key) {
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) NudgeSelection(sketch, key);
}

int32_t FindSgroupAgentPoint(int32_t, POINT*) { return 0; }

int QELRegisterOle1Server(const char*) { return 1; }
void QELOle1Shutdown() {}
int ReadDrawConfigFile() {
  char name[32] = {};
  QELLoadString(1086, name, sizeof name);
  int found = ReadDrawSettingsFile(name, 92) || ReadDrawSettingsFile(name, 90);
  if (!found) {
    SetDefaultDrawSettings(GetDrawProgramSettings());
    WriteDrawSettingsFile(name, 92);
  }
  // The sequence code takes the sequence settings read.
  LoadSequenceShowFields();
  return found ? 1 : 0;
}
