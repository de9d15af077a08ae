// The Rgroup Options page: the substituent database, the structure field
// the R-group table is linked to, the mappings written, what happens to
// substituents without an abbreviation, and the footnote table. A change
// of database, linked field or mapping rule rebuilds the R-group fields.
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/substituent_services.h"
#include "addins/quadrel/table_definition.h"

#include "addins/common/file_utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

#include <cstdio>
#include <strings.h>

namespace quadrel {

namespace {

// Edits the substituent database, the linked structure field, the mappings and the footnote
// options. Validate checks a path whenever it differs from validatedPath_ and switches the
// controls that depend on it; entryPath_ holds the path the R-group fields were last built for, as
// far as this page knows. Store compares database, link and mapping rule with the state before,
// and on a change rebuilds the fields with a backup of the definition at hand. The remaining
// options are written only once that has succeeded.
enum : int {
  kPath = 179,
  kBrowse = 167,
  kLinked = 184,
  kMappings = 211,
  kAbbreviationCaption = 240,
  kIfNoAbbreviation = 164,
  kAddNew = 168,
  kPrompt = 166,
  kFootnotes = 165,
  kFont = 150,
  kFontText = 151,
  kHydrogen = 227,
  kBond = 224,
};

const char kSection1[] = "VOKA SAR Table 1.0";

// Ignores case but compares the text only: "Subst.db" equals "SUBST.DB", while a relative and a
// full path to one file differ.
bool SamePath(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A path with a file name but no extension gets ".db".
std::string WithDatabaseExtension(const std::string& path) {
  // So "subst" becomes "subst.db", and "subst.dat" or a path without a file name stays as it is.
  // The result is limited to 260 characters, the suffix included.
  if (path.empty() || GetPathFileName(path.c_str()).empty() || !GetPathExtension(path.c_str()).empty())
    return path;
  return (path + ".db").substr(0, 260);
}

}  // namespace

CRgroupOptionsPage::CRgroupOptionsPage(CDefineTableDlg& dialog, UINT templateId)
    : CDefinePage(dialog, templateId, 9007) {}

void CRgroupOptionsPage::OnInit() {
  FillList(kIfNoAbbreviation, 5043, 5046);
  FillList(kMappings, 5032, 5034);
  FillList(kHydrogen, 5054, 5057);
  SubclassValidatingEdit(Item(kPath), EditKind::kValidating);
  SubclassValidatingEdit(Item(kBond), EditKind::kReal);
}

void CRgroupOptionsPage::SwitchAbbreviationOptions(bool on) {
  // Emptied in both cases: FillList would otherwise add its strings a second time, and when off
  // the list has no selection, so Store keeps the definition's value.
  SendMessageA(Item(kIfNoAbbreviation), CB_RESETCONTENT, 0, 0);
  if (on) {
    FillList(kIfNoAbbreviation, 5043, 5046);
    SelectListItem(kIfNoAbbreviation, definition_.ifNoAbbreviation);
  } else {
    Check(kAddNew, BST_UNCHECKED);
    Check(kPrompt, BST_UNCHECKED);
  }
  Enable(kIfNoAbbreviation, on);
  Enable(kAbbreviationCaption, on);
}

void CRgroupOptionsPage::SetAddNew() {
  // A read-only or remote database cannot take new substituents: the
  // option is off and cannot be chosen.
  if (!Text(kPath).empty() && !IsSubstituentDbWritable(app_)) {
    Enable(kAddNew, false);
    Check(kAddNew, BST_UNCHECKED);
    return;
  }
  // Only makes the option available; its check mark stays as the definition, the profile or the
  // user set it.
  Enable(kAddNew, !Text(kPath).empty());
}

void CRgroupOptionsPage::Validate() {
  std::string path = Text(kPath);
  // This does not end the method: clearing a path that was validated before still goes through the
  // check below.
  if (path.empty()) {
    Enable(kAddNew, false);
    Enable(kPrompt, false);
    SwitchAbbreviationOptions(false);
  }
  // Leaving the edit without a change ends here, so the database is not checked again each time.
  if (SamePath(path, validatedPath_)) {
    SetAddNew();
    return;
  }
  BusyScope busy(app_);
  // Has to come before the new path is put into the definition, so that a failed check brings the
  // former one back.
  DefinitionBackup backup(definition_);
  // Only the step from no database to a first one switches the options on. Between two databases
  // the list and its selection stay.
  if (validatedPath_.empty() && !path.empty()) {
    Enable(kPrompt, true);
    SwitchAbbreviationOptions(true);
  }
  definition_.substituentDatabase = path;
  validatedPath_ = path;
  if (CheckSubstituentDatabase(app_, path, 1, dialog_.Window()) != 1) {
    backup.Restore(tree_, dialog_.Window());
    FocusEdit(kPath);
  }
  SetAddNew();
}

void CRgroupOptionsPage::PathEdited() {
  // The completed name goes back into the edit first, because Validate reads the path from there.
  SetText(kPath, WithDatabaseExtension(Text(kPath)));
  Validate();
}

void CRgroupOptionsPage::Load() {
  const CTableDefinition& d = definition_;
  entryPath_ = d.substituentDatabase;
  SetText(kPath, d.substituentDatabase);
  SelectListItem(kMappings, d.includeMappings);
  SelectListItem(kIfNoAbbreviation, d.ifNoAbbreviation);
  Check(kAddNew, d.addNewSubstituents ? BST_CHECKED : BST_UNCHECKED);
  Check(kPrompt, d.promptMissingValues ? BST_CHECKED : BST_UNCHECKED);
  Check(kFootnotes, d.writeFootnotes ? BST_CHECKED : BST_UNCHECKED);
  SelectListItem(kHydrogen, d.footnoteHydrogenLabels);
  char bond[32];
  std::snprintf(bond, sizeof bond, "%g", d.footnoteBondLength);
  SetText(kBond, bond);
  SetText(kFontText, FontDescription(d.footnoteFontFace, d.footnoteFontSize, d.footnoteFontStyle));
  EnableExport();
  // Comes after the controls are filled, since it reads the path from its edit and may switch off
  // options set above.
  Validate();

  HWND list = Item(kLinked);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  int32_t linked = CurrentStructureField(app_);
  int linkedIndex = -1;
  for (int32_t f = 0; f != -1; f = tree_.GetNextField(f)) {
    // Only structure fields of the host are offered for the link.
    if (tree_.GetFieldType(f) != kFieldStructure || tree_.GetFieldImplementation(f) != kImplHost) continue;
    // At most 254 characters, so that the text and its terminator fit the 256-byte buffer Store
    // reads it into.
    std::string text = tree_.GetFieldLabelPath(f).substr(0, 254);
    int index = static_cast<int>(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (f == linked) linkedIndex = index;
  }
  int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  // A single field leaves no choice: it is selected and the list disabled, even if it is not the
  // linked one, and Store then sees a changed link. Otherwise -1 selects nothing.
  EnableWindow(list, count != 1);
  SelectListItem(kLinked, count == 1 ? 0 : linkedIndex);
}

bool CRgroupOptionsPage::Store() {
  // Catches text that was typed but not yet validated because the edit never lost the focus.
  if (Text(kPath) != definition_.substituentDatabase) PathEdited();
  std::string path = Text(kPath);
  // Read into a local first, so that a text that is no number ends the method before the options
  // below are written.
  double bondLength = definition_.footnoteBondLength;
  if (!ReadNumber(kBond, &bondLength)) return false;
  int mappings = ListSelection(kMappings);
  if (mappings < 0) mappings = definition_.includeMappings;
  char linkedName[256] = {0};
  int linkedIndex = ListSelection(kLinked);
  if (linkedIndex >= 0)
    SendMessageA(Item(kLinked), CB_GETLBTEXT, static_cast<WPARAM>(linkedIndex), reinterpret_cast<LPARAM>(linkedName));

  // Validate has already put a new path into the definition, so the change shows only against
  // entryPath_.
  bool pathChanged = !SamePath(definition_.substituentDatabase, entryPath_);
  bool linkChanged = linkedIndex >= 0 && tree_.FindFieldByPath(linkedName) != CurrentStructureField(app_);
  // Only the step between none (0) and some matters: 0 to 1 rebuilds the fields, 1 to 2 just
  // stores the new value.
  bool mappingChanged = (mappings == 0) != (definition_.includeMappings == 0);
  definition_.includeMappings = static_cast<uint16_t>(mappings);
  if (pathChanged || linkChanged || mappingChanged) {
    BusyScope busy(app_);
    DefinitionBackup backup(definition_);
    DiscardRgroupState(app_, false);
    definition_.substituentDatabase = path;
    if (linkedIndex >= 0) definition_.rgroupLinkPath = linkedName;
    definition_.includeMappings = static_cast<uint16_t>(mappings);
    SetLinkedStructureField(app_, -1, linkedIndex >= 0 ? linkedName : nullptr);
    // A path that Validate has already dealt with is not checked again.
    bool opened = SamePath(path, validatedPath_) || CheckSubstituentDatabase(app_, path, 0, dialog_.Window()) == 1;
    // The order matters: no fields are built when the database did not open.
    if (!opened || BuildRgroupFields(app_, tree_, definition_, dialog_.Window()) == 0) {
      backup.Restore(tree_, dialog_.Window());
      app_.ReportError(kCategoryDatabase, 8114, false, 1);
      return false;
    }
    // The build can succeed and still leave columns that do not fit it. The definition is then put
    // back too, without message 8114.
    if (definition_.ValidateColumns(tree_, dialog_.Window()) == 0) {
      backup.Restore(tree_, dialog_.Window());
      return false;
    }
    // The new base for comparison, so that another Store with the same path does not rebuild
    // again.
    entryPath_ = definition_.substituentDatabase;
  }
  definition_.writeFootnotes = Checked(kFootnotes);
  int ifNo = ListSelection(kIfNoAbbreviation);
  if (ifNo >= 0) definition_.ifNoAbbreviation = static_cast<uint16_t>(ifNo);
  definition_.addNewSubstituents = Checked(kAddNew);
  definition_.promptMissingValues = Checked(kPrompt);
  definition_.footnoteBondLength = bondLength;
  int h = ListSelection(kHydrogen);
  if (h >= 0) definition_.footnoteHydrogenLabels = static_cast<uint16_t>(h);
  return true;
}

bool CRgroupOptionsPage::OnControl(int id, int code, HWND) {
  switch (id) {
    case kPath:
      if (code == EN_KILLFOCUS) PathEdited();
      return true;
    case kBrowse: {
      if (code != BN_CLICKED) return true;
      char path[260] = {0};
      std::string filter = app_.LoadText(2015);
      if (OpenFileBox(nullptr, "", "*.db", "", filter.c_str(), path, sizeof path) == 1) {
        SetText(kPath, path);
        const char* profile = app_.ProfileName();
        // A browsed database starts with the profile's choices, replacing the present ones. They
        // are set before Validate, which can then clear the add option for a database that takes
        // no new substituents.
        Check(kPrompt, GetPrivateProfileInt(kSection1, "PromptMissingSubstValues", 1, profile) ? BST_CHECKED
                                                                                               : BST_UNCHECKED);
        Check(kAddNew, GetPrivateProfileInt(kSection1, "RegisterNewSubst", 1, profile) ? BST_CHECKED : BST_UNCHECKED);
        const int ifNo = static_cast<int>(GetPrivateProfileInt(kSection1, "IfNoSubstAbbreviation", 0, profile));
        SelectListItem(kIfNoAbbreviation, ifNo);
        Validate();
        // The first database switches the options on and fills the list
        // afresh: the profile's choice is made again.
        SelectListItem(kIfNoAbbreviation, ifNo);
      }
      return true;
    }
    case kFont:
      if (code == BN_CLICKED) {
        std::string description;
        // The font goes straight into the definition and does not wait for Store.
        if (dialog_.PickFont(&definition_.footnoteFontFace, &definition_.footnoteFontSize,
                             &definition_.footnoteFontStyle, &description))
          SetText(kFontText, description);
      }
      return true;
    default:
      return false;
  }
}

bool CRgroupOptionsPage::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) {
  if (msg != SarDlgValidateTextMessage()) return false;
  PathEdited();
  *result = 1;
  return true;
}

}  // namespace quadrel
