// The settings store: two records in movable blocks, locked from start-up
// to shut-down, and the names of the files they came from.
#include "base/settings/settings_store.h"

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/settings/apply_settings.h"
#include "base/settings/settings_file_format.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_strings.h"
#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/files/text_files.h"
#include "core/framework/display_switches.h"
#include "core/memory/global_handle.h"
#include "vokalib/ds/ds_lists.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Each pointer is the locked address of the handle beside it and is valid only while that block
// stays locked. A null pointer is what the functions below take as the sign that a record is not
// loaded.
struct Store {
  QELGlobalHandle programHandle = 0;
  QELGlobalHandle formHandle = 0;
  ProgramSettings* program = nullptr;
  FormDefaults* form = nullptr;
};

// The name is held as its own copy because callers may pass a buffer they reuse, as
// LoadSettingsStore does with its local one.
struct CurrentFile {
  std::string name;
  int32_t dir = kQELDirWindows;
};

Store g_store;
CurrentFile g_settingsFile;
CurrentFile g_formDefaultsFile;

// A zero-filled block, locked; 0 when it cannot be had.
template <typename Record>
Record* AllocateLocked(QELGlobalHandle* handle) {
  *handle = qelGlobalAlloc(static_cast<int32_t>(sizeof(Record)));
  if (*handle == 0) return nullptr;
  auto* record = static_cast<Record*>(QELGlobalLock(*handle));
  // A failed lock gives the block back and zeroes the handle, so a null result means that nothing
  // is left for the caller to release.
  if (record == nullptr) {
    qelGlobalFree(*handle);
    *handle = 0;
  }
  return record;
}

// Unlocks before freeing and zeroes the handle, so a second call does nothing. The caller must
// clear its record pointer itself, since that address is dead afterwards.
void Release(QELGlobalHandle* handle) {
  if (*handle == 0) return;
  QELGlobalUnlock(*handle);
  qelGlobalFree(*handle);
  *handle = 0;
}

}  // namespace

void* GetSettingPtr(int32_t id) {
  // For example 1503 is looked up in the form defaults and 310 in the program settings; 1000
  // itself goes to the program settings, which have no such id. The result points into the locked
  // block and must not be kept past FreeSettingsStore.
  if (id > 1000) return GetFormDefaultPtr(g_store.form, id);
  return GetProgramSettingPtr(g_store.program, id);
}

ProgramSettings* GetSessionSettings() { return g_store.program; }
FormDefaults* GetFormDefaults() { return g_store.form; }

// Opening for reading is the whole test, and the file is closed again at once. The order matters:
// a copy in the Windows directory hides one in the program directory.
int32_t FindSettingsFileDir(const char* name) {
  for (int32_t dir : {kQELDirWindows, kQELDirProgram}) {
    if (FILE* file = QELOpenAsciiFile(name, "r", kExtAllFiles, dir)) {
      std::fclose(file);
      return dir;
    }
  }
  return kQELDirWindows;
}

int LoadSettingsStore() {
  // Without this test a second call would allocate new blocks over the old handles and lose the
  // values changed since start-up.
  if (g_store.program != nullptr) return 1;
  g_store.program = AllocateLocked<ProgramSettings>(&g_store.programHandle);
  if (g_store.program == nullptr) return 0;
  g_store.form = AllocateLocked<FormDefaults>(&g_store.formHandle);
  // Both records or none: the first is given back and its pointer cleared, so the test at the top
  // lets a later call try again.
  if (g_store.form == nullptr) {
    Release(&g_store.programHandle);
    g_store.program = nullptr;
    return 0;
  }

  char name[kSettingsLineMax + 1] = {};
  QELLoadString(kStrSettingsFile, name, sizeof name);
  int32_t dir = FindSettingsFileDir(name);
  // The name is recorded whether or not the file can be read, and the result of the read is not
  // looked at. A return of 1 therefore speaks for the records, not for the files.
  SetCurrentSettingsFile(name, dir);
  ReadSettingsFile(g_store.program, name, dir);
  // Must follow the read, because it works from the values now in the record.
  ApplyProgramSettings(g_store.program);
  QELTextPreview(g_store.program->wysiwyg);

  QELLoadString(kStrFormDefaultsFile, name, sizeof name);
  dir = FindSettingsFileDir(name);
  SetCurrentFormDefaultsFile(name, dir);
  ReadFormDefaultsFile(g_store.form, name, dir);
  return 1;
}

void FreeSettingsStore() {
  if (g_store.program != nullptr) Release(&g_store.programHandle);
  g_store.program = nullptr;
  if (g_store.form != nullptr) {
    // The text handles live inside the block, so the texts have to go before the block does.
    DeleteHeaderFooterTexts(g_store.form->headerFooter);
    Release(&g_store.formHandle);
  }
  g_store.form = nullptr;
}

void SetCurrentSettingsFile(const char* name, int32_t dirCode) {
  // A null name becomes an empty one. The new string is built before the old one is replaced, so
  // the pointer from GetCurrentSettingsFileName may itself be passed in.
  g_settingsFile = {name != nullptr ? name : "", dirCode};
}
// The pointer is good until the next SetCurrentSettingsFile; a caller that needs the name longer
// must copy it.
const char* GetCurrentSettingsFileName() { return g_settingsFile.name.c_str(); }
int32_t GetCurrentSettingsFileDir() { return g_settingsFile.dir; }

void SetCurrentFormDefaultsFile(const char* name, int32_t dirCode) {
  g_formDefaultsFile = {name != nullptr ? name : "", dirCode};
}
const char* GetCurrentFormDefaultsFileName() { return g_formDefaultsFile.name.c_str(); }
int32_t GetCurrentFormDefaultsFileDir() { return g_formDefaultsFile.dir; }

int32_t GetButtonReverseSettingForTest() { return g_store.program != nullptr ? g_store.program->buttonReverse : -1; }
int32_t GetGoToBrowseSetting() { return g_store.program != nullptr ? g_store.program->goToBrowse : 0; }
void SetGoToBrowseSettingForTest(int32_t value) {
  if (g_store.program != nullptr) g_store.program->goToBrowse = value;
}
int32_t GetGoToRootSetting() { return g_store.program != nullptr ? g_store.program->goToRoot : 0; }
void SetGoToRootSettingForTest(int32_t value) {
  if (g_store.program != nullptr) g_store.program->goToRoot = value;
}
int32_t GetShowHostErrorsSetting() { return g_store.program != nullptr ? g_store.program->showHostErrors : 0; }
void SetShowHostErrorsSetting(int32_t value) {
  if (g_store.program != nullptr) g_store.program->showHostErrors = value;
}
void SetFilterSettingForTest(int32_t value) {
  // Without a record the data-source layer is not told either, so the two do not drift apart here.
  if (g_store.program == nullptr) return;
  g_store.program->filter = value;
  DSSetFilterState(value, 0);
}
