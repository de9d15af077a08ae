// The substituent database's host: the application's database calls, the
// PL module "QUADREL" through 57, and the questions and file boxes of the
// end of an export.
#include "addins/quadrel/substituent_services.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/app_file_boxes.h"
#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/substituents/substituent_database.h"

#include "platform/dialogs.h"

#include <cstring>
#include <initializer_list>

namespace quadrel {
namespace {

constexpr int kTextSize = 256;
constexpr int kPathSize = 260;
constexpr int16_t kCategory = 7;
constexpr int32_t kMoleculeObject = 12;
// The temporary query structure a substituent is searched with.
constexpr const char* kQueryStructureName = "quadrel_substituent";

// Connects the substituent database code to the application's host calls. The methods use app
// without checking it, so UseApp must have set it before the database code calls in. The private
// overrides are still reached through the base class.
class CAppSubstituentHost : public CSubstituentHost {
 public:
  CQuadrelApp* app = nullptr;

  bool FileExists(const std::string& path) override {
    HostCall call;
    call.Str(0, path.c_str());
    return app->CallBool(40, call);
  }
  int32_t OpenDb(const std::string& path) override { return app->OpenDb(path.c_str()); }
  void CloseDb(int32_t db) override { app->CloseDb(db); }
  bool ViewNameOf(const std::string& path, std::string* view) override {
    char text[kTextSize] = {0};
    HostCall call;
    call.Str(0, path.c_str());
    // The host is told 255, one less than the zeroed buffer, which leaves room for the closing
    // NUL.
    call.Int(1, kTextSize - 1);
    call.Ref(2, text);
    bool ok = app->CallBool(8156, call);
    *view = std::string(text, strnlen(text, kTextSize - 1));
    return ok && !view->empty();
  }
  bool IsDbLocal(int32_t db) override { return app->IsDbLocal(db); }
  int32_t HomeDb() override { return app->homeDb; }
  bool SwitchToDb(int32_t db) override { return app->SwitchToDb(db); }

  int32_t FieldFromPathName(int32_t db, const std::string& path) override {
    return app->GetFieldFromPathName(db, path.c_str());
  }
  int32_t FieldType(int32_t db, int32_t field) override { return app->GetFieldType(db, field); }
  int32_t FieldLevel(int32_t db, int32_t field) override { return app->GetFieldLevel(db, field); }
  int32_t FieldSibling(int32_t db, int32_t field) override { return app->GetFieldSibling(db, field); }
  std::string FieldName(int32_t db, int32_t field) override { return app->GetFieldName(db, field); }
  std::string FieldPathName(int32_t db, int32_t field) override { return app->GetFieldPathName(db, field); }
  int32_t FieldWidth(int32_t db, int32_t field) override {
    std::string name;
    int32_t type = 0, width = 0, parent = 0;
    return app->GetFieldInfo(db, field, &name, &type, &width, &parent) ? width : 0;
  }
  int32_t KeyField(int32_t db) override { return Int(db, 9059, {}); }

  bool ExecuteQuery(int32_t db, const std::string& query) override { return Text(db, 9018, query); }
  bool ExecuteIDQuery(int32_t db, const std::string& ids) override { return Text(db, 9063, ids); }
  bool SetCursorContext(int32_t db, int32_t field) override { return app->SetCursorContext(db, field); }
  bool SetCursorIndex(int32_t db, int32_t index) override { return app->SetCursorIndex(db, index); }
  bool GetFieldText(int32_t db, int32_t field, std::string* text) override {
    return app->GetFieldText(db, field, text);
  }
  bool SetFieldText(int32_t db, int32_t field, const std::string& text) override {
    // The call itself carries no database id and acts on the selected database, so it must not run
    // when the selection fails. The other calls below that begin with SelectDb follow the same
    // rule.
    if (!app->SelectDb(db)) return false;
    HostCall call;
    call.Int(0, field);
    call.Str(1, text.c_str());
    return app->CallBool(9039, call);
  }
  bool DeleteFieldData(int32_t db, int32_t field) override { return Bool(db, 9057, {field}); }
  bool BeginDbUpdate(int32_t db) override { return Bool(db, 9053, {0}); }
  bool EndDbUpdate(int32_t db) override { return Bool(db, 9054, {}); }
  bool DeleteRecord(int32_t db) override { return Bool(db, 9058, {}); }
  int32_t NewRecordWithIndex(int32_t db) override { return Int(db, 9062, {}); }

  bool CallPLRoutine(const char* routine, std::string* argument) override {
    return app->CallPLRoutine("QUADREL", routine, argument);
  }
  bool OpenFileBox(const std::string& fileName, std::string* path) override {
    // In quiet mode no box may appear, so the question counts as cancelled and path is left as it
    // was.
    if (app->quiet != 0) return false;
    std::string title = app->FormatStringId(7508, fileName.c_str());
    std::string filter = app->LoadText(2015);
    char chosen[kPathSize] = {0};
    // The leading :: reaches the platform's function; without it the name would find this method.
    // Any result but 1 counts as no choice.
    if (::OpenFileBox(title.c_str(), "", "*.db", fileName.c_str(), filter.c_str(), chosen, sizeof chosen) != 1)
      return false;
    *path = chosen;
    return true;
  }
  bool AskSaveTemporary() override {
    // A quiet run gets the same answer as No.
    if (app->quiet != 0) return false;
    return app->MessageBoxId(7003, MB_YESNO, -1) == IDYES;
  }
  bool SaveFileBox(std::string* path) override {
    if (app->quiet != 0) return false;
    char chosen[kPathSize] = {0};
    if (quadrel::SaveFileBox(*app, 2502, 2011, "*.db", "", chosen, kPathSize) <= 0) return false;
    *path = chosen;
    return true;
  }
  void ReportCopyFailure(int32_t id, const std::string& path) override {
    app->ReportErrorText(1, id, app->FormatStringId(id, path.c_str()).c_str(), false, 1);
  }

 private:
  // The core searches with a query structure it keeps, by id: the
  // substituent is kept as a temporary query structure of the add-in's
  // name (9022), whose id 9021 gives for the search (9067).
  bool ExecuteMolSearch(int32_t db, int32_t sketch, int32_t field, int32_t type) override {
    if (!app->SelectDb(db)) return false;
    HostCall save;
    save.Int(0, sketch);
    save.Str(1, kQueryStructureName);
    app->CallHost(save, 9022);
    HostCall restore;
    restore.Str(0, kQueryStructureName);
    int32_t query = app->CallInt(9021, restore);
    if (query < 1) return false;
    return Bool(db, 9067, {query, field, type});
  }
  bool SetFieldSketch(int32_t db, int32_t field, int32_t sketch) override {
    return Bool(db, 8081, {field, sketch});
  }
  bool GetFieldSketch(int32_t db, int32_t field, int32_t* sketch) override {
    *sketch = 0;
    // A call that succeeds but yields no sketch counts as a failure, so true guarantees a nonzero
    // sketch.
    return app->GetFieldSketch(db, field, sketch) && *sketch != 0;
  }
  // For a hydrogen the sketch argument is ignored and a new sketch is made, or 0 is returned on
  // failure. Otherwise the caller's own sketch is changed in place and returned, so the result is
  // a second sketch only in the hydrogen case.
  int32_t RegistrationSketch(int32_t sketch, bool hydrogen) override {
    if (hydrogen) return HydrogenSketch();
    StripAtomAliases(sketch);
    return sketch;
  }
  // The decomposition labels attachment atoms "X<n>"; a stored substituent
  // carries no alias at all.
  static void StripAtomAliases(int32_t sketch) {
    // The mode is set first because the loop handles only objects that are whole molecules.
    SetSketchMode(sketch, 1102);
    for (int32_t i = GetTotalSkObjs(sketch); i >= 1; --i) {
      int32_t object = GetSkObjId(sketch, i);
      if (GetSkObjType(object) != kMoleculeObject) continue;
      // Every atom that carries an alias loses it.
      int32_t mol = GetMolIdOfSkObj(object);
      // The prototype atom, addressed as -1, serves twice: first with "ANY" as the pattern that
      // collects every atom with an alias, then with "REMOVE" as the change applied to those
      // collected. Clearing it first keeps settings from earlier use out of the match, and setting
      // "REMOVE" before collecting would spoil the pattern.
      ClearPrototypeAtom();
      SetAtomAlias(-1, "ANY");
      CollectAtomsMatchingPrototype(mol, 1, false);
      SetAtomAlias(-1, "REMOVE");
      ApplyPrototypeAtom(mol, 1);
    }
  }
  // The qualifier is needed: an unqualified call would find this method and recurse.
  void DeleteSketch(int32_t sketch) override { quadrel::DeleteSketch(sketch); }
  bool SetFieldInteger(int32_t db, int32_t field, int32_t value) override { return Bool(db, 9041, {field, value}); }
  bool SetFieldReal(int32_t db, int32_t field, double value) override {
    if (!app->SelectDb(db)) return false;
    HostCall call;
    call.Int(0, field);
    call.Real(1, value);
    return app->CallBool(9043, call);
  }
  bool SetFieldRange(int32_t db, int32_t field, double low, double high) override {
    if (!app->SelectDb(db)) return false;
    HostCall call;
    call.Int(0, field);
    call.Real(1, low);
    call.Real(2, high);
    return app->CallBool(9045, call);
  }
  bool SetFieldMark(int32_t db, int32_t field, bool mark) override { return app->SetFieldMark(db, field, mark); }
  bool WriteSDFile(int32_t db, const std::string& path) override { return Text(db, 8095, path); }
  bool ReadSDFile(int32_t db, const std::string& path) override {
    if (!app->SelectDb(db)) return false;
    HostCall call;
    call.Str(0, path.c_str());
    call.Int(1, 7);
    call.Int(2, 4);
    call.Int(3, 1);
    return app->CallBool(8093, call);
  }

  // A hydrogen substituent: an X atom bonded to H.
  static int32_t HydrogenSketch() {
    // The molecule is only a workpiece: it is pasted into the sketch and then deleted on every
    // path once it exists. The sketch that comes back belongs to the caller.
    int32_t mol = CreateMol();
    if (mol <= 0) return 0;
    int32_t x = CreateAtom(mol, 720, 720, 0);
    int32_t h = CreateAtom(mol, 974, 974, 0);
    int32_t sketch = 0;
    if (x > 0 && h > 0) {
      SetAtomType(x, GetAtomTypeFromSymbol("X"));
      SetAtomType(h, 1);
      if (CreateBond(x, h) > 0) {
        sketch = CreateSketch();
        // If the paste fails, the new sketch is deleted and 0 returned, so no empty sketch is
        // passed off as a hydrogen.
        if (sketch > 0 && PasteMolInSketch(mol, sketch) <= 0) {
          quadrel::DeleteSketch(sketch);
          sketch = 0;
        }
      }
    }
    DeleteMol(mol);
    return sketch;
  }

  // Puts the arguments into slots 0, 1 and so on in the order given. When the database cannot be
  // selected, the result is the preset belonging to that call number, not a fixed 0.
  int32_t Int(int32_t db, int32_t number, std::initializer_list<int32_t> args) {
    if (!app->SelectDb(db)) return HostIntPreset(number);
    HostCall call;
    int slot = 0;
    for (int32_t v : args) call.Int(slot++, v);
    return app->CallInt(number, call);
  }
  // Like Int, but with false for a failed selection; SetFieldSketch, for example, sends the field
  // in slot 0 and the sketch in slot 1. Only integers fit this form, so calls with reals or mixed
  // text fill their slots themselves.
  bool Bool(int32_t db, int32_t number, std::initializer_list<int32_t> args) {
    if (!app->SelectDb(db)) return false;
    HostCall call;
    int slot = 0;
    for (int32_t v : args) call.Int(slot++, v);
    return app->CallBool(number, call);
  }
  bool Text(int32_t db, int32_t number, const std::string& text) {
    if (!app->SelectDb(db)) return false;
    HostCall call;
    call.Str(0, text.c_str());
    return app->CallBool(number, call);
  }
};

// One host object serves the whole process and is made at first use, so its app pointer is shared
// by all the functions below.
CAppSubstituentHost& AppHost() {
  static CAppSubstituentHost host;
  return host;
}

// The pointer is set before the host is handed over, so the database code never receives a host
// without an application. A later call with another application redirects the same host.
void UseApp(CQuadrelApp& app) {
  AppHost().app = &app;
  SubstituentDatabase().SetHost(&AppHost());
}

}  // namespace

int32_t CheckSubstituentDatabase(CQuadrelApp& app, std::string& path, int32_t flag, HWND) {
  UseApp(app);
  // The path is cut in the caller's string to at most 259 characters, the size of a 260-byte
  // buffer less its NUL.
  if (path.size() >= kPathSize) path.resize(kPathSize - 1);
  // Open receives a pointer to path and may change it, so the name for the error message is kept
  // beforehand, already cut.
  std::string asked = path;
  int32_t result = SubstituentDatabase().Open(&path, flag != 0);
  // The database's own checks reported themselves; a file that was not
  // found or could not be opened is named here, so the failure is seen
  // (and 13001 gives it).
  if (result == 8000 || result == 8154)
    app.ReportErrorText(kCategory, result, app.FormatStringId(result, asked.c_str()).c_str(), false, 1);
  else if (result == 8113)
    app.ReportError(kCategory, result, false, 1);
  return result;
}

bool IsSubstituentDbWritable(CQuadrelApp& app) {
  UseApp(app);
  return SubstituentDatabase().IsWritable();
}

int32_t SubstituentFootnoteCount() { return SubstituentDatabase().FootnoteCount(); }

void ApplyGeneratedAbbreviationRule(CQuadrelApp&, int32_t footnote) {
  SubstituentDatabase().ForgetGeneratedAbbreviation(footnote);
}

// Both outputs are emptied first, so a false result leaves no old values in them. True means only
// that the record was found: a record without a structure still gives its abbreviation, with
// *sketch 0.
bool GetSubstituentFootnote(int32_t n, std::string* abbreviation, int32_t* sketch, const char* face, int32_t size,
                            int32_t style, double bondLength, int32_t hydrogenLabels, bool noChiral) {
  *sketch = 0;
  abbreviation->clear();
  CSubstituentDatabase& s = SubstituentDatabase();
  // The record must be selected before the abbreviation and the found database are read, since
  // both refer to the current selection.
  if (!s.SelectFootnoteRecord(n) || AppHost().app == nullptr) return false;
  s.FootnoteAbbreviation(abbreviation);
  int32_t db = s.FoundDb();
  int32_t field = s.StructureField(db);
  int32_t picture = 0;
  if (field >= 0 && AppHost().app->GetFieldSketch(db, field, &picture) && picture != 0) {
    // A null face means that the sketch is handed out as stored, without any layout.
    if (face != nullptr) LayoutMolecule(picture, face, size, style, bondLength, hydrogenLabels, noChiral, false);
    *sketch = picture;
  }
  return true;
}

void DetachSubstituentHost(CQuadrelApp& app) {
  // Another application may have taken over the shared host; in that case the one going away must
  // leave it untouched.
  if (AppHost().app != &app) return;
  // Its databases are forgotten, not closed: the host may be gone too.
  CSubstituentDatabase& s = SubstituentDatabase();
  // The host is taken away before EndExport and Close, so that their cleaning up has no host to
  // call. The app pointer is cleared last, and GetSubstituentFootnote tests it before use.
  s.SetHost(nullptr);
  s.EndExport();
  s.Close();
  AppHost().app = nullptr;
}

}  // namespace quadrel
