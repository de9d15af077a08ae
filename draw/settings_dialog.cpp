// The Settings dialog's flow: the working copy, page changes, OK with the
// question whether the sketch should follow, Save, Save As and Read.
#include "draw/settings_dialog.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/files/directories.h"
#include "core/fontdialog/font_dialog.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "draw/file_commands.h"
#include "draw/sequence_settings.h"
#include "sketch/residues/sequence_pages.h"
#include "draw/settings_file.h"
#include "draw/settings_pages.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/sketch.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/display_units.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kSettingsDirCode = 97;
constexpr int32_t kCfgFilter = 47;
constexpr int32_t kSaveAsTitle = 12;
constexpr int32_t kNoMemory = 1072;
constexpr int32_t kApplyQuestion = 1171;

SettingsWorkingCopy g_work{};
// Set when the dialog closes by OK or Cancel, so the next opening can start on the same page.
int32_t g_lastPage = 0;
int g_readSinceOpen = 0;
// A file was read, whether or not it changes what is drawn: OK makes it
// what new drawing takes.
int g_fileRead = 0;
// Set only by Save As and kept after the dialog closes. While it is empty, Save writes to the
// default name from string 1086.
char g_saveAsPath[260] = {};

int32_t CurrentPage(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

// Copies section by section and must match the list in LoadSettingsWorkingCopy. The orientation is
// left out: it belongs to the working copy alone and is worked out again on each load.
void StoreSections(const SettingsWorkingCopy& w, DrawSettings* r) {
  r->chem = w.chem;
  r->line = w.line;
  r->font = w.font;
  r->general = w.general;
  r->rulers = w.rulers;
  r->checks = w.checks;
  r->query3d = w.query3d;
  r->sequence = w.sequence;
  r->bracket = w.bracket;
}

// Stores and checks the page being left; 1 when it may be left.
int LeavePage(QELWindowRecord* d, int32_t page) {
  FreeSettingsPreviews(page);
  // A nonzero answer means the page holds a value that is refused. Nothing has been stored then,
  // so the working copy keeps its earlier values.
  if (ValidateSettingsPage(d, page)) return 0;
  StoreSettingsPage(d, page);
  SetLimitsMessageShown(0);
  return 1;
}

void SelectPage(QELWindowRecord* d, int32_t page) {
  // A limits message just shown: the page keeps what the user typed.
  if (LimitsMessageShown() && page != kSettingsPageFont) return;
  InitSettingsPage(d, page);
  if (page == kSettingsPageLineFill) UpdatePreviewSketch(&g_work.line, 1119, d);
}

std::string DirectoryOf(const char* path) {
  std::string p = path;
  // Keeps the last separator: "cfg/a.cfg" gives "cfg/", and a bare "a.cfg" gives an empty string.
  size_t cut = p.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

// The file dialogs give back the bare name and keep the folder the user
// went to as the document directory.
std::string ChosenPath(const char* bare) {
  char dir[262] = {};
  QELGetDirStr(dir, kQELDirDocument);
  std::string path = dir;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + bare;
}

void RememberDirectory(const char* path) {
  std::string dir = DirectoryOf(path);
  // A path without a folder leaves the remembered directory alone, and so does one too long for
  // the buffer. At most 259 characters are copied, and the zeroed buffer supplies the end mark.
  if (dir.empty() || dir.size() >= 260) return;
  char buffer[262] = {};
  std::memcpy(buffer, dir.data(), dir.size());
  QELSetDirStr(buffer, kSettingsDirCode);
}

// Stores the current page, settles whether the sketch should follow, then applies and closes. A
// refused page or a Cancel to the question leaves the dialog open with the program's record not
// yet touched by OK.
void Ok(QELWindowRecord* d) {
  int32_t page = CurrentPage(d);
  if (!LeavePage(d, page)) return;
  int32_t answer = IDNO;
  // After a read that affects the sketch the question is always put. Otherwise it depends on the
  // content: without annotated content a font change means yes unasked; with it, content kind 2
  // and an unchanged font keep the answer at no, unasked.
  if (g_readSinceOpen) {
    answer = QELYesNoCancel(nullptr, kApplyQuestion, nullptr, nullptr);
  } else if (SettingsAffectSketch()) {
    int font = FontChanged();
    if (!HasAnnotatedSketchContent()) {
      // A new font goes onto the text without asking.
      answer = font ? IDYES : QELYesNoCancel(nullptr, kApplyQuestion, nullptr, nullptr);
    } else if (font || GetSketchContentKinds() != 2) {
      answer = QELYesNoCancel(nullptr, kApplyQuestion, nullptr, nullptr);
    }
  }
  if (answer == IDCANCEL) return;
  int yes = answer == IDYES ? 1 : 0;
  SketchWindowData* w = LockSketchWindowData();
  if (w != nullptr) BeginSketchDrawing();
  if (g_readSinceOpen) {
    // The settings read are stored first, because ApplySettingsToSketch is given only the answer
    // and no values.
    StoreSettingsWorkingCopy(GetDrawProgramSettings());
    ApplySettingsToSketch(yes);
  } else {
    // Here the order is the reverse: the pages are applied while the record still holds the old
    // sections, and the working copy is stored over them afterwards.
    ApplySettingsPages(yes);
    StoreSettingsWorkingCopy(GetDrawProgramSettings());
    MergeSettingsAttributes(GetDrawProgramSettings());
    if (g_fileRead) ApplySettingsToSketch(0);
  }
  if (w != nullptr) {
    EndSketchDrawing();
    UnlockSketchWindowData();
  }
  g_lastPage = page;
  EndDrawSettingsDialog(d, IDOK);
  g_readSinceOpen = 0;
  g_fileRead = 0;
}

void Save(QELWindowRecord* d, bool as) {
  int32_t page = CurrentPage(d);
  // The same check and store as in LeavePage, but the previews are kept because the page stays on
  // the screen.
  if (ValidateSettingsPage(d, page)) return;
  StoreSettingsPage(d, page);
  SetLimitsMessageShown(0);
  if (as) {
    char name[260] = {};
    std::snprintf(name, sizeof name, "%s", g_saveAsPath);
    // Cancelling the file dialog ends here, before the path, title or any file changes. The page's
    // values are already in the working copy by then.
    if (!QELSaveFile(d, 0, kCfgFilter, kSettingsDirCode, name, kSaveAsTitle, -1, nullptr)) return;
    std::string path = ChosenPath(name);
    RememberDirectory(path.c_str());
    std::snprintf(g_saveAsPath, sizeof g_saveAsPath, "%s", path.c_str());
    SetDrawSettingsFileName(g_saveAsPath);
    SetDrawSettingsDialogTitle(d);
  }
  // The file gets the working values; the program keeps its own.
  DrawSettings* kept = new (std::nothrow) DrawSettings{};
  if (kept == nullptr) {
    QELErrorWindow(nullptr, kNoMemory, nullptr, nullptr);
    return;
  }
  DrawSettings* record = GetDrawProgramSettings();
  *kept = *record;
  // The writer is given a path but no settings, so the working values are lent to the program's
  // record for the length of the write.
  StoreSettingsWorkingCopy(record);
  char def[32] = {};
  QELLoadString(1086, def, sizeof def);
  const char* target = g_saveAsPath[0] != '\0' ? g_saveAsPath : def;
  bool readOnly = false;
  // The directory code goes with the target: a path chosen by Save As uses the settings directory
  // code, the default name uses 92.
  int written = WriteDrawSettingsFile(target, g_saveAsPath[0] != '\0' ? kSettingsDirCode : 92, &readOnly);
  // The handles were not touched meanwhile, so a plain copy restores all.
  *record = *kept;
  delete kept;
  // A file that kept its old settings is not passed over in silence.
  if (!written) QELErrorWindow(d, readOnly ? kMsgReadOnlyFile : kMsgCannotWrite, target, nullptr);
}

void Read(QELWindowRecord* d) {
  char name[260] = {};
  if (!QELGetFile(d, kCfgFilter, kSettingsDirCode, name, 0, -1, nullptr)) return;
  std::string path = ChosenPath(name);
  RememberDirectory(path.c_str());
  ReadDrawSettingsFile(path.c_str(), kSettingsDirCode);
  SetDrawSettingsFileName(path.c_str());
  // The working copy still holds what the sketch was drawn with.
  if (SettingsAffectSketch() && GetSketchContentKinds() != 0) g_readSinceOpen = 1;
  g_fileRead = 1;
  // Must come after the test above: loading replaces the old values which that test still needs.
  LoadSettingsWorkingCopy();
  SetLimitsMessageShown(0);
  InitSettingsPage(d, CurrentPage(d));
}

}  // namespace

SettingsWorkingCopy* GetSettingsWorkingCopy() { return &g_work; }
int32_t GetLastSettingsPageForTest() { return g_lastPage; }
// A page number out of range falls back to the first page, 0.
void SetLastSettingsPageForTest(int32_t page) { g_lastPage = page >= 0 && page < kSettingsPageCount ? page : 0; }

// Fills the working copy from the program's record, then lets the current window's grid and rulers
// override it. The result is written back at the end, so the record takes these window values even
// if the dialog is later cancelled.
void LoadSettingsWorkingCopy() {
  DrawSettings* r = GetDrawProgramSettings();
  SettingsWorkingCopy& w = g_work;
  w.chem = r->chem;
  w.line = r->line;
  w.font = r->font;
  w.general = r->general;
  w.rulers = r->rulers;
  w.checks = r->checks;
  w.query3d = r->query3d;
  w.sequence = r->sequence;
  w.bracket = r->bracket;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    w.rulers.grid = d->grid;
    UnlockSketchWindowData();
    w.rulers.ruler.shown = GetRulerShown();
    w.rulers.ruler.snap = GetSnapToRuler();
    w.rulers.ruler.units = GetSketchRulerUnits() == 1 ? 1 : 2;
    w.rulers.ruler.divisions = GetRulerDivisions();
  }
  // A visible grid takes precedence: snapping to the ruler is turned off in the working copy.
  if (w.rulers.grid.gridShown) w.rulers.ruler.snap = 0;
  const GridSettings& g = w.rulers.grid;
  if (g.gridPicked) {
    w.orientation = kOrientOther;
  } else {
    w.orientation = g.gridVectorX != 0 ? kOrientHorizontal : kOrientVertical;
  }
  double std = w.chem.stdBondLength.value;
  // The range test keeps the conversion to an integer defined: NaN, infinities and sizes of 30000
  // or more give 0. The fraction is dropped before scaling, so 14.4 becomes 14 * kFixedOne.
  w.rulers.grid.gridLength = std::isfinite(std) && std::fabs(std) < 30000 ? static_cast<int32_t>(std) * kFixedOne : 0;
  w.rulers.grid.gridUnits = w.chem.stdBondLength.unit;
  StoreSettingsWorkingCopy(r);
}

void StoreSettingsWorkingCopy(DrawSettings* record) {
  if (record != nullptr) StoreSections(g_work, record);
}

void SetDrawSettingsDialogTitle(QELWindowRecord* d) {
  if (d == nullptr) return;
  const char* name = GetDrawSettingsFileName();
  // The name falls back in steps: the settings file in use, then the last Save As path, then the
  // fixed name.
  if (name == nullptr || name[0] == '\0') name = g_saveAsPath[0] != '\0' ? g_saveAsPath : "Vokadraw.cfg";
  std::string title = std::string("Settings - ") + name;
  SetWindowTextA(d->window, title.c_str());
}

int ApplySettingsPages(int answer) {
  // The results are joined with |=, which does not short-circuit, so each page is applied even
  // when an earlier one reported a change.
  int changed = ApplyChemicalDrawingPage(answer);
  changed |= ApplyFontPage();
  changed |= ApplyLineFillPage(answer);
  changed |= ApplyThreeDPage();
  changed |= ApplyGeneralPage();
  changed |= ApplyRulerGridPage();
  changed |= ApplySequenceLayout(answer);
  // Ok already holds the window data when it calls this, so the lock is taken a second time and
  // needs its own release.
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return changed;
  Sketch* s = d->sketch;
  // Items are marked as changed only when something changed and the user said yes. The redraw
  // below needs just one of the two.
  if (changed && answer == 1 && s != nullptr) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].rec != nullptr) s->items[i].flags |= kItemChanged;
    }
  }
  if (changed || answer == 1) {
    InvalidateSketchArea();
    if (GetRulerShown()) InvalidateRulers();
    if (s != nullptr) RefreshSketch(s);
    if (QELWindowRecord* window = GetSketchWindow(); window != nullptr) UpdateWindow(window->window);
  }
  UnlockSketchWindowData();
  return changed;
}

// Both OK and Cancel end here, so the sequence edit and the limits table are cleaned up either
// way.
void EndDrawSettingsDialog(QELWindowRecord* d, int32_t command) {
  // With OK the sequence code takes the new format.
  ReloadSequenceOptionsAfterSettings(command);
  EndSequenceFormatEdit();
  FreeSettingsLimitsTable();
  SetDrawSettingsFontMask(39);
  QELEndDialog(d, command);
}

void GetLineFillWorkingCopy(DrawLineSection* out) {
  if (out != nullptr) *out = g_work.line;
}
void GetBracketWorkingCopy(DrawBracketSection* out) {
  if (out != nullptr) *out = g_work.bracket;
}
// A null height keeps the present one; width and autoStar are taken in any case.
void SetBracketWorkingCopy(const UnitLength* height, double width, int32_t autoStar) {
  if (height != nullptr) g_work.bracket.height = *height;
  g_work.bracket.width = width;
  g_work.bracket.autoStar = autoStar;
}

int32_t DrawSettingsDialogProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case QELM_INITDIALOG: {
      g_readSinceOpen = 0;
      g_fileRead = 0;
      LoadSettingsWorkingCopy();
      BuildSettingsLimitsTable();
      int32_t templates[kSettingsPageCount];
      for (int32_t i = 0; i < kSettingsPageCount; ++i) templates[i] = SettingsPageTemplate(i);
      QELInitTabs(d, 1, templates, 0);
      HINSTANCE module = static_cast<HINSTANCE>(GetWindowLongPtrA(d->window, GWLP_HINSTANCE));
      for (int32_t i = 0; i < kSettingsPageCount; ++i) {
        // A page whose template is not there cannot be shown.
        if (FindResourceA(module, MAKEINTRESOURCE(templates[i]), RT_DIALOG) == 0) QELEnableTab(d, i, 0);
      }
      // A page whose template cannot be found stays on the first one.
      if (g_lastPage != 0 && QELShowTabPage(d, g_lastPage)) {
        // Sent only when the remembered page could be shown, so that the tab control and the
        // visible page agree.
        SendMessageA(GetDlgItem(d->window, kQELTabControl), 1036, static_cast<WPARAM>(g_lastPage), 0);
      }
      SelectPage(d, CurrentPage(d));
      return 1;
    }
    case QELM_TABSELECT:
      SelectPage(d, CurrentPage(d));
      return 0;
    case QELM_TABCHANGE:
      // The answer is turned round: 1 holds the user on the page when LeavePage refuses, 0 lets
      // the change go on.
      return LeavePage(d, CurrentPage(d)) ? 0 : 1;
    case WM_PAINT:
      if (CurrentPage(d) == kSettingsPageLineFill && GetPreviewSketch() != nullptr) {
        UpdatePreviewSketch(&g_work.line, 1119, d);
      }
      if (CurrentPage(d) == kSettingsPageSequence) SequencePageEvent(e);
      return 0;
    case WM_DESTROY:
      QELCleanUpTabs(d);
      FreePreviewSketch();
      return 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      int32_t page = CurrentPage(d);
      switch (id) {
        case IDOK:
          Ok(d);
          return 1;
        case IDCANCEL:
          // Cancel neither checks nor stores the page; the flags of a read are cleared, but the
          // settings read stay in the program's record.
          FreeSettingsPreviews(page);
          g_lastPage = page;
          g_readSinceOpen = 0;
          g_fileRead = 0;
          EndDrawSettingsDialog(d, IDCANCEL);
          return 1;
        case kSettingsSave:
        case kSettingsSaveAs:
          Save(d, id == kSettingsSaveAs);
          return 1;
        case kSettingsRead:
          Read(d);
          return 1;
        default:
          break;
      }
      // Reached only by commands not handled above, so the font page cannot take over OK, Cancel,
      // Save or Read.
      if (page == kSettingsPageFont) return QELFontDlgProc(e);
      return SettingsPageCommand(d, page, e->wparam, e->lparam);
    }
    default:
      // The font page has its own procedure, which also gets the messages this one does not
      // handle.
      if (CurrentPage(d) == kSettingsPageFont) return QELFontDlgProc(e);
      return 0;
  }
}

int32_t DrawSettingsDialog(QELWindowRecord* parent) {
  SetLimitsMessageShown(0);
  int32_t result = QELDialogBox(parent, kSettingsDialog, DrawSettingsDialogProc);
  // The molecules are drawn with fonts made from the new settings.
  ClearDefaultMoleculeFonts();
  return result;
}
