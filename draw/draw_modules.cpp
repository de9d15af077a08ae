#include "draw/draw_modules.h"

#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "draw/draw_settings.h"
#include "draw/menu_commands.h"
#include "draw/settings_file.h"
#include "sketch/chem/dialogs/data_page.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/undo.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/settings_file_save.h"
#include "sketch/tools/settings_services.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/tools/template_pages.h"
#include "sketch/view/molecule_font_table.h"

namespace {

constexpr int32_t kSettingsFileString = 1086;
constexpr int32_t kSettingsNameChars = 260;

}  // namespace

int InitDrawModules() {
  // A start begins with an empty page table, whatever an earlier start in
  // this process left.
  FreeTemplatePages();
  if (!InitTemplatePages()) return 0;
  if (!LoadToolCursors()) return 0;
  // The interpreter was started by the program before these steps.
  if (!InitSequenceTypes()) return 0;
  InitDefaultBracketAttributes();
  // The data defaults and the Attach Data dialog's field are kept for a
  // run, not past it: a start in the same process begins afresh.
  ResetDataDefaultsSession();
  ResetAttachDataSession();
  InstallDrawSettingsServices();
  return 1;
}

void ShutdownDrawModules() {
  SetDrawSettingsServices(nullptr);
  SetSketchFileSettingsServices(nullptr);
  FreeUndoSnapshot();
  DisposeClipSketch();
  FreeMoleculeFontTable();
  FreeSkObjIDTable();
  ReleaseElementTable();
  FreeToolCursors();
  FreeTemplatePages();
}

int ReadDrawConfigFile() {
  char name[kSettingsNameChars + 1] = {};
  bool read = false;
  SetSettingsDirCode(kQELDirWindows);
  if (QELLoadString(kSettingsFileString, name, sizeof name) > 0) {
    if (ReadDrawSettingsFile(name, kQELDirWindows)) {
      read = true;
    } else if (ReadDrawSettingsFile(name, kQELDirProgram)) {
      SetSettingsDirCode(kQELDirProgram);
      read = true;
    }
  }
  if (!read) {
    SetDefaultDrawSettings(GetDrawProgramSettings());
    const char* custom = GetDrawSettingsFileName();
    if (custom && custom[0])
      WriteDrawSettingsFile(custom, kQELDirSettings);
    else if (name[0])
      SaveDrawSettingsFile();
  }
  // The settings read at start are the ones new drawing takes.
  if (read) ApplyDrawSettings(GetDrawProgramSettings());
  LoadSequenceShowFields();
  return 1;
}
