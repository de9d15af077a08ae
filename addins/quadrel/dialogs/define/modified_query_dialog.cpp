// The query commands of R-group searches and the Modified Query Structure
// dialog.
#include "addins/quadrel/dialogs/define/modified_query_dialog.h"

#include "addins/quadrel/query/modification_reasons.h"
#include "addins/quadrel/query/query_text.h"
#include "addins/quadrel/query/query_transforms.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/structure_utilities.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

#include <vector>

namespace quadrel {

namespace {

// Rewrites query sketches that contain R-group atoms before a search, and can show the user the
// original beside the rewritten copy. ModifyQueryWithConfirmation works on a copy and gives it
// back unless the dialog ends in anything but IDOK; ModifyQueryQuietly changes the caller's sketch
// itself. The dialog draws a further copy of its own, made in the constructor, so that folding
// hydrogens never touches the sketch to be searched. The DisplayModifiedQuery profile entry
// carries the check box's choice to later calls.
constexpr int32_t kMoleculeObject = 12;
constexpr int32_t kRAtom = 275;
constexpr int32_t kHydrogen = 1;
const char kSection2[] = "VOKA SAR Table 2.0";

enum : int { kOriginal = 237, kModified = 239, kExplanation = 236, kDoNotDisplay = 238 };

void WriteDisplayModifiedQuery(CQuadrelApp& app, bool show) {
  WritePrivateProfileString(kSection2, "DisplayModifiedQuery", show ? "1" : "0", app.ProfileName());
}

}  // namespace

void FoldAddedHydrogens(int32_t sketch) {
  SetSketchMode(sketch, 1102);
  // Both loops count down to 1, so that deleting the current atom does not disturb the indexes
  // still to be visited.
  for (int32_t o = GetTotalSkObjs(sketch); o >= 1; --o) {
    int32_t object = GetSkObjId(sketch, o);
    if (GetSkObjType(object) != kMoleculeObject || IsRgroupMember(sketch, object)) continue;
    int32_t mol = GetMolIdOfSkObj(object);
    ClearAllMolCollections(mol);
    for (int32_t a = GetTotalAtoms(mol); a >= 1; --a) {
      int32_t atom = GetAtomId(mol, a);
      if (GetAtomType(atom) != kHydrogen) continue;
      double x = 0, y = 0, z = 0;
      // The bounds are strict and z is not looked at: an atom at (1.0, 1.0) is taken as added, one
      // at (0.5, 1.0) stays in the drawing.
      GetAtomCoords(atom, &x, &y, &z);
      // Where the query rewrite puts the hydrogens it adds.
      if (!(x > 0.5 && x < 1.5 && y > 0.5 && y < 1.5)) continue;
      int32_t neighbour = 0;
      bool nextToR = false;
      for (int32_t b = GetAtomTotalBonds(atom); b >= 1; --b) {
        int32_t first = 0, second = 0;
        GetBondAtomIds(GetAtomBondIds(atom, b), &first, &second);
        int32_t other = first == atom ? second : first;
        if (GetAtomType(other) == kRAtom) nextToR = true;
        neighbour = other;
      }
      // A hydrogen on an R atom stays as a drawn atom. One without bonds leaves neighbour at 0 and
      // is deleted with no label set.
      if (nextToR) continue;
      if (neighbour != 0) {
        // Read, changed in one flag and written back, so that the neighbour's other display
        // settings survive.
        AtomDisplay display = GetAtomDisplayProperties(neighbour);
        display.hydrogen = true;
        SetAtomDisplayProperties(neighbour, display);
      }
      DeleteAtom(atom);
    }
  }
  SetSketchMode(sketch, 1003);
}

CModifiedQueryDlg::CModifiedQueryDlg(CQuadrelApp& app, const std::string& explanation, int32_t original,
                                     int32_t modified, HWND parent)
    : app_(app), explanation_(explanation), original_(original), parent_(parent) {
  // The copy is taken from the selection, so everything is selected first; afterwards the modified
  // sketch has nothing selected.
  SelectAllSkObj(modified);
  display_ = CopySelectedSkObj(modified);
  DeselectAllSkObj(modified);
  // A negative result becomes 0, the one value that the layout, Draw and DeleteDisplayCopy test
  // for "no sketch".
  if (display_ < 0) display_ = 0;
  if (display_ != 0 && IsDbLocal()) FoldAddedHydrogens(display_);
  // Laid out in inches; the caller's units come back afterwards.
  SetDefaultMolFont("Arial", 80, 0);
  int32_t units = GetUnits();
  SetUnits(1);
  if (display_ != 0) LayoutMol(display_, 0.4);
  if (original_ != 0) LayoutMol(original_, 0.4);
  SetUnits(units);
}

CModifiedQueryDlg::~CModifiedQueryDlg() { DeleteDisplayCopy(); }

// Runs on OK or Cancel and again from the destructor; the zeroed handle turns the second call into
// a no-op.
void CModifiedQueryDlg::DeleteDisplayCopy() {
  // Forgotten before it goes: a paint while the host deletes it must not
  // draw it.
  int32_t sketch = display_;
  display_ = 0;
  if (sketch != 0) app_.DeleteSketch(sketch);
}

INT_PTR CModifiedQueryDlg::DoModal() {
  INT_PTR result = DialogBoxParamA(app_.Module(), MAKEINTRESOURCE(1010 + app_.dialogOffset), parent_, StaticProc,
                                   reinterpret_cast<LPARAM>(this));
  // DialogBoxParamA gives -1 or 0 when the dialog cannot be created. That counts as a cancel, so
  // the caller drops its copy.
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CALLBACK CModifiedQueryDlg::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. The pointer is still
  // null then and they get the default handling.
  auto* self = reinterpret_cast<CModifiedQueryDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  return self != nullptr ? self->Proc(hwnd, msg, wParam, lParam) : FALSE;
}

void CModifiedQueryDlg::Draw(HWND hwnd) {
  if (display_ != 0) {
    app_.SetDefaultMolFont("Arial", 80, 0);
    app_.DrawSketchPreview(GetDlgItem(hwnd, kModified), display_, true, 34);
  }
  if (original_ != 0) {
    app_.SetDefaultMolFont("Arial", 80, 0);
    app_.DrawSketchPreview(GetDlgItem(hwnd, kOriginal), original_, true, 34);
  }
}

INT_PTR CModifiedQueryDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemTextA(hwnd, kExplanation, explanation_.c_str());
      CheckDlgButton(hwnd, kDoNotDisplay, BST_UNCHECKED);
      return TRUE;
    case WM_PAINT:
      // The default handling validates the window, without which WM_PAINT would keep coming. The
      // sketches are then drawn over the two controls.
      DefWindowProcA(hwnd, msg, 0, 0);
      Draw(hwnd);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kDoNotDisplay:
          // The choice is written at each click, so it holds even when the user then cancels.
          doNotDisplay_ = IsDlgButtonChecked(hwnd, kDoNotDisplay) == BST_CHECKED;
          WriteDisplayModifiedQuery(app_, !doNotDisplay_);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          DeleteDisplayCopy();
          EndDialog(hwnd, LOWORD(wParam));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

namespace {

// The explanation: the reasons' strings, each after a carriage return
// when text stands before it (7010 and 7011 run together).
std::string Explanation(CQuadrelApp& app, const QueryModificationResults& r) {
  std::string text;
  std::vector<unsigned> ids = QueryModificationReasons(r);
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string piece = app.LoadText(ids[i]);
    // With the ids 7010 and 7011 in a row, the second string follows the first directly; 7011
    // after another id starts on a new line like the rest.
    bool runsOn = ids[i] == 7011 && i > 0 && ids[i - 1] == 7010;
    if (!text.empty() && !runsOn) text += "\r";
    text += piece;
  }
  return text;
}

}  // namespace

int32_t ModifyQueryWithConfirmation(CQuadrelApp& app, int32_t query, bool allowHydrogen, bool onlyAtRgroups) {
  if (query == 0) return 0;
  // The result is then the caller's own sketch and not a copy, so a caller that deletes the result
  // must compare it with query first.
  if (HasRgroupAtoms(query) == 0) return query;
  int32_t copy = CopyWholeSketch(query);
  if (copy <= 0) return 0;
  bool local = app.IsDbLocal(app.homeDb);
  QueryModificationResults results;
  ModifyRgroupQuery(copy, local, onlyAtRgroups, allowHydrogen, &results);
  std::string explanation = Explanation(app, results);
  // With no reasons to tell, or the profile entry at 0, the rewritten copy is returned
  // unconfirmed. A missing entry counts as 1.
  if (!explanation.empty() &&
      GetPrivateProfileInt(kSection2, "DisplayModifiedQuery", 1, app.ProfileName()) != 0) {
    CModifiedQueryDlg dialog(app, explanation, query, copy, app.mainWindow);
    if (dialog.DoModal() != IDOK) {
      app.DeleteSketch(copy);
      return -1;
    }
  }
  return copy;
}

bool ModifyQueryQuietly(CQuadrelApp& app, int32_t query, bool allowHydrogen, bool onlyAtRgroups) {
  if (query == 0) return false;
  // True here means only that nothing had to be rewritten: the sketch file is not written in this
  // case.
  if (HasRgroupAtoms(query) == 0) return true;
  ModifyRgroupQuery(query, app.IsDbLocal(app.homeDb), onlyAtRgroups, allowHydrogen, nullptr);
  app.WriteSketchFile("query", query);
  return true;
}

bool SplitQueryText(CQuadrelApp& app, int32_t queryBuffer, int32_t fieldSize, char* field, int32_t structureSize,
                    char* structure) {
  int32_t size = 0;
  const uint8_t* bytes = app.GetPLBufferData(queryBuffer, &size);
  std::string text;
  if (bytes != nullptr && size > 0) {
    text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    // The text ends at the first zero byte, so 10 bytes with a zero at position 3 give 3
    // characters. Without a zero byte all of them count.
    size_t end = text.find('\0');
    if (end != std::string::npos) text.resize(end);
  }
  // Sizes of zero or less become 0 before the cast, as a negative one would turn into a huge
  // size_t.
  return FindSubstructureClause(text, field, fieldSize > 0 ? static_cast<size_t>(fieldSize) : 0, structure,
                                structureSize > 0 ? static_cast<size_t>(structureSize) : 0) == 1;
}

}  // namespace quadrel
