// The toolbar of a form window: per mode one button list holding the tool
// palette down the left side and the four mode buttons along the top, the
// separators between them and the form, the tooltips, and the accessors
// through which PL programs relabel, disable and replace the buttons.
#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/browse/status_line.h"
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
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/triggers/named_triggers.h"
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/printing/printing.h"
#include "core/framework/window_ops.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace {

// Gives a form window its toolbar in the form of one button list per mode, stored in the window's
// record. BuildToolPalettes comes first: it measures the tool buttons and sets the palette
// rectangle, from which BuildModeButtons takes the place and height of the mode buttons. That in
// turn sets the mode button rectangle, which the status line and the separators are placed by. A
// rebuild removes the old mode buttons, builds in this order and installs the list of the current
// mode again. The functions for programs reach the record through WithTarget, which makes the
// target form window current for the call.
constexpr int32_t kModeButtonFirst = 100;
constexpr int32_t kToolButtonFirst = 150;
constexpr int32_t kModeGroup = 101;
constexpr int32_t kModeLabelFirst = 5017;
constexpr int32_t kTooltipBase = 5790;
// The negative of kTooltipBase: a bitmap id with this value would give string number 5790 - 5790 =
// 0, so ToolbarTooltipText answers that there is no text.
constexpr int32_t kNoTooltip = -5790;
constexpr uint32_t kBelowPrevious = 0x60000;
constexpr uint32_t kRightOfPrevious = 0x90000;
constexpr int32_t kTransferCode = 11;
constexpr int32_t kStatusLineGap = 6;  // pixels between the mode buttons and the status line
constexpr int32_t kBrowsePointerCode = 6;
constexpr int32_t kSelectCode = 1;

// Height in pixels of the button measured last in BuildToolPalettes, shared by all form windows.
// It stays 0 until a palette has been built, so BuildModeButtons must not run before that.
int32_t g_toolButtonHeight = 0;

// Runs f on the target form window between a push and a pop. The pop is made even when the push
// gave no record, so the two calls stay paired; f is skipped then, and a caller that returns a
// value keeps the default it set beforehand.
template <typename F>
void WithTarget(F f) {
  QELWindowRecord* window = GetTargetFormWindow();
  FormWindowRecord* record = PushFormWindow(window);
  if (record != nullptr) f(window, record);
  PopFormWindow(record);
}

// Each list holds a button for every mode, hence the two loops. BuildModeButtons adds without
// deleting, so this has to run before the buttons are built a second time.
void RemoveModeButtons(FormWindowRecord* record) {
  for (int32_t mode = 0; mode < kFormModes; ++mode)
    for (int32_t i = 0; i < kFormModes; ++i) QELDeleteButtonFromList(record->buttonLists[mode], kModeButtonFirst + i);
}

// The build functions store whatever list the add calls return, so the window is given the list
// again after a rebuild and does not rely on the one it had.
void InstallModeList(QELWindowRecord* window, FormWindowRecord* record) {
  if (window != nullptr) QELSetWindowsButtonList(window, record->buttonLists[record->mode]);
}

}  // namespace

// Fills the tool column of each mode's list. The last tool of the table, the transfer button, goes
// to the top and is added first, because its measured height decides where the column below it
// starts. Each button is deleted by id before it is added, so the function can be run again on
// lists already filled.
void BuildToolPalettes(FormWindowRecord* record) {
  for (int32_t mode = 0; mode < kFormModes; ++mode) {
    ModeToolbar& bar = record->toolbars[mode];
    uint32_t& list = record->buttonLists[mode];
    int32_t count = std::min(bar.toolCount, kModeTools);
    if (count <= 0) continue;
    int32_t last = count - 1;
    // Tool ids run from 150 by table index, so this is the id of the last tool: with 9 tools, last
    // is 8 and the id 149 + 9 = 158.
    int32_t transferId = 149 + count;
    QELDeleteButtonFromList(list, transferId);
    list = QELAddResBitmapButton(list, POINT{2, record->toolbarHeight + 2}, 0, transferId, 0,
                                 bar.buttonKinds[last] == kToolKindRadio ? kToolButtonFirst : 0,
                                 bar.buttonKinds[last], bar.bitmapIds[last], 0, 0);
    int32_t index = QELFindButtonNumberFromId(list, transferId);
    if (index >= 0) {
      RECT r{};
      QELGetButtonRect(list, index, &r);
      // The button rectangle includes its bottom row, hence the 1: top 2 and bottom 25 make 24
      // pixels.
      g_toolButtonHeight = r.bottom - r.top + 1;
    }
    // A browse pointer in the first place of the table gets no button here; the column then starts
    // with id 151.
    int32_t first = bar.toolCodes[0] == kBrowsePointerCode ? 1 : 0;
    int32_t previous = -1;
    for (int32_t i = first; i < last; ++i) {
      int32_t id = kToolButtonFirst + i;
      QELDeleteButtonFromList(list, id);
      int32_t kind = bar.buttonKinds[i];
      int32_t state = bar.toolCodes[i] == kSelectCode ? 1 : 0;
      if (previous < 0) {
        // The first tool is placed by coordinates. With a height of 24 and no toolbar height it
        // starts at 24 + 0 + 7 = 31, leaving a gap under the transfer button that starts at 2.
        list = QELAddResBitmapButton(list, POINT{2, g_toolButtonHeight + record->toolbarHeight + 7}, 0, id, state,
                                     kind == kToolKindRadio ? kToolButtonFirst : 0, kind, bar.bitmapIds[i], 0, 0);
      } else {
        // The other tools hang on the one before: the high bits give the direction and the low
        // bits the neighbour's id, so below button 150 is 0x60000 | 0x96 = 0x60096.
        list = QELAddResBitmapButton(list, POINT{0, 0}, kBelowPrevious | static_cast<uint32_t>(previous), id, state,
                                     kind == kToolKindRadio ? kToolButtonFirst : 0, kind, bar.bitmapIds[i], 0, 0);
      }
      previous = id;
    }
    // With no tool between, the transfer button counts as the last one.
    record->lastToolIds[mode] = previous >= 0 ? previous : transferId;
  }
  // Forms mode has no transfer button.
  const ModeToolbar& forms = record->toolbars[kModeForms];
  // It was added above all the same, since the tools below are placed by its height.
  QELDeleteButtonFromList(record->buttonLists[kModeForms], 149 + forms.toolCount);
  int32_t index = QELFindButtonNumberFromId(record->buttonLists[kModeForms], kToolButtonFirst);
  RECT r{0, 0, 0, 0};
  if (index >= 0) QELGetButtonRect(record->buttonLists[kModeForms], index, &r);
  // The forms list stands for all modes here. A tool button from 2 to 25 gives a palette from 0 to
  // 28, and the mode buttons then start at 28 + 3 = 31. The bottom of 9999 lets the palette reach
  // past the end of the window.
  record->toolPaletteRect = RECT{r.left - 2, 0, r.right + 3, 9999};
}

// Adds a button for every mode to every list; in each list the button of its own mode is the
// pressed one. It needs toolPaletteRect and g_toolButtonHeight from BuildToolPalettes.
void BuildModeButtons(FormWindowRecord* record) {
  HFONT font = QELSystemFont();
  for (int32_t list = 0; list < kFormModes; ++list) {
    for (int32_t i = 0; i < kFormModes; ++i) {
      char label[kModeLabelMax + 1] = "";
      // The buffer is zeroed and one byte longer than the copy, so the label is terminated even at
      // full length. An empty label is replaced by the resource string of the mode.
      std::strncpy(label, record->toolbars[i].label, kModeLabelMax);
      if (label[0] == '\0') QELLoadString(kModeLabelFirst + i, label, sizeof label);
      int32_t id = kModeButtonFirst + i;
      POINT at{0, 0};
      uint32_t placement = 0;
      if (i == 0) {
        at = POINT{record->toolPaletteRect.right + 3, record->toolbarHeight + 2};
      } else {
        // Each further button stands to the right of the one with the id before it, so a longer
        // label pushes the rest along.
        placement = kRightOfPrevious | static_cast<uint32_t>(id - 1);
      }
      record->buttonLists[list] = QELAddTextButton(record->buttonLists[list], 0, g_toolButtonHeight, at, placement,
                                                   id, i == list ? 1 : 0, kModeGroup, kToolKindRadio, label, font);
    }
  }
  uint32_t forms = record->buttonLists[kModeForms];
  RECT a{}, b{};
  int32_t first = QELFindButtonNumberFromId(forms, kModeButtonFirst);
  int32_t last = QELFindButtonNumberFromId(forms, kModeButtonFirst + 3);
  if (first >= 0) QELGetButtonRect(forms, first, &a);
  if (last >= 0) QELGetButtonRect(forms, last, &b);
  // The strip is measured in the forms list from the first and the last mode button. UnionRect
  // ignores an empty rectangle, so if one of them is not found the other still counts.
  UnionRect(&record->modeButtonRect, &a, &b);
  InflateRect(&record->modeButtonRect, 2, 2);
  record->modeButtonRect.bottom += 1;
}

// Has to follow BuildModeButtons whenever labels or heights change, because the right edge of the
// mode buttons moves with them.
void LayoutFormStatusLine(const FormWindowRecord* record) {
  // The record position reads in the mode strip, right of the mode buttons.
  // Each field is laid out as wide as its template text.
  const RECT& strip = record->modeButtonRect;
  LoadStatusTemplates();
  LayoutStatusLine(strip.right + kStatusLineGap, strip.top, strip.bottom);
}

// All rectangles are registered under the same number, which does not tell the tools apart;
// ToolbarTooltipText finds the tool from the cursor position instead.
void RegisterToolTips(QELWindowRecord* window, FormWindowRecord* record) {
  if (window == nullptr || !QELInitTooltips(window)) return;
  for (int32_t mode = 0; mode < kFormModes; ++mode) {
    uint32_t list = record->buttonLists[mode];
    for (int32_t i = 0; i < qelButtonCount(list); ++i) {
      int32_t id = QELGetButtonID(list, i);
      // Leaves out the mode buttons, whose ids start at 100.
      if (id < kToolButtonFirst || id > kToolButtonFirst + 9) continue;
      RECT r{};
      QELGetButtonRect(list, i, &r);
      QELAddToolTipRect(window, kTooltipBase, &r, 0);
    }
  }
}

// Finds the button under the cursor in the current mode's list and answers 1 with its text, or 0
// with an empty text if no button is hit.
int32_t ToolbarTooltipText(FormWindowRecord* record, char* text, int32_t size) {
  if (size <= 0) return 0;
  text[0] = '\0';
  QELWindowRecord* window = record->window;
  if (window == nullptr) return 0;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window->window, &p);
  uint32_t list = record->buttonLists[record->mode];
  for (int32_t i = 0; i < qelButtonCount(list); ++i) {
    RECT r{};
    QELGetButtonRect(list, i, &r);
    if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) continue;
    int32_t id = QELGetButtonID(list, i);
    if (id >= kModeButtonFirst && id < kModeButtonFirst + kFormModes) continue;
    char framework[kQELTooltipLength + 1] = "";
    // A text held by the button itself goes before the resource string; an empty one or a single
    // blank counts as none.
    if (QELGetTooltipText(list, id, framework, sizeof framework) && framework[0] != '\0' &&
        std::strcmp(framework, " ") != 0) {
      std::strncpy(text, framework, static_cast<size_t>(size - 1));
      text[size - 1] = '\0';
      return 1;
    }
    int32_t index = id - kToolButtonFirst;
    if (index < 0 || index >= kModeTools) {
      // the transfer button
      const ModeToolbar& bar = record->toolbars[record->mode];
      if (id == 149 + bar.toolCount) index = bar.toolCount - 1;
      else return 0;
    }
    int32_t bitmap = record->toolbars[record->mode].bitmapIds[index];
    if (bitmap == kNoTooltip) return 0;
    return QELLoadString(kTooltipBase + bitmap, text, size) > 0 ? 1 : 0;
  }
  return 0;
}

// An area that lies both below the mode buttons and right of the palette touches none of the
// lines, so nothing is drawn for it. Without a paint rectangle all lines are drawn.
void DrawToolbarSeparators(FormWindowRecord* record, const RECT* paint) {
  if (paint != nullptr && paint->top > record->modeButtonRect.bottom && paint->left > record->toolPaletteRect.right)
    return;
  QELPenSize(1);
  QELMoveTo(record->toolPaletteRect.right, 0);
  QELLineTo(record->toolPaletteRect.right, 9999);
  QELMoveTo(0, record->modeButtonRect.bottom);
  QELLineTo(9999, record->modeButtonRect.bottom);
  // The line closes the space kept free above the buttons: with a height of 30 it runs at 29 and
  // the buttons start at 32.
  if (record->toolbarHeight > 1) {
    QELMoveTo(0, record->toolbarHeight - 1);
    QELLineTo(9999, record->toolbarHeight - 1);
  }
}

// A null or empty label leaves the old text of that mode in place. The buttons are rebuilt rather
// than changed, since their positions depend on the label widths.
void RelabelModeButtons(const char* const labels[4]) {
  WithTarget([&](QELWindowRecord* window, FormWindowRecord* record) {
    int32_t disabled[kFormModes] = {};
    int32_t removed[kFormModes] = {};
    for (int32_t i = 0; i < kFormModes; ++i) {
      if (labels[i] != nullptr && labels[i][0] != '\0') {
        std::strncpy(record->toolbars[i].label, labels[i], kModeLabelMax);
        record->toolbars[i].label[kModeLabelMax] = '\0';
      }
      uint32_t forms = record->buttonLists[kModeForms];
      int32_t index = QELFindButtonNumberFromId(forms, kModeButtonFirst + i);
      // Whether a button was removed or disabled must be read before the rebuild, which adds all
      // of them afresh as pressed or raised. The forms list answers for all lists.
      removed[i] = index < 0;
      disabled[i] = index >= 0 && QELGetButtonState(forms, index) == 2;
    }
    QELSetVirtualOff();
    RemoveModeButtons(record);
    BuildModeButtons(record);
    LayoutFormStatusLine(record);
    InstallModeList(window, record);
    for (int32_t i = 0; i < kFormModes; ++i)
      for (int32_t list = 0; list < kFormModes; ++list) {
        if (removed[i]) QELDeleteButtonFromList(record->buttonLists[list], kModeButtonFirst + i);
        else if (disabled[i]) QELSetButtonState(record->buttonLists[list], kModeButtonFirst + i, 2);
      }
    RECT strip = record->modeButtonRect;
    // Stretched far to the right so that the status line beside the buttons is painted again too.
    strip.right = 30000;
    QELInvalidateRect(&strip, 1);
  });
}

void SetModeButtonStates(int32_t forms, int32_t query, int32_t browse, int32_t update) {
  // The order must be that of the mode numbers, as the index is both the mode and the button's
  // offset from 100.
  const int32_t allowed[kFormModes] = {forms, query, browse, update};
  WithTarget([&](QELWindowRecord*, FormWindowRecord* record) {
    for (int32_t list = 0; list < kFormModes; ++list)
      for (int32_t i = 0; i < kFormModes; ++i) {
        // Disabling goes before the pressed state: with query 0, button 101 gets state 2 in every
        // list, its own included.
        int32_t state = allowed[i] == 0 ? 2 : (i == list ? 1 : 0);
        QELSetButtonState(record->buttonLists[list], kModeButtonFirst + i, state);
      }
    QELSetVirtualOff();
    RECT strip = record->modeButtonRect;
    strip.right = 30000;
    QELInvalidateRect(&strip, 1);
  });
}

uint32_t GetModeButtonList(int32_t mode) {
  uint32_t list = 0;
  if (mode < 0 || mode >= kFormModes) return 0;
  WithTarget([&](QELWindowRecord*, FormWindowRecord* record) { list = record->buttonLists[mode]; });
  return list;
}

// The list passed in is freed with the others when the window closes. The one it replaces is not
// freed here.
void SetModeButtonList(int32_t mode, uint32_t list) {
  if (mode < 0 || mode >= kFormModes) return;
  WithTarget([&](QELWindowRecord* window, FormWindowRecord* record) {
    record->buttonLists[mode] = list;
    if (record->mode == mode) InstallModeList(window, record);
  });
}

int32_t GetLastToolButtonId(int32_t mode) {
  int32_t id = -1;
  if (mode < 0 || mode >= kFormModes) return -1;
  WithTarget([&](QELWindowRecord*, FormWindowRecord* record) { id = record->lastToolIds[mode]; });
  return id;
}

// The id is kept even if the list has no such button. If it has, the palette rectangle grows to
// cover it, until BuildToolPalettes sets it anew. The answer 1 means that the mode was in range,
// not that a window was found.
int32_t SetLastToolButtonId(int32_t mode, int32_t id) {
  if (mode < 0 || mode >= kFormModes) return 0;
  WithTarget([&](QELWindowRecord*, FormWindowRecord* record) {
    record->lastToolIds[mode] = id;
    uint32_t list = record->buttonLists[mode];
    int32_t index = QELFindButtonNumberFromId(list, id);
    if (index >= 0) {
      RECT r{};
      QELGetButtonRect(list, index, &r);
      UnionRect(&record->toolPaletteRect, &record->toolPaletteRect, &r);
    }
  });
  return 1;
}

void SetToolbarHeight(int32_t height) {
  WithTarget([&](QELWindowRecord* window, FormWindowRecord* record) {
    // The trigger is told the change, not the new height: going from 30 to 50 passes 20. Its
    // answer 0 leaves everything as it was.
    if (ResizeToolbarTriggerCall(height - record->toolbarHeight) == 0) return;
    // Set before the rebuild, because both build functions place their buttons by it.
    record->toolbarHeight = height;
    QELSetVirtualOff();
    RemoveModeButtons(record);
    BuildToolPalettes(record);
    BuildModeButtons(record);
    LayoutFormStatusLine(record);
    LoadFormPrintSettings(record->form);
    QELGetPaperSize(&record->paperWidth, &record->paperHeight);
    QELWorkSize(window, &record->workRect);
    // The page view comes after the buttons and the paper size, since it is laid out beside the
    // new palette rectangle.
    LayoutPageView(window, record, record->zoomIndex, &record->toolPaletteRect);
    InstallModeList(window, record);
    QELInvalidateRect(nullptr, 1);
  });
}

int32_t GetToolButtonHeight() { return g_toolButtonHeight; }
