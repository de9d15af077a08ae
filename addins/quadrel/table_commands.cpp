// The table commands 13002, 13008 and 13009: the field tree and definition
// of the active database, the R-group state, the worksheet writer and the
// last table each database keeps as a user-data entry.
#include "addins/quadrel/table_commands.h"

#include "addins/quadrel/dialogs/define/define_table_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/app_file_boxes.h"
#include "addins/quadrel/substituent_services.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/table_writer.h"
#include "addins/quadrel/worksheet/excel_sheet_writer.h"

#include "platform/dialogs.h"
#include "platform/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace quadrel {

namespace {

constexpr int32_t kLastTableType = 1001;
constexpr const char* kLastTableDescription = "Last SAR Table";
constexpr int32_t kStructureFieldType = 9;
// "The field %1 is not a structure field ..."
constexpr int32_t kNotAStructureField = 8157;

// The base name of the last worksheet chosen in 13002.
std::string& RememberedWorksheetName() {
  static std::string name;
  return name;
}

// What the three commands share: the tree and definition of the active
// database, messages on or off, the busy state, and the way back.
class Command {
 public:
  Command(CQuadrelApp& app, int32_t quiet) : app_(app), quiet_(app, quiet) {}
  ~Command() {
    definition.reset();
    tree.reset();
  }

  // Preparation steps 1 and 2.
  bool Prepare() {
    tree = std::make_unique<CFieldTree>(app_);
    if (tree->BuildFieldTree() == 0) return false;
    definition = std::make_unique<CTableDefinition>(app_);
    return CheckSubstituentDatabase(app_, definition->substituentDatabase, 0, app_.mainWindow) == 1;
  }
  void BeginBusy() {
    app_.BeginBusy();
    busy_ = true;
    app_.SetUnits(3);
  }
  void EndBusy() {
    if (busy_) app_.EndBusy(false);
    busy_ = false;
  }
  // Step 5: the structure field of the table. A field that is not a
  // structure field of the database (or none at all) would give a table
  // with every R-group cell empty that looks like a finished one: it is
  // refused with a message, and false ends the command.
  bool SelectStructureField(int32_t structureField) {
    int32_t field = structureField != -1 ? structureField : CurrentStructureField(app_);
    if (field == -1) return true;
    if (app_.GetFieldType(app_.homeDb, field) != kStructureFieldType) {
      std::string name = app_.GetFieldPathName(app_.homeDb, field);
      if (name.empty()) name = std::to_string(field);
      app_.ReportErrorText(kCategoryDatabase, kNotAStructureField,
                           app_.FormatStringId(kNotAStructureField, name.c_str()).c_str(), false, 1);
      return false;
    }
    SetLinkedStructureField(app_, field, nullptr);
    definition->rgroupLinkPath = app_.GetFieldPathName(app_.homeDb, field);
    return true;
  }
  // The R-group fields of a fresh definition.
  void PrepareRgroupFields() {
    if (CheckSubstituentDatabase(app_, definition->substituentDatabase, 0, app_.mainWindow) == 1)
      BuildRgroupFields(app_, *tree, *definition, app_.mainWindow);
  }
  void SaveCursor() {
    savedContext_ = app_.GetCursorContext(app_.homeDb);
    savedIndex_ = app_.GetCursorIndex(app_.homeDb);
    saved_ = true;
  }
  // Step 6: the R-group state, the home database and its cursor.
  int32_t Finish(int32_t result, bool restoreIndex) {
    EndBusy();
    DiscardRgroupState(app_, true);
    app_.SwitchToDb(app_.homeDb);
    if (saved_) {
      app_.SetCursorContext(app_.homeDb, savedContext_);
      if (restoreIndex) app_.SetCursorIndex(app_.homeDb, savedIndex_);
    }
    return result;
  }

  // Writes the table; the row count, negative when interrupted or cut
  // short, 0 when nothing was written.
  int32_t Write(const char* fileName) {
    int32_t count = app_.GetCursorMaxIndex(app_.homeDb);
    SheetLayout layout = MakeSheetLayout(*definition, *tree, HasCoreQuery());
    CExcelSheetWriter writer(layout, fileName != nullptr ? fileName : "");
    CTableEngine engine(app_, writer, *tree, *definition, count);
    app_.SetHostCursorMode(3);
    int32_t abort = 0;
    int32_t result = engine.WriteTable(&abort);
    app_.SetHostCursorMode(4);
    if (result == -1) {
      if (fileName != nullptr && fileName[0] != '\0') DeleteFile(fileName);
      app_.interrupted = 0;
      return 0;
    }
    bool negative = false;
    if (app_.interrupted != 0) {
      negative = true;
      app_.interrupted = 0;
    }
    if (abort != 0) {
      // The sheet ran out of rows or columns: the table is incomplete and
      // must not look like a finished one.
      app_.ReportError(kCategoryFile, 8128, false, 1);
      negative = true;
    }
    lastWasNegative = negative;
    return negative ? -result : result;
  }

  std::unique_ptr<CFieldTree> tree;
  std::unique_ptr<CTableDefinition> definition;
  bool lastWasNegative = false;

 private:
  CQuadrelApp& app_;
  QuietScope quiet_;
  bool busy_ = false;
  bool saved_ = false;
  int32_t savedContext_ = 0;
  int32_t savedIndex_ = 0;
};

bool FileBytes(const std::string& path, std::string* bytes) {
  FILE* f = VokaFileOpen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->append(chunk, n);
  std::fclose(f);
  return true;
}

}  // namespace

bool LoadLastTable(CQuadrelApp& app, CTableDefinition& definition, CFieldTree& tree) {
  int32_t count = app.GetUserDataCount(app.homeDb);
  for (int32_t index = count; index >= 0; --index) {
    int32_t size = 0, type = 0;
    std::string name;
    if (!app.GetUserDataInfo(app.homeDb, index, &size, &type, &name)) continue;
    if (type != kLastTableType || name.empty() || name[0] != '_') continue;
    char* end = nullptr;
    long bytes = std::strtol(name.c_str() + 1, &end, 10);
    // The size in the name is the entry's own; one beyond it holds the
    // terminator the host keeps.
    if (end == name.c_str() + 1 || bytes <= 0 || bytes > 4 * 1024 * 1024) return false;
    std::string data;
    if (!app.GetUserData(app.homeDb, index, static_cast<int32_t>(bytes) + 1, &data)) return false;
    std::string path = GetTempFileNameText();
    if (path.empty()) return false;
    FILE* f = VokaFileOpen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    int32_t ok = definition.LoadDefinition(path.c_str(), tree, app.mainWindow);
    DeleteFile(path.c_str());
    return ok != 0;
  }
  return false;
}

bool StoreLastTable(CQuadrelApp& app, const CTableDefinition& definition) {
  for (int32_t index = app.GetUserDataCount(app.homeDb); index >= 0; --index) {
    int32_t size = 0, type = 0;
    std::string name;
    if (!app.GetUserDataInfo(app.homeDb, index, &size, &type, &name)) continue;
    if (type == kLastTableType && !name.empty() && name[0] == '_')
      app.DeleteUserData(app.homeDb, index);
  }
  std::string path = GetTempFileNameText();
  if (path.empty() || definition.SaveDefinition(path.c_str()) == 0) return false;
  int32_t size = app.FileSize(path.c_str());
  std::string bytes;
  bool read = FileBytes(path, &bytes);
  DeleteFile(path.c_str());
  if (!read) return false;
  if (size < 0) size = static_cast<int32_t>(bytes.size());
  char name[32];
  std::snprintf(name, sizeof name, "_%ld", static_cast<long>(size));
  return app.AddUserData(app.homeDb, kLastTableType, name, bytes.c_str(),
                         static_cast<int32_t>(bytes.size()) + 1, kLastTableDescription);
}

int32_t WriteTableFromDefinition(CQuadrelApp& app, int32_t structureField, const char* fileName,
                                 const char* definitionFile) {
  Command c(app, 1);
  if (!c.Prepare()) return 0;
  c.BeginBusy();
  c.SaveCursor();
  // Without a dialog nobody would see the empty definition that stands in
  // for one that cannot be loaded: the command fails with the load's error
  // (13001) and writes nothing.
  const uint16_t category = app.lastCategory, id = app.lastMessageId;
  app.lastMessageId = 0;
  if (c.definition->LoadDefinition(definitionFile, *c.tree, app.mainWindow) == 0) {
    if (app.lastMessageId == 0)
      app.ReportErrorText(kCategoryDefinition, 8022, app.FormatStringId(8022, definitionFile).c_str(), false, 1);
    return c.Finish(0, false);
  }
  if (app.lastMessageId == 0) {
    app.lastCategory = category;
    app.lastMessageId = id;
  }
  if (!c.SelectStructureField(structureField)) return c.Finish(0, false);
  int32_t result = c.Write(fileName);
  return c.Finish(result, false);
}

int32_t DefineFromFileAndWrite(CQuadrelApp& app, int32_t structureField, const char* fileName,
                               const char* definitionFile) {
  Command c(app, 0);
  if (!c.Prepare()) return 0;
  c.BeginBusy();
  if (c.definition->LoadDefinition(definitionFile, *c.tree, app.mainWindow) == 0) {
    DiscardRgroupState(app, true);
    c.definition->ResetDefinition();
    c.tree->BuildFieldTree();
    c.PrepareRgroupFields();
  }
  if (!c.SelectStructureField(structureField)) return c.Finish(0, false);
  c.SaveCursor();
  app.SetCursorContext(app.homeDb, 0);
  c.EndBusy();
  int32_t result = 0;
  if (RunDefineTableDialog(app, *c.tree, *c.definition, app.mainWindow) == IDOK)
    result = c.Write(fileName);
  return c.Finish(result, false);
}

int32_t DefineAndWriteTable(CQuadrelApp& app, int32_t structureField, int32_t size,
                            char* fileName, int32_t* format) {
  if (size < 1) return 0;
  Command c(app, 0);
  c.BeginBusy();
  if (!c.Prepare()) return c.Finish(0, false);
  if (fileName != nullptr) fileName[0] = '\0';
  if (format != nullptr) *format = 0;

  bool loaded = LoadLastTable(app, *c.definition, *c.tree);
  if (!loaded) c.definition->ResetDefinition();
  int32_t field = structureField != -1 ? structureField : CurrentStructureField(app);
  if (loaded && field != CurrentStructureField(app)) {
    DiscardRgroupState(app, false);
    SetLinkedStructureField(app, field, nullptr);
    if (BuildRgroupFields(app, *c.tree, *c.definition, app.mainWindow) == 0 ||
        c.definition->ValidateColumns(*c.tree, app.mainWindow) == 0)
      c.definition->ResetDefinition();
  }
  if (!c.SelectStructureField(structureField)) return c.Finish(0, false);
  if (!loaded) {
    DiscardRgroupState(app, true);
    c.PrepareRgroupFields();
    if (c.definition->ValidateColumns(*c.tree, app.mainWindow) == 0) {
      DiscardRgroupState(app, true);
      c.definition->ResetDefinition();
      c.tree->BuildFieldTree();
      c.PrepareRgroupFields();
    }
  }
  c.SaveCursor();
  app.SetCursorContext(app.homeDb, 0);
  c.EndBusy();
  if (RunDefineTableDialog(app, *c.tree, *c.definition, app.mainWindow) != IDOK)
    return c.Finish(0, true);

  char path[261] = {0};
  int32_t chosen = 0;
  for (;;) {
    chosen = SaveFileBox(app, 2503, 2012, "*.xls", RememberedWorksheetName().c_str(), path,
                         sizeof path);
    if (chosen <= 0) break;
    RememberedWorksheetName() = GetPathFileName(path);
    FILE* f = VokaFileOpen(path, "wb");
    if (f != nullptr) {
      std::fclose(f);
      break;
    }
    app.ReportErrorText(kCategoryGeneral, 8003, app.FormatStringId(8003, path).c_str(), true, 1);
  }
  int32_t result = 0;
  if (chosen > 0) {
    if (chosen == 1) result = c.Write(path);
    if (fileName != nullptr) {
      size_t n = std::strlen(path) < static_cast<size_t>(size - 1) ? std::strlen(path)
                                                                   : static_cast<size_t>(size - 1);
      std::memcpy(fileName, path, n);
      fileName[n] = '\0';
    }
    if (format != nullptr) *format = chosen;
    if (result != 0 && c.definition->writeLabels) result += result < 0 ? -1 : 1;
    if (result != 0) StoreLastTable(app, *c.definition);
  }
  return c.Finish(result, true);
}

}  // namespace quadrel
