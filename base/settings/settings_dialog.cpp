// The Settings dialog: four pages over a working copy of the program
// settings. OK, Save, Save As and Read replace the program settings; what
// they changed is handed to the program once the dialog has ended, so a
// Save followed by Cancel still takes effect.
#include "base/settings/settings_dialogs.h"

#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/apply_settings.h"
#include "base/settings/cfs_settings.h"
#include "base/settings/dialog_values.h"
#include "base/settings/popup_lists.h"
#include "base/settings/settings_files.h"
#include "base/settings/settings_store.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/files/resource_strings.h"
#include "core/framework/display_switches.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control_calls.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t kPageGeneral = 0;
constexpr int32_t kPageSearch = 1;
constexpr int32_t kPageAtomMaps = 2;
constexpr int32_t kPageRuler = 3;
constexpr int32_t kPageCount = 4;
// Indexed by the page constants above, so both must keep the same order.
constexpr int32_t kPageTemplates[kPageCount] = {4570, 4572, 4573, 4609};

constexpr int32_t kSaveButton = 1000;
constexpr int32_t kSaveAsButton = 1001;
constexpr int32_t kReadButton = 1002;
constexpr int32_t kCfgExtension = 47;
constexpr int32_t kDocumentDir = 91;
constexpr int32_t kSaveTitle = 5601;
constexpr int32_t kOriginalFile = 5674;
constexpr int32_t kBadDisplacement = 5606;
constexpr int32_t kBadDeviation = 5607;

constexpr int32_t kSproutPopup = 13312;
constexpr int32_t kDivisionsPopup = 9472;
// These popup ids are multiples of 256, which leaves the low byte for the chosen entry. The index
// in each array is the number of the atom map.
constexpr int32_t kMapPopups[3] = {18176, 18432, 18688};
constexpr int32_t kCentrePopups[3] = {18944, 19200, 19456};
constexpr int32_t kInversionPopups[3] = {19712, 19968, 20224};

// Ties a check box to the id of the setting it switches. ShowChecks and ToggleCheck walk these
// rows, so a new check box needs a row here and no code of its own.
struct CheckRow {
  int32_t control;
  int32_t setting;
};
constexpr CheckRow kGeneralChecks[] = {{120, 101}, {121, 102}, {123, 104}, {124, 105},
                                       {125, 106}, {126, 107}, {127, 108}, {129, 109}};
constexpr CheckRow kSearchChecks[] = {{220, 301}, {221, 302}, {229, 310}, {222, 303},
                                      {223, 304}, {225, 306}, {226, 307}};
constexpr CheckRow kRulerChecks[] = {{402, 402}, {401, 401}};

// The working copy and flag are set afresh for each run of the dialog; lastPage outlives it, so
// the next run opens on the same page.
struct DialogState {
  ProgramSettings work{};
  int changed = 0;
  int32_t lastPage = 0;
};

DialogState g_state;
// Null outside a run, which makes SaveSettings, SaveSettingsAs and ReadSettingsFrom return 0
// without doing anything.
ProgramSettings* g_work = nullptr;  // the working copy while the dialog runs

// Gives the place of a setting inside the working copy, so a write through it doesn't reach the
// program settings yet. Callers dereference it unchecked: pass only ids of existing int32_t
// settings.
int32_t* Slot(int32_t id) { return static_cast<int32_t*>(GetProgramSettingPtr(g_work, id)); }

void SetTitle(QELWindowRecord* d) {
  std::string title = std::string("Settings - ") + GetCurrentSettingsFileName();
  SetWindowTextA(d->window, title.c_str());
}

template <size_t N>
void ShowChecks(QELWindowRecord* d, const CheckRow (&rows)[N]) {
  for (const CheckRow& r : rows) CheckDlgButton(d->window, r.control, *Slot(r.setting) ? BST_CHECKED : BST_UNCHECKED);
}

// False means the control isn't in the rows, which lets the caller report the command as not
// handled.
template <size_t N>
bool ToggleCheck(QELWindowRecord* d, const CheckRow (&rows)[N], int32_t control) {
  for (const CheckRow& r : rows) {
    if (r.control != control) continue;
    int32_t* v = Slot(r.setting);
    *v = *v ? 0 : 1;
    CheckDlgButton(d->window, control, *v ? BST_CHECKED : BST_UNCHECKED);
    return true;
  }
  return false;
}

// Loads the controls of one page from the working copy. It runs when a page is selected and after
// a file is read, so the other pages can wait until they are shown.
void FillPage(QELWindowRecord* d, int32_t page) {
  switch (page) {
    case kPageGeneral:
      ShowChecks(d, kGeneralChecks);
      break;
    case kPageSearch:
      ShowChecks(d, kSearchChecks);
      // Settings count from 0 and popup entries from 1: a stored 0 shows entry 1, "Off".
      QELPopupSetCurrent(d, kSproutPopup, g_work->sproutHydrogens + 1);
      QELSetDlgItemDouble(d, 227, g_work->atomDisplaceVal, 3);
      QELSetDlgItemDouble(d, 228, g_work->rmsDeviationVal, 3);
      // Each number field is enabled only while its check box is on; ValidatePage skips it
      // otherwise.
      QELToggleControl(d, 227, g_work->maxAtomDisplace != 0);
      QELToggleControl(d, 228, g_work->maxRMSDeviation != 0);
      break;
    case kPageAtomMaps:
      for (int32_t m = 0; m < 3; ++m) {
        // Each map owns three consecutive setting ids: map 0 has 201 to 203, map 1 has 204 to 206,
        // map 2 has 207 to 209.
        QELPopupSetCurrent(d, kMapPopups[m], *Slot(201 + 3 * m) + 1);
        QELPopupSetCurrent(d, kCentrePopups[m], *Slot(202 + 3 * m) + 1);
        QELPopupSetCurrent(d, kInversionPopups[m], *Slot(203 + 3 * m) + 1);
      }
      break;
    case kPageRuler:
      ShowChecks(d, kRulerChecks);
      CheckRadioButton(d->window, 403, 404, g_work->rulerUnits == 1 ? 404 : 403);
      QELPopupSetCurrent(d, kDivisionsPopup, PopupEntryOfValue(DivisionsValues(), g_work->rulerDivisions));
      break;
    default:
      break;
  }
}

// 1 when the page may be left; the fields checked before an error are
// already stored.
int ValidatePage(QELWindowRecord* d, int32_t page) {
  // Only the search page has typed numbers to check; controls on the other pages write to the
  // working copy as they are used.
  if (page != kPageSearch) return 1;
  double v = 0;
  if (g_work->maxAtomDisplace) {
    // Written as !(v >= 0) so that NaN is refused as well, which v < 0 would let through. Zero is
    // accepted.
    if (QELGetDlgItemDouble(d, 227, &v) != 1 || !(v >= 0)) {
      QELErrorWindow(d, kBadDisplacement, nullptr, nullptr);
      return 0;
    }
    g_work->atomDisplaceVal = v;
  }
  if (g_work->maxRMSDeviation) {
    if (QELGetDlgItemDouble(d, 228, &v) != 1 || !(v >= 0)) {
      QELErrorWindow(d, kBadDeviation, nullptr, nullptr);
      return 0;
    }
    g_work->rmsDeviationVal = v;
  }
  return 1;
}

// Returns 1 when the command was handled. Popup choices are settled first and without regard to
// the page, because their ids differ from page to page.
int PageCommand(QELWindowRecord* d, int32_t page, int32_t id, LPARAM lparam) {
  if (lparam == kPopupChoiceEvent) {
    // Example: id 18434 is popup 18432 with entry 2, so map 1 stores 1 in setting 204.
    int32_t popup = id & 0xFF00;
    int32_t entry = id & 0xFF;
    QELPopupSetCurrent(d, popup, entry);
    if (popup == kSproutPopup) {
      g_work->sproutHydrogens = entry - 1;
    } else if (popup == kDivisionsPopup) {
      g_work->rulerDivisions = PopupValueOfEntry(DivisionsValues(), entry);
    } else {
      for (int32_t m = 0; m < 3; ++m) {
        if (popup == kMapPopups[m]) *Slot(201 + 3 * m) = entry - 1;
        if (popup == kCentrePopups[m]) *Slot(202 + 3 * m) = entry - 1;
        if (popup == kInversionPopups[m]) *Slot(203 + 3 * m) = entry - 1;
      }
    }
    return 1;
  }
  switch (page) {
    case kPageGeneral:
      return ToggleCheck(d, kGeneralChecks, id) ? 1 : 0;
    case kPageSearch:
      if (!ToggleCheck(d, kSearchChecks, id)) return 0;
      // ToggleCheck has already flipped the setting, so the field follows the new state.
      if (id == 225) QELToggleControl(d, 227, g_work->maxAtomDisplace != 0);
      if (id == 226) QELToggleControl(d, 228, g_work->maxRMSDeviation != 0);
      return 1;
    case kPageRuler:
      if (id == 403 || id == 404) {
        g_work->rulerUnits = id == 404 ? 1 : 2;
        CheckRadioButton(d->window, 403, 404, id);
        return 1;
      }
      return ToggleCheck(d, kRulerChecks, id) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t CurrentPage(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

void SelectPage(QELWindowRecord* d) {
  int32_t page = CurrentPage(d);
  FillPage(d, page);
  g_state.lastPage = page;
  SetTitle(d);
}

int32_t SettingsDialogProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case QELM_INITDIALOG:
      QELInitTabs(d, 1, kPageTemplates, 0);
      // SelectPage fills whichever page is current, so the remembered page and its tab have to be
      // in place before it is called.
      if (g_state.lastPage != 0 && QELShowTabPage(d, g_state.lastPage)) {
        SendMessageA(GetDlgItem(d->window, kQELTabControl), kQELTabSetCurrent, static_cast<WPARAM>(g_state.lastPage), 0);
      }
      SelectPage(d);
      return 1;
    case QELM_TABSELECT:
      SelectPage(d);
      return 0;
    case QELM_TABCHANGE:
      // The answer is the reverse of the check: 1 when the page has a bad number and must stay, 0
      // when it may be left.
      return ValidatePage(d, CurrentPage(d)) ? 0 : 1;
    case WM_DESTROY:
      QELCleanUpTabs(d);
      return 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      int32_t page = CurrentPage(d);
      // A popup choice carries an entry number in its id, so it is kept away from the button ids
      // below.
      if (e->lparam != kPopupChoiceEvent) {
        switch (id) {
          case IDOK:
            if (!ValidatePage(d, page)) return 1;
            QELEndDialog(d, 1);
            return 1;
          case IDCANCEL:
            QELEndDialog(d, 0);
            return 1;
          case kSaveButton:
            // Typed numbers reach the working copy only through ValidatePage, so it must come
            // before saving. The dialog stays open afterwards.
            if (ValidatePage(d, page)) SaveSettings(d);
            return 1;
          case kSaveAsButton:
            if (ValidatePage(d, page)) SaveSettingsAs(d, nullptr);
            return 1;
          case kReadButton:
            // No validation here: a successful read replaces the whole working copy, typed numbers
            // included.
            ReadSettingsFrom(d, page, nullptr);
            return 1;
          default:
            break;
        }
      }
      return PageCommand(d, page, id, e->lparam);
    }
    default:
      return 0;
  }
}

void SetSettingsPopups(PopupLists* lists) {
  lists->Set(kSproutPopup, "Off;Query Atoms Only;All;");
  lists->Set(kDivisionsPopup, "1;2;4;5;8;10;16;32;");
  for (int32_t m = 0; m < 3; ++m) {
    lists->Set(kMapPopups[m], "Off;On;");
    lists->Set(kCentrePopups[m], "Off;Color;Thickened;Hash;");
    lists->Set(kInversionPopups[m], "Off;On;");
  }
}

// Hands the replaced program settings to the program and the current form
// window.
void ApplyAfterDialog(int32_t oldPreview) {
  ProgramSettings* settings = GetSessionSettings();
  if (settings == nullptr) return;
  // Compared with the value from before the dialog, so an unchanged preview costs no redraw.
  if (settings->wysiwyg != oldPreview) {
    QELTextPreview(settings->wysiwyg);
    InvalidateAllForms();
  }
  // Set by OK, Save, Save As and Read; a plain Cancel stops here.
  if (!g_state.changed) return;
  ApplyProgramSettings(settings);
  QELWindowRecord* window = GetCurFormWindow();
  if (window == nullptr) return;
  // The calls below work with the form window pushed here, which stays in place until the last of
  // them is done.
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) return;
  ApplyAtomMapSettings(record);
  WindowSettingsCallback();
  InvalidateAllForms();
  // ApplyRulerSettings takes no argument, so this window's rulers are made current around it. They
  // are popped before the form window, in reverse order of pushing.
  PushRulerState(&record->rulers);
  ApplyRulerSettings();
  PopRulerState();
  PopFormWindow(record);
}

// Copies the whole record and marks it as changed even if no value differs, so the settings are
// applied again after the dialog.
void ReplaceProgramSettings() {
  if (ProgramSettings* settings = GetSessionSettings()) *settings = *g_work;
  g_state.changed = 1;
}

}  // namespace

int32_t GetLastSettingsDialogPage() { return g_state.lastPage; }
void SetLastSettingsDialogPageForTest(int32_t page) {
  // A page outside 0 to 3 falls back to the first.
  g_state.lastPage = page >= 0 && page < kPageCount ? page : 0;
}

int SaveSettings(QELWindowRecord* dialog) {
  if (g_work == nullptr) return 0;
  char original[64] = {};
  QELLoadString(kOriginalFile, original, sizeof original);
  // Save doesn't write to a file with the original name; it goes through Save As, which asks for
  // another.
  if (std::strcmp(GetCurrentSettingsFileName(), original) == 0) return SaveSettingsAs(dialog, nullptr);
  ReplaceProgramSettings();
  return WriteSettingsFile(GetSessionSettings(), GetCurrentSettingsFileName(), GetCurrentSettingsFileDir());
}

int SaveSettingsAs(QELWindowRecord* dialog, const char* name) {
  if (g_work == nullptr) return 0;
  char chosen[260] = {};
  if (name == nullptr) {
    if (!QELSaveFile(dialog, 0, kCfgExtension, kDocumentDir, chosen, kSaveTitle, -1, nullptr)) return 0;
  } else {
    std::snprintf(chosen, sizeof chosen, "%s", name);
  }
  // SetTitle reads the current file name, so the name is set before the title is rebuilt.
  SetCurrentSettingsFile(chosen, kDocumentDir);
  ReplaceProgramSettings();
  int written = WriteSettingsFile(GetSessionSettings(), chosen, kDocumentDir);
  if (dialog != nullptr) SetTitle(dialog);
  return written;
}

int ReadSettingsFrom(QELWindowRecord* dialog, int32_t page, const char* name) {
  if (g_work == nullptr) return 0;
  char chosen[260] = {};
  if (name == nullptr) {
    if (!QELGetFile(dialog, kCfgExtension, kDocumentDir, chosen, 0, -1, nullptr)) return 0;
  } else {
    std::snprintf(chosen, sizeof chosen, "%s", name);
  }
  // Read into a separate record, so a failed read leaves the working copy as it was.
  auto fresh = std::make_unique<ProgramSettings>();
  if (!ReadSettingsFile(fresh.get(), chosen, kDocumentDir)) return 0;
  *g_work = *fresh;
  // Takes effect at once, so a later Cancel doesn't bring the former settings back.
  ReplaceProgramSettings();
  SetCurrentSettingsFile(chosen, kDocumentDir);
  if (dialog != nullptr) {
    // The controls still show the old values, so the visible page is loaded again.
    FillPage(dialog, page);
    SetTitle(dialog);
  }
  return 1;
}

// Returns 1 only when the dialog ended with OK. Settings changed by Save or Read before a Cancel
// are still applied, though the result is then 0.
int32_t DoSettingsDialog(QELWindowRecord* window) {
  ProgramSettings* settings = GetSessionSettings();
  if (settings == nullptr) return 0;
  CloseZoomWindow();
  g_state.work = *settings;
  g_state.changed = 0;
  g_work = &g_state.work;
  // The server is told of changed search settings only by a form window of
  // a remote database, with its database current.
  CFSSettings cfs{};
  FormWindowRecord* record = PushFormWindow(window);
  bool remote = record != nullptr && DSRemote();
  // Taken before the dialog, as the state that CFSSettingsChanged compares against afterwards.
  if (remote) GetCFSSettings(&cfs);
  PopFormWindow(record);
  // Kept apart because Save or Read may overwrite the program settings while the dialog is open.
  int32_t oldPreview = settings->wysiwyg;
  int32_t result = 0;
  {
    // The block gives the shared popup lists back as soon as the dialog ends.
    PopupLists lists;
    SetSettingsPopups(&lists);
    result = QELDialogBox(window, kSettingsDialogTemplate, SettingsDialogProc);
  }
  // Must come before g_work is cleared, since the copy is made through that pointer.
  if (result == 1) ReplaceProgramSettings();
  g_work = nullptr;
  if (remote && g_state.changed && CFSSettingsChanged(cfs)) {
    // The form window was popped before the dialog ran, so it is pushed again for the time of the
    // call.
    record = PushFormWindow(window);
    if (record) SendCFSSettings(1);
    PopFormWindow(record);
  }
  // Runs last and after a Cancel too; it decides for itself from the preview and the changed flag
  // what is left to do.
  ApplyAfterDialog(oldPreview);
  return result == 1 ? 1 : 0;
}
