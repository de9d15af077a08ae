// The Options menu of the drawing program: the settings commands are the
// program's own, the view toggles belong to the editing tools.
#include "draw/menu_commands.h"

#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/textedit/in_place_edit.h"
#include "draw/display_options.h"
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "draw/settings_file.h"
#include "draw/sketch_windows.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/undo.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/tools/object_commands_menu.h"
#include "sketch/tools/settings_file_save.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {

constexpr int32_t kCfgFilter = 47;
constexpr int32_t kApplyQuestion = 1171;
constexpr int32_t kSettingsActive = 1021;
constexpr int32_t kSettingsUnreadable = 1048;
constexpr int32_t kSettingsUnreadableReason = 1049;

}  // namespace

void ReadJournalSettings() {
  char name[260] = {};
  if (!QELGetFile(GetSketchWindow(), kCfgFilter, kQELDirSettings, name, 0, -1, nullptr)) return;
  // The dialog leaves the folder it ended in as the document directory;
  // settings files are looked for there next time.
  char path[262 + 260] = {};
  QELGetDirStr(path, kQELDirDocument);
  QELSetDirStr(path, kQELDirSettings);
  std::strncat(path, name, sizeof path - std::strlen(path) - 1);
  // A file that opens but holds no settings leaves the settings in force
  // and says why, as a file that does not open does.
  if (!ReadDrawSettingsFile(path, kQELDirSettings) || GetSettingsReadProblem()[0] != '\0') {
    // The settings in force stay; the user learns why the file did not.
    const char* why = GetSettingsReadProblem();
    char fallback[80] = {};
    if (why[0] == '\0') QELLoadString(kSettingsUnreadableReason, fallback, sizeof fallback);
    QELErrorWindow(nullptr, kSettingsUnreadable, path, why[0] != '\0' ? why : fallback);
    return;
  }
  SetDrawSettingsFileName(path);
  ApplyDrawSettings(GetDrawProgramSettings());
  SketchWindowData* d = LockSketchWindowData();
  bool drawn = d != nullptr && d->sketch != nullptr && !IsSketchEmpty(d->sketch);
  UnlockSketchWindowData();
  if (drawn || QELEditTextActive()) {
    if (QELYesNoCancel(nullptr, kApplyQuestion, nullptr, nullptr) == IDYES) ApplySettingsToSketch(1);
  } else {
    QELErrorWindow(nullptr, kSettingsActive, path, nullptr);
  }
}

void InstallDrawSettingsServices() {
  DrawSettingsServices services;
  services.runDialog = [] { DrawSettingsDialog(GetSketchWindow()); };
  services.readCustom = ReadJournalSettings;
  // The sketch code names the window's sketch; the program applies to the
  // current window's, which is the same one.
  services.applyToSketch = [](Sketch*) { ApplySettingsToSketch(1); };
  services.offerScale = ScaleDrawSettings;
  services.writeFile = [](const char* path) { return WriteDrawSettingsFile(path, GetSettingsDirCode()); };
  services.arrowLength = [] { return GetDrawProgramSettings()->line.arrowLength.value; };
  services.setArrowLength = [](double length) { GetDrawProgramSettings()->line.arrowLength.value = length; };
  services.arrowLengthUnit = [] { return GetDrawProgramSettings()->line.arrowLength.unit; };
  SetDrawSettingsServices(&services);
  SketchFileSettingsServices file;
  file.writeBlock = PackDrawSettings;
  // A block in front of a sketch file becomes the settings only while a
  // sketch window of the active program shows what they change.
  file.readBlock = [] { return IsSketchWindowActive() ? UnpackDrawSettings() : 0; };
  SetSketchFileSettingsServices(&file);
}

void DoOptionsMenu(int32_t item) {
  DoOptionsMenuCommand(item);
  // The program-wide display options follow the window's.
  if (item == kOptAtomMaps || item == kOptInvRetMarks) CopyWindowDisplayOptions();
}
