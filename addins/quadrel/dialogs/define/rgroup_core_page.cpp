// The Rgroup Core page: the core structure of the R-group decomposition,
// replaced from the clipboard or a file (with one step of undo), copied to
// the clipboard, and how it is drawn above the table.
#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/dialogs/file_boxes.h"
#include "addins/quadrel/dialogs/validating_edit.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/table_definition.h"

#include "addins/common/file_utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <cstdio>

namespace quadrel {

namespace {

// Lets the user replace, undo, copy and restyle the core structure, and rebuilds the R-group
// fields when the core was exchanged. Three sketches carry the state: shown_ is the one drawn,
// undo_ the one before it, and entry_ the core as it was on arrival, for Cancel. SwitchTo fills
// them and clears changed_; paste and import both end in Replace, which sets changed_. Store, run
// when the page is left, looks at that flag to decide on the rebuild, and SwitchFrom then deletes
// the sketches.
enum : int {
  kPicture = 177,
  kCopy = 181,
  kPaste = 182,
  kImport = 228,
  kUndo = 183,
  kInclude = 157,
  kFont = 150,
  kFontText = 151,
  kHydrogen = 226,
  kBond = 225,
};

constexpr int32_t kMolfileBufferSize = 10000;

}  // namespace

CRgroupCorePage::CRgroupCorePage(CDefineTableDlg& dialog, UINT templateId)
    : CDefinePage(dialog, templateId, 9006) {}

void CRgroupCorePage::OnInit() {
  FillList(kHydrogen, 5054, 5057);
  SubclassValidatingEdit(Item(kBond), EditKind::kValidating);
}

// Overwrites shown_ without deleting it, so the caller deletes the old sketch or hands it to undo_
// first. Font, bond length and hydrogen labels go into the making of the sketch, which is why a
// change to them needs a new one.
void CRgroupCorePage::MakeShown() {
  const CTableDefinition& d = definition_;
  shown_ = GetCoreQuery(app_, d.coreFontFace.c_str(), d.coreFontSize, d.coreFontStyle, d.coreBondLength,
                        d.coreHydrogenLabels, true);
}

void CRgroupCorePage::DrawCore() {
  if (shown_ == 0) {
    // Erases the picture, which may still show an earlier core.
    InvalidateRect(Item(kPicture), nullptr, TRUE);
    return;
  }
  app_.SetDefaultMolFont(definition_.coreFontFace.c_str(), definition_.coreFontSize, definition_.coreFontStyle);
  app_.DrawSketchPreview(Item(kPicture), shown_, true, 34);
}

void CRgroupCorePage::DeleteSketches() {
  // Going through pointers lets each handle be zeroed after its sketch is deleted, so the method
  // can run again, as when the page is destroyed after it was left.
  for (int32_t* s : {&shown_, &undo_, &entry_}) {
    if (*s != 0) app_.DeleteSketch(*s);
    *s = 0;
  }
}

void CRgroupCorePage::Load() {
  Check(kInclude, definition_.writeQuery ? BST_CHECKED : BST_UNCHECKED);
  char bond[32];
  std::snprintf(bond, sizeof bond, "%g", definition_.coreBondLength);
  SetText(kBond, bond);
  SelectListItem(kHydrogen, definition_.coreHydrogenLabels);
  EnableExport();
  Enable(kCopy, HasCoreQuery());
  // SwitchTo has just deleted the undo sketch, so there is no step to take back yet.
  Enable(kUndo, false);
  SetText(kFontText, FontDescription(definition_.coreFontFace, definition_.coreFontSize, definition_.coreFontStyle));
}

void CRgroupCorePage::SwitchTo() {
  {
    BusyScope busy(app_);
    DeleteSketches();
    MakeShown();
    // A separate copy is needed because shown_ moves into undo_ and is deleted after two
    // replacements.
    entry_ = CopyOfCoreQuery(app_);
    changed_ = false;
  }
  Load();
  DrawCore();
}

bool CRgroupCorePage::Store() {
  definition_.writeQuery = Checked(kInclude);
  TakeBondLength();
  int h = ListSelection(kHydrogen);
  if (h >= 0) definition_.coreHydrogenLabels = static_cast<uint16_t>(h);
  // Font, bond length and hydrogen labels affect only the drawing. The costly rebuild is for a
  // core that was replaced or undone.
  if (!changed_) return true;
  BusyScope busy(app_);
  // Taken before the R-group state is discarded, so that a failed build or a failed column check
  // can put the definition back. The page itself reports only the failed build.
  DefinitionBackup backup(definition_);
  DiscardRgroupState(app_, false);
  if (BuildRgroupFields(app_, tree_, definition_, dialog_.Window()) != 0) {
    if (definition_.ValidateColumns(tree_, dialog_.Window()) == 0) backup.Restore(tree_, dialog_.Window());
  } else {
    backup.Restore(tree_, dialog_.Window());
    app_.ReportError(kCategoryDatabase, 8114, false, 1);
  }
  changed_ = false;
  return true;
}

int CRgroupCorePage::SwitchFrom() {
  Store();
  DeleteSketches();
  return 0;
}

void CRgroupCorePage::OnCancelPage() {
  // After SwitchFrom entry_ is 0, and the core query is then left as it is.
  if (entry_ != 0) SetCoreQueryFromSketch(app_, entry_);
}

void CRgroupCorePage::OnDestroyPage() { DeleteSketches(); }

// Takes over the sketch and deletes it at the end, so the caller must not use it afterwards. With
// A shown, replacing it by B leaves A in undo_; replacing B by C deletes A and leaves B there.
void CRgroupCorePage::Replace(int32_t sketch) {
  {
    BusyScope busy(app_);
    SetCoreQueryFromSketch(app_, sketch);
    if (undo_ != 0) app_.DeleteSketch(undo_);
    undo_ = shown_;
    shown_ = 0;
    MakeShown();
    changed_ = true;
  }
  DrawCore();
  Enable(kUndo, true);
  Enable(kCopy, HasCoreQuery());
  app_.DeleteSketch(sketch);
}

// Tries the file as a sketch first and as a molfile second. The sketch returned belongs to the
// caller; 0 stands for a cancelled box as well as for a file that gave nothing.
int32_t CRgroupCorePage::ImportSketch() {
  char path[260] = {0};
  std::string filter = app_.LoadText(2013);
  if (OpenFileBox(nullptr, "", "*.skc", "", filter.c_str(), path, sizeof path) != 1) return 0;
  std::string name = path;
  // A typed "core" becomes "core.skc", while "core.mol" is kept and can reach the molfile attempt.
  if (GetPathExtension(name.c_str()).empty() && !GetPathFileName(name.c_str()).empty()) name += ".skc";
  HostCall read;
  read.Str(0, name.c_str());
  read.IntResult(0);
  app_.CallHost(read, 2002);
  int32_t sketch = read.ReadInt();
  // A sketch without objects counts as not read; it is deleted below before the second attempt.
  if (sketch != 0 && GetTotalSkObjs(sketch) > 0) return sketch;
  if (sketch != 0) app_.DeleteSketch(sketch);

  // Not a sketch file: a molfile through a host buffer.
  int32_t buffer = app_.CreateBuffer(kMolfileBufferSize);
  if (buffer == 0) return 0;
  int32_t mol = 0;
  HostCall copy;
  copy.Str(0, name.c_str());
  copy.Int(1, buffer);
  copy.IntResult(0);
  app_.CallHost(copy, 64);
  if (copy.ReadInt() > 0) {
    int32_t file = 0;
    HostCall open;
    open.Int(0, buffer);
    open.Int(1, 0);
    open.Str(2, "r");
    open.Ref(3, &file);
    app_.CallHost(open, 45);
    // Reading and closing need an open file. If any step fails, mol stays 0 and the buffer is
    // still deleted below.
    if (file != 0) {
      HostCall readMol;
      readMol.Ref(0, &file);
      readMol.IntResult(0);
      app_.CallHost(readMol, 5000);
      mol = readMol.ReadInt();
      HostCall close;
      close.Ref(0, &file);
      app_.CallHost(close, 46);
    }
  }
  app_.DeleteBuffer(buffer);
  if (mol == 0) return 0;
  int32_t made = CreateSketch();
  if (made != 0) PasteMolInSketch(mol, made);
  // The molecule is deleted whether or not a sketch could be made for it.
  app_.DeleteMol(mol);
  return made;
}

// The two sketches trade places, so a second Undo brings the replacement back: with B shown and A
// in undo_, A is shown and B waits. changed_ is set even when this returns to the core on arrival.
void CRgroupCorePage::Undo() {
  if (undo_ == 0) return;
  {
    BusyScope busy(app_);
    SetCoreQueryFromSketch(app_, undo_);
    std::swap(shown_, undo_);
    changed_ = true;
  }
  DrawCore();
}

// False, with the class library's message, when the edit holds no number.
bool CRgroupCorePage::TakeBondLength() { return ReadNumber(kBond, &definition_.coreBondLength); }

bool CRgroupCorePage::OnControl(int id, int code, HWND) {
  switch (id) {
    case kPaste: {
      if (code != BN_CLICKED) return true;
      int32_t sketch = CreateSketch();
      if (sketch == 0) {
        app_.ReportError(kCategoryGeneral, 8103, false, 1);
        return true;
      }
      HostCall paste;
      paste.Int(0, sketch);
      app_.CallHost(paste, 2044);
      // The object count tells whether the clipboard held anything usable. An empty sketch must
      // not get to Replace, where it would become the core.
      if (GetTotalSkObjs(sketch) <= 0) {
        app_.DeleteSketch(sketch);
        app_.ReportError(kCategoryClipboard, 8115, false, 2);
        return true;
      }
      Replace(sketch);
      return true;
    }
    case kImport:
      if (code == BN_CLICKED) {
        int32_t sketch = ImportSketch();
        if (sketch != 0) Replace(sketch);
      }
      return true;
    case kUndo:
      if (code == BN_CLICKED) Undo();
      return true;
    case kCopy:
      if (code == BN_CLICKED && shown_ != 0) {
        // Selected only for the host's copy call, then deselected so that the sketch on display
        // keeps no selection.
        SelectAllSkObj(shown_);
        HostCall copy;
        copy.Int(0, shown_);
        app_.CallHost(copy, 2045);
        DeselectAllSkObj(shown_);
      }
      return true;
    case kFont:
      if (code == BN_CLICKED) {
        std::string description;
        if (dialog_.PickFont(&definition_.coreFontFace, &definition_.coreFontSize, &definition_.coreFontStyle,
                             &description)) {
          SetText(kFontText, description);
          BusyScope busy(app_);
          if (shown_ != 0) app_.DeleteSketch(shown_);
          MakeShown();
          DrawCore();
        }
      }
      return true;
    case kHydrogen:
      if (code == CBN_SELCHANGE) {
        int h = ListSelection(kHydrogen);
        if (h >= 0) definition_.coreHydrogenLabels = static_cast<uint16_t>(h);
        if (shown_ != 0) app_.DeleteSketch(shown_);
        BusyScope busy(app_);
        MakeShown();
        DrawCore();
      }
      return true;
    case kBond:
      if (code == EN_KILLFOCUS) {
        // Without a valid number the present sketch stays and nothing is redrawn.
        if (!TakeBondLength()) return true;
        if (shown_ != 0) app_.DeleteSketch(shown_);
        BusyScope busy(app_);
        MakeShown();
        DrawCore();
      }
      return true;
    default:
      return false;
  }
}

bool CRgroupCorePage::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) {
  if (msg == SarDlgValidateTextMessage()) {
    *result = 1;
    // Does the same as leaving the bond length edit; the message counts as handled even when the
    // text is no number.
    if (!TakeBondLength()) return true;
    if (shown_ != 0) app_.DeleteSketch(shown_);
    {
      BusyScope busy(app_);
      MakeShown();
    }
    DrawCore();
    *result = 1;
    return true;
  }
  if (msg == WM_PAINT) {
    // The standard painting first, then the core over its frame.
    DefWindowProcA(hwnd_, msg, 0, 0);
    BusyScope busy(app_);
    // Without a sketch DrawCore would invalidate the picture from inside the painting, so it is
    // not called.
    if (shown_ != 0) DrawCore();
    *result = 0;
    return true;
  }
  return false;
}

}  // namespace quadrel
