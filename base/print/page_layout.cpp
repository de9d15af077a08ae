// Page Layout: dialog 4586 over the form's print settings, and its preview.
#include "base/print/page_layout.h"

#include "base/formedit/form_rulers.h"
#include "base/forms/current_object.h"
#include "base/forms/form_record.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_view.h"
#include "base/print/print_command.h"
#include "base/settings/dialog_values.h"
#include "base/settings/popup_lists.h"
#include "base/shell/form_window_record.h"
#include "base/triggers/base_event_state.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control_calls.h"
#include "core/printing/printing.h"
#include "sketch/view/molecule_font_table.h"

#include <algorithm>

namespace {

// Item k of either popup means k - 1 forms; "auto" is 0.
constexpr const char kFormsPerPageEntries[] = "auto;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;";

// The spin fields have consecutive ids from kLayoutLeftSpin. The loops, SpinValue and the messages
// from kFirstInvalidMessage on count from that id, so they all depend on the same order.
constexpr int32_t kSpinCount = 8;
constexpr int32_t kFirstUnitLabel = 114;
constexpr int32_t kLastUnitLabel = 121;
constexpr int32_t kOpForgetFonts = 45;
constexpr uint32_t kFormModified = 0x8000;
constexpr int32_t kPreviewOutlines = 1;
constexpr int32_t kPreviewForms = 2;
constexpr double kSpinLimitInches = 11.0;
constexpr int32_t kFirstInvalidMessage = 5608;

// The copy Cancel puts back.
struct LayoutCopy {
  // In the order left, right, top, bottom, header, footer, which PageLayoutCommand fills in and
  // PutBack reads by index.
  double margins[6];
  double spacing[2];
  int32_t units, across, down, scale, printerDefaults;
  uint32_t flags;
};

// The state of the one running dialog. PageLayoutCommand sets record and form before the dialog
// opens and resets everything afterwards; form points into a locked handle, so it must not be used
// once that is unlocked.
struct LayoutRun {
  FormWindowRecord* record = nullptr;
  FormRecord* form = nullptr;
  // What the next WM_PAINT draws. Painting sets it back to outlines, so full forms have to be
  // asked for again.
  int32_t preview = kPreviewForms;
  int32_t previewResX = 0, previewResY = 0;
};
LayoutRun g_run;

// Spin id order: left, right, top, bottom margin, header, footer, horizontal
// and vertical spacing; and the messages of their invalid values.
double* SpinValue(FormRecord* form, int32_t id) {
  switch (id - kLayoutLeftSpin) {
    case 0: return &form->leftMargin;
    case 1: return &form->rightMargin;
    case 2: return &form->topMargin;
    case 3: return &form->bottomMargin;
    case 4: return &form->headerMargin;
    case 5: return &form->footerMargin;
    case 6: return &form->horzSpacing;
    case 7: return &form->vertSpacing;
    default: return nullptr;
  }
}

void MarkFormChanged(FormRecord* form) {
  // In other modes the edits don't mark the form as modified.
  if (form->mode == kModeForms) form->flags |= kFormModified;
}

// Narrows the setting to two values, as the dialog knows just two unit texts and step sizes. The
// value 2 means inches: InitPreviewScale converts the paper size from it.
int32_t RulerUnits() { return GetRulerUnits() == 1 ? 1 : 2; }

PrintLayoutState LayoutOf(const FormRecord* form) {
  PrintLayoutState s{};
  s.leftMargin = form->leftMargin;
  s.rightMargin = form->rightMargin;
  s.topMargin = form->topMargin;
  s.bottomMargin = form->bottomMargin;
  s.horzSpacing = form->horzSpacing;
  s.vertSpacing = form->vertSpacing;
  s.marginUnits = form->marginUnits;
  s.formsAcross = form->formsAcross;
  s.formsDown = form->formsDown;
  s.headerMargin = form->headerMargin;
  s.footerMargin = form->footerMargin;
  s.enlargeToFit = form->enlargeToFit;
  return s;
}

// Nothing is drawn here; the erased rectangle makes Windows send WM_PAINT, which draws the
// preview. The hidden frame control still supplies its position, in screen coordinates that must
// be mapped to the dialog's.
void InvalidatePreview(QELWindowRecord* dialog) {
  HWND frame = GetDlgItem(dialog->window, kLayoutPreview);
  RECT r{};
  if (frame == 0 || !GetWindowRect(frame, &r)) return;
  MapWindowPoints(HWND_DESKTOP, dialog->window, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(dialog->window, &r, TRUE);
}

bool FrameRect(QELWindowRecord* dialog, RECT* frame) {
  HWND control = GetDlgItem(dialog->window, kLayoutPreview);
  if (control == 0 || !GetWindowRect(control, frame)) return false;
  MapWindowPoints(HWND_DESKTOP, dialog->window, reinterpret_cast<POINT*>(frame), 2);
  return true;
}

// Finds the resolutions at which the whole paper fits the frame, and sets the upper limits of the
// spin fields. It also lays the page out in the form window's own record, which is why
// PageLayoutCommand has to restore that record later.
void InitPreviewScale(QELWindowRecord* dialog) {
  // Starting sizes in tenths of an inch: 8.5 by 11 inches.
  int32_t paperW = 85, paperH = 110, resX = 96, resY = 96;
  QELGetPaperSize(&paperW, &paperH);
  QELQueryRes(&resX, &resY);
  RECT frame{};
  FrameRect(dialog, &frame);
  double scale = PreviewScale(frame.right - frame.left, frame.bottom - frame.top, paperW, paperH, resX, resY);
  // Dropping the fraction keeps the page inside the frame. In a very small frame the result can be
  // 0 or less, and DrawPageLayoutPreview then draws nothing.
  g_run.previewResX = static_cast<int32_t>(resX * scale);
  g_run.previewResY = static_cast<int32_t>(resY * scale);
  DoFormObjsByHandle(g_run.record->form, kOpForgetFonts, 0, nullptr);
  ClearDefaultMoleculeFonts();
  CalcPageViewRect(g_run.record, 1, &g_run.record->toolPaletteRect);
  // The upper limits: the paper's width or height in the ruler units.
  double width = paperW / 10.0, height = paperH / 10.0;
  ConvertToRulerUnits(&width, 2, RulerUnits());
  ConvertToRulerUnits(&height, 2, RulerUnits());
  for (int32_t i = 0; i < kSpinCount; ++i) {
    int32_t id = kLayoutLeftSpin + i;
    // Left and right margins and the horizontal spacing are limited by the paper's width, the
    // other five values by its height.
    bool horizontal = id == kLayoutLeftSpin || id == kLayoutLeftSpin + 1 || id == kLayoutHorzSpacingSpin;
    double limit = horizontal ? width : height;
    QELSpinSetMaxValue(dialog, id, 2, &limit);
  }
}

void EnableLayoutControls(QELWindowRecord* dialog) {
  FormRecord* form = g_run.form;
  auto enable = [dialog](int32_t id, bool on) {
    if (on) QELEnableControl(dialog, id);
    else QELDisableControl(dialog, id);
  };
  // A control is off where its value has no effect: no scaling while the forms per page are
  // automatic, and no spacing along an axis with a single form.
  enable(kLayoutScaleCheck, form->formsAcross != 0);
  enable(kLayoutHorzSpacingSpin, form->formsAcross != 1);
  enable(kLayoutVertSpacingSpin, form->formsDown != 1);
  enable(kLayoutSavedPrinter, form->mode == kModeForms);
  enable(kLayoutPrinterDefaults, form->mode == kModeForms);
}

// Converts the form's eight distances in place to the ruler units, so the fields and the form hold
// the same numbers while the dialog is open. PutBack can undo this because it restores the values
// together with their units.
void InitPageLayoutDialog(QELWindowRecord* dialog) {
  FormRecord* form = g_run.form;
  // The frame only gives the preview's place; the dialog paints there.
  ShowWindow(GetDlgItem(dialog->window, kLayoutPreview), SW_HIDE);
  InitPreviewScale(dialog);
  int32_t units = RulerUnits();
  double step = units == 2 ? 0.25 : 0.5;
  char unitText[32] = "";
  QELLoadString(units == 2 ? 5091 : 5092, unitText, sizeof unitText);
  for (int32_t i = 0; i < kSpinCount; ++i) {
    int32_t id = kLayoutLeftSpin + i;
    double* value = SpinValue(form, id);
    ConvertToRulerUnits(value, form->marginUnits, units);
    QELSpinSetIncrementValue(dialog, id, 2, &step);
    SetSpinDouble(dialog, id, *value);
  }
  // Set after the loop, because the conversions above still need the old units.
  form->marginUnits = units;
  for (int32_t label = kFirstUnitLabel; label <= kLastUnitLabel; ++label) QELSetDlgItemText2(dialog, label, unitText);
  // Popup items count from 1 and the first is "auto", so 0 forms selects item 1 and 2 forms item
  // 3. A negative count is shown as auto.
  QELPopupSetCurrent(dialog, kLayoutAcrossPopup, std::max(0, form->formsAcross) + 1);
  QELPopupSetCurrent(dialog, kLayoutDownPopup, std::max(0, form->formsDown) + 1);
  QELCheckBox(dialog, kLayoutScaleCheck, form->enlargeToFit ? 1 : 0);
  QELRadioButton(dialog, kLayoutSavedPrinter, kLayoutPrinterDefaults,
                 form->useSysDefault ? kLayoutPrinterDefaults : kLayoutSavedPrinter);
  EnableLayoutControls(dialog);
  QELEnableControl(dialog, kLayoutUpdatePreview);
  g_run.preview = kPreviewForms;
}

void SpinChanged(QELWindowRecord* dialog, int32_t id) {
  double* stored = SpinValue(g_run.form, id);
  if (stored == nullptr) return;
  double value = 0;
  if (!GetSpinDouble(dialog, id, &value) || value < 0) {
    // The messages follow the spin order: the top margin, third in line, gives 5610. The form
    // keeps its last valid value, while the field still shows what was typed.
    QELErrorWindow(dialog, kFirstInvalidMessage + (id - kLayoutLeftSpin), nullptr, nullptr);
    return;
  }
  // A notification that repeats the stored value must not mark the form as modified.
  if (value == *stored) return;
  *stored = value;
  MarkFormChanged(g_run.form);
  InvalidatePreview(dialog);
}

// A popup's choice comes as a command: the popup's id with the item
// number (from 1) in the low byte.
void PopupChosen(QELWindowRecord* dialog, int32_t popup, int32_t item) {
  if (item < 1) return;
  ChooseFormsPerPage(&g_run.form->formsAcross, &g_run.form->formsDown, popup == kLayoutAcrossPopup ? 0 : 1, item);
  // Both popups are set again because a choice on one axis can change the other.
  QELPopupSetCurrent(dialog, kLayoutAcrossPopup, g_run.form->formsAcross + 1);
  QELPopupSetCurrent(dialog, kLayoutDownPopup, g_run.form->formsDown + 1);
  EnableLayoutControls(dialog);
  InvalidatePreview(dialog);
  MarkFormChanged(g_run.form);
}

void EditHeaderFooter(QELWindowRecord* dialog) {
  // The header and footer dialog edits a work copy, which goes back into the form if the dialog
  // reports success; otherwise the form's texts stay as they are.
  LoadHeaderFooterWorkCopy(g_run.form->headerFooter);
  if (HeaderFooterDialog(dialog)) {
    MarkFormChanged(g_run.form);
    StoreHeaderFooterWorkCopy(g_run.form->headerFooter);
    InvalidatePreview(dialog);
  }
  // Set after a cancel too: the closing dialog can uncover the preview, and its repaint then shows
  // full forms.
  g_run.preview = kPreviewForms;
}

void PrintSetup(QELWindowRecord* dialog) {
  if (QELPageSetup()) {
    MarkFormChanged(g_run.form);
    QELGetPrintSettingsToStruct(g_run.form->printSettings);
    // The paper may have changed size or orientation, so the resolutions and the spin limits are
    // worked out anew before the repaint.
    InitPreviewScale(dialog);
    InvalidatePreview(dialog);
  }
  SetActiveWindow(dialog->window);
  g_run.preview = kPreviewForms;
}

// Flags are restored too, so a cancelled dialog also takes back the modified mark its edits set.
void PutBack(FormRecord* form, const LayoutCopy& c) {
  form->leftMargin = c.margins[0];
  form->rightMargin = c.margins[1];
  form->topMargin = c.margins[2];
  form->bottomMargin = c.margins[3];
  form->headerMargin = c.margins[4];
  form->footerMargin = c.margins[5];
  form->horzSpacing = c.spacing[0];
  form->vertSpacing = c.spacing[1];
  form->marginUnits = c.units;
  form->formsAcross = c.across;
  form->formsDown = c.down;
  form->enlargeToFit = c.scale;
  form->useSysDefault = c.printerDefaults;
  form->flags = c.flags;
}

}  // namespace

void ChooseFormsPerPage(int32_t* across, int32_t* down, int32_t axis, int32_t item) {
  int32_t* chosen = axis == 0 ? across : down;
  int32_t* other = axis == 0 ? down : across;
  // Must read the old value of the chosen axis before it is overwritten below. From 2 across and 3
  // down, item 1 gives 0 and 0; item 4 on the horizontal popup then gives 3 across and, as that
  // axis was 0, 1 down.
  if (item == 1) *other = 0;
  else if (*chosen == 0) *other = 1;
  *chosen = item - 1;
}

double PreviewScale(int32_t frameWidth, int32_t frameHeight, int32_t paperWidth, int32_t paperHeight,
                    int32_t resX, int32_t resY) {
  if (paperWidth <= 0 || paperHeight <= 0 || resX <= 0 || resY <= 0) return 0;
  // Frame pixels divided by the paper's pixels at full size. A frame 200 wide and 260 high with 85
  // by 110 paper at 96 dpi gives about 0.245 and 0.246; the smaller less 0.05 is 0.195, which
  // makes a preview resolution of 18.
  double x = frameWidth * 10.0 / (static_cast<double>(paperWidth) * resX);
  double y = frameHeight * 10.0 / (static_cast<double>(paperHeight) * resY);
  return std::min(x, y) - 0.05;
}

void CalcPreviewRects(const PrintLayoutState& layout, const PrinterPaper& paper, const RECT& frame,
                      PrintPageGeometry* out) {
  CalcPrintPageGeometry(layout, paper, out);
  // The three rectangles are moved by the same offset, so the margins between them don't change.
  // With a page from 0 to 160 and a frame from 100 to 300, dx is 200 - 80 = 120.
  int32_t dx = (frame.left + frame.right) / 2 - (out->page.left + out->page.right) / 2;
  int32_t dy = (frame.top + frame.bottom) / 2 - (out->page.top + out->page.bottom) / 2;
  for (RECT* r : {&out->page, &out->body, &out->headerFooter}) OffsetRect(r, dx, dy);
}

// Draws in three layers: the paper with its shadow in pixels, then the texts and forms at the
// preview's resolution in virtual units, then the margin lines in pixels again. It relies on
// InitPreviewScale having set the resolutions and the record's page rectangle.
void DrawPageLayoutPreview(QELWindowRecord* dialog, int32_t kind) {
  if (g_run.form == nullptr || g_run.previewResX <= 0 || g_run.previewResY <= 0) return;
  RECT frame{};
  if (!FrameRect(dialog, &frame)) return;
  PrinterPaper paper{};
  paper.resX = g_run.previewResX;
  paper.resY = g_run.previewResY;
  QELGetPaperSize(&paper.paperWidth, &paper.paperHeight);
  QELGetPrintableSize(&paper.printableWidth, &paper.printableHeight);
  QELGetPrintOffset(&paper.offsetX, &paper.offsetY);
  PrintLayoutState layout = LayoutOf(g_run.form);
  PrintPageGeometry g{};
  CalcPreviewRects(layout, paper, frame, &g);
  if (!QELPushWindow(dialog)) return;
  int32_t screenX = 96, screenY = 96;
  // Remembered because the drawing resolution is changed for the forms below and has to be put
  // back afterwards.
  QELQueryRes(&screenX, &screenY);
  COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
  // One pixel larger on every side, so that the outline goes round the page and not over its edge.
  RECT sheet = {g.page.left - 1, g.page.top - 1, g.page.right + 1, g.page.bottom + 1};
  QELPenAttribute(2, &black, PS_SOLID);
  QELFillAttribute(1, &white);
  QELPaintRect(&sheet);
  QELFrameRect(&sheet);
  QELPenAttribute(3, &grey, PS_SOLID);
  QELMoveTo(g.page.right + 2, g.page.top + 3);
  QELLineTo(g.page.right + 2, g.page.bottom + 2);
  QELMoveTo(g.page.left + 3, g.page.bottom + 2);
  QELLineTo(g.page.right + 2, g.page.bottom + 2);
  // Forms and texts are laid out at the preview's resolution.
  QELSetRes(g_run.previewResX, g_run.previewResY);
  QELSetVirtualOn();
  QELSetMapping(&g.page, &g_run.record->pageRectVirtual);
  QELClipRect(&g_run.record->pageRectVirtual);
  // The texts need their area in virtual units, so a copy is mapped; the body rectangle is handed
  // to the form placement in pixels.
  RECT textArea = g.headerFooter;
  QELMapRect(&textArea, &g.page, &g_run.record->pageRectVirtual);
  // These values aren't used for the preview, since the call below passes noExpand as 1.
  HeaderFooterValues values{"", "", g_run.record->databaseName, "", "", 1};
  DrawHeaderFooter(g_run.record->form, values, &textArea, 1);
  int32_t across = g_run.form->formsAcross, down = g_run.form->formsDown;
  // One form on the page is placed alone, auto on both axes lets the forms flow, and other
  // combinations make a grid. A form with auto on just one axis counts as 1 there.
  if (across == 1 && down == 1) {
    PlaceFormSingle(g_run.record, &g.body, g_run.form->enlargeToFit, kind);
  } else if (across == 0 && down == 0) {
    PlaceFormsFlow(g_run.record, &g.body, g.horzGap, g.vertGap, kind);
  } else {
    PlaceFormsGrid(g_run.record, &g.body, std::max(across, 1), std::max(down, 1), g.horzGap, g.vertGap,
                   g_run.form->enlargeToFit, kind);
  }
  // Mapping and resolution go back before the margin lines, whose coordinates are pixels of the
  // dialog.
  QELSetVirtualOff();
  QELSetRes(screenX, screenY);
  QELClipRect(&g.page);
  QELPenAttribute(1, &black, PS_DOT);
  for (int32_t y : {g.headerFooter.top, g.headerFooter.bottom, g.body.top, g.body.bottom}) {
    QELMoveTo(g.page.left, y);
    QELLineTo(g.page.right, y);
  }
  for (int32_t x : {g.body.left, g.body.right}) {
    QELMoveTo(x, g.page.top);
    QELLineTo(x, g.page.bottom);
  }
  QELPenAttribute(1, &black, PS_SOLID);
  QELPopWindow();
}

// Returns 1 for what it has handled and 0 for the rest. Edits go straight into the locked form, so
// closing the dialog needs no separate step to store them.
int32_t PageLayoutDialogProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  switch (event->message) {
    case WM_INITDIALOG: InitPageLayoutDialog(dialog); return 1;
    case WM_PAINT: {
      // The dialog's background is painted first; the preview goes over it.
      PAINTSTRUCT paint;
      // This pair validates the dialog, without which Windows would keep sending WM_PAINT. The
      // preview is drawn after it and so isn't clipped to the invalid region.
      BeginPaint(dialog->window, &paint);
      EndPaint(dialog->window, &paint);
      DrawPageLayoutPreview(dialog, g_run.preview);
      // Full forms are drawn once; later repaints, such as those after a margin change, show
      // outlines until the Update Preview button or a closed subdialog asks for full forms.
      g_run.preview = kPreviewOutlines;
      return 1;
    }
    case WM_COMMAND: break;
    default: return 0;
  }
  int32_t id = LOWORD(event->wparam);
  int32_t code = HIWORD(event->wparam);
  if (id >= kLayoutLeftSpin && id < kLayoutLeftSpin + kSpinCount) {
    if (code == EN_CHANGE) SpinChanged(dialog, id);
    return 1;
  }
  // The popup ids are multiples of 256, which leaves the low byte for the item. Command 25347 is
  // item 3 of the horizontal popup, meaning 2 forms across.
  if ((id & 0xFF00) == kLayoutAcrossPopup || (id & 0xFF00) == kLayoutDownPopup) {
    PopupChosen(dialog, id & 0xFF00, id & 0xFF);
    return 1;
  }
  switch (id) {
    case kLayoutScaleCheck:
      g_run.form->enlargeToFit = g_run.form->enlargeToFit ? 0 : 1;
      QELCheckBox(dialog, kLayoutScaleCheck, g_run.form->enlargeToFit);
      InvalidatePreview(dialog);
      MarkFormChanged(g_run.form);
      return 1;
    case kLayoutSavedPrinter:
    case kLayoutPrinterDefaults:
      g_run.form->useSysDefault = id == kLayoutPrinterDefaults ? 1 : 0;
      QELRadioButton(dialog, kLayoutSavedPrinter, kLayoutPrinterDefaults, id);
      MarkFormChanged(g_run.form);
      return 1;
    case kLayoutUpdatePreview:
      g_run.preview = kPreviewForms;
      InvalidatePreview(dialog);
      return 1;
    case kLayoutHeaderFooter: EditHeaderFooter(dialog); return 1;
    case kLayoutPrintSetup: PrintSetup(dialog); return 1;
    // The button's id becomes the dialog's result, by which PageLayoutCommand tells print, close
    // and cancel apart.
    case kLayoutPrint:
    case kLayoutClose:
    case IDCANCEL: QELEndDialog(dialog, id); return 1;
    default: return 0;
  }
}

namespace {

// The page view fields of a window's record that laying out the preview
// overwrites.
class SavedPageView {
 public:
  // Takes its copy on construction, so it must be created before the dialog opens. It holds
  // exactly the fields that CalcPageViewRect writes; zoom and scroll positions aren't among them.
  explicit SavedPageView(const FormWindowRecord* record)
      : pixels_(record->pageRectPixels),
        virtual_(record->pageRectVirtual),
        area_(record->formArea),
        width_(record->visibleWidth),
        height_(record->visibleHeight),
        paperWidth_(record->paperWidth),
        paperHeight_(record->paperHeight) {}
  void Restore(FormWindowRecord* record) const {
    record->pageRectPixels = pixels_;
    record->pageRectVirtual = virtual_;
    record->formArea = area_;
    record->visibleWidth = width_;
    record->visibleHeight = height_;
    record->paperWidth = paperWidth_;
    record->paperHeight = paperHeight_;
  }

 private:
  RECT pixels_, virtual_, area_;
  int32_t width_, height_, paperWidth_, paperHeight_;
};

}  // namespace

// Runs the dialog on the locked form, then settles the outcome: edits are kept or put back, the
// form is unlocked, and the window's page view is laid out again or restored. Printing comes last,
// when the form is unlocked and the view is in order.
void PageLayoutCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t fromPrint) {
  if (record == nullptr || record->form == 0) return;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  if (form == nullptr) return;
  LayoutCopy copy{{form->leftMargin, form->rightMargin, form->topMargin, form->bottomMargin, form->headerMargin,
                   form->footerMargin},
                  {form->horzSpacing, form->vertSpacing},
                  form->marginUnits,
                  form->formsAcross,
                  form->formsDown,
                  form->enlargeToFit,
                  form->useSysDefault,
                  form->flags};
  // The form's saved printer settings must be active before the dialog opens, because the preview
  // asks the printer for its paper and printable sizes.
  QELSetPrintSettingsFromStruct(form->printSettings);
  QELResetPrinter();
  g_run = LayoutRun{};
  g_run.record = record;
  g_run.form = form;
  int32_t zoom = record->zoomIndex;
  SavedPageView view(record);
  SetObjMarking(0);
  int32_t result = 0;
  {
    // The lists belong to this block, so they exist for as long as the dialog runs.
    PopupLists popups;
    for (int32_t id : {kLayoutAcrossPopup, kLayoutDownPopup}) popups.Set(id, kFormsPerPageEntries);
    result = QELDialogBox(window, kPageLayoutDialog, PageLayoutDialogProc);
  }
  SetObjMarking(1);
  // A result of 0 or less also covers a dialog that couldn't be opened; it is treated like Cancel.
  if (result == IDCANCEL || result <= 0) PutBack(form, copy);
  else QELInitializePrinterSettings();
  // Clears the pointer into the form before the handle is unlocked.
  g_run = LayoutRun{};
  QELGlobalUnlock(record->form);
  if (QELGetPrinterIsDirty()) LayoutPageView(window, record, zoom, &record->toolPaletteRect);
  else {
    // The preview laid a page out at 100 % in the window's record; the
    // paper is the same, so the window's own view (zoom, rulers' strips,
    // visible part that scrolling is limited by) comes back as it was.
    view.Restore(record);
    DoFormObjsByHandle(record->form, kOpForgetFonts, 0, nullptr);
  }
  // With fromPrint the Print dialog follows even after Cancel, as the user came from there; the
  // form then prints with the values just put back.
  if (fromPrint || result == kLayoutPrint) {
    SetFormPrinting(1);
    LoadFormPrintSettings(record->form);
    PrintCommand(window, record, record->mode);
    SetFormPrinting(0);
  }
}
