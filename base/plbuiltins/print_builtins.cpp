// Print and page set-up built-ins: a form's margins, forms per page,
// header and footer texts and margins, kept in its form record and loaded
// into the printing state at once when a window shows the form; printing
// itself runs from the PL work queue.
#include "base/plbuiltins/builtin_dispatch.h"

#include "base/forms/form_record.h"
#include "base/print/header_footer.h"
#include "base/triggers/pl_work_queue.h"
#include "core/drawing/drawing_layer.h"
#include "core/printing/printing.h"
#include "core/styledtext/edit_text.h"
#include "pl/host/pl_default_font.h"

#include <cstring>
#include <string>

namespace {

// Maps a built-in number to a handler that unpacks its arguments by position, locks the form for
// the length of the call, writes the form record and then reloads the printing state if the form
// is shown. When the id yields no form, the margin and layout handlers write to the printing state
// directly, while the header and footer handlers report an error. Print requests touch no form
// record: they set the print scope and queue the job.
constexpr double kCentimetresPerInch = 2.54;
// Size of the stack buffer through which header and footer text is read back; the caller's own
// buffer length applies on top of it.
constexpr int32_t kHeaderFooterTextMax = 1024;

// PL counts 1 inches and 2 centimetres; forms keep the ruler's codes.
bool StoredUnits(int32_t plUnits, int32_t* stored) {
  // The two codes are crossed: PL 1 is stored as 2 and PL 2 as 1. Any other value is refused and
  // *stored is left as it was.
  if (plUnits != 1 && plUnits != 2) return false;
  *stored = plUnits == 1 ? 2 : 1;
  return true;
}

// A PL form locked for one built-in.
class LockedForm {
 public:
  // form() stays null when the id has no handle or the lock fails, so handlers test it before use.
  explicit LockedForm(int32_t formId) : handle_(PLFormHandleOf(formId)), number_(PLFormNumberOf(formId)) {
    if (handle_ != 0) form_ = static_cast<FormRecord*>(QELGlobalLock(handle_));
  }
  ~LockedForm() {
    if (form_ != nullptr) QELGlobalUnlock(handle_);
  }
  LockedForm(const LockedForm&) = delete;
  LockedForm& operator=(const LockedForm&) = delete;
  FormRecord* form() const { return form_; }
  // After a change: the printing state follows a form a window shows.
  void Reload() const {
    if (form_ != nullptr && IsPLFormShown(number_)) LoadFormPrintSettings(handle_);
  }

 private:
  QELGlobalHandle handle_;
  int32_t number_;
  FormRecord* form_ = nullptr;
};

void SetFormMargins(const BuiltinArgs& a) {
  int32_t units = 0;
  // The unit is checked before the form is looked up, so a bad unit changes neither a form nor the
  // printing state.
  if (!StoredUnits(a.Int(1), &units)) return BuiltinError(kBuiltinErrValue);
  double left = a.Real(2), right = a.Real(3), top = a.Real(4), bottom = a.Real(5);
  double horz = a.Real(6), vert = a.Real(7);
  LockedForm f(a.Int(0));
  if (f.form() == nullptr) return SetPrintMargins(left, right, top, bottom, horz, vert, units);
  FormRecord* form = f.form();
  form->marginUnits = units;
  form->leftMargin = left;
  form->rightMargin = right;
  form->topMargin = top;
  form->bottomMargin = bottom;
  form->horzSpacing = horz;
  form->vertSpacing = vert;
  f.Reload();
}

void SetFormPrintLayout(const BuiltinArgs& a) {
  int32_t layout = a.Int(1);
  int32_t across = a.Int(2), down = a.Int(3);
  // Layouts 1 and 3 overrule the grid arguments: with 2 across and 3 down given, layout 1 stores 0
  // and 0, layout 3 stores 1 and 1, and layout 2 keeps 2 and 3.
  switch (layout) {
    case 1: across = down = 0; break;  // as many as fit
    case 3: across = down = 1; break;  // one per page
    case 2: break;                     // the grid given
    default: return BuiltinError(kBuiltinErrPrintOption);
  }
  LockedForm f(a.Int(0));
  if (f.form() == nullptr) return SetPrintFormsPerPage(0, across, down);
  FormRecord* form = f.form();
  form->legacyLayout = layout;
  form->formsAcross = across;
  form->formsDown = down;
  form->enlargeToFit = a.Bool(4) ? 1 : 0;
  int32_t previous = 0;
  // The form's settings are captured from the current print settings, so the wanted orientation is
  // set first and the previous one remembered. It is put back below unless a window shows the
  // form.
  QELGetPaperOrientation(&previous);
  QELSetPaperOrientation(a.Int(5));
  QELGetPrintSettingsToStruct(form->printSettings);
  if (!IsPLFormShown(PLFormNumberOf(a.Int(0)))) {
    QELSetPaperOrientation(previous);
    return;
  }
  f.Reload();
}

void QueuePrint(bool list, int32_t context, int32_t objId) {
  // The scope is set at once, while the print itself waits in the work queue.
  SetPrintScope(list ? 1 : 0, context);
  DeferPLChange(kQueuePrintForm, objId, 0, nullptr);
}

bool ValidItem(int32_t item) { return item >= 0 && item < kHeaderFooterCount; }

bool SetHeaderFooter(const BuiltinArgs& a) {
  LockedForm f(a.Int(0));
  if (f.form() == nullptr) {
    BuiltinError(kBuiltinErrFormId);
    return false;
  }
  int32_t item = a.Int(1);
  if (!ValidItem(item)) {
    BuiltinError(kBuiltinErrValue);
    return false;
  }
  char oldFace[64] = "";
  int32_t oldSize = 0;
  uint8_t oldStyle = 0;
  // New edit text takes its face, size and style from the shared default, so PL's default font is
  // swapped in while the text is built. The old style is restored before the result is tested, so
  // a failure does not leave it changed.
  QELEditTextGetDefaultStyle(oldFace, &oldSize, &oldStyle);
  std::string face;
  int32_t size = 0, style = 0;
  pl::PLGetDefaultFont(&face, &size, &style);
  QELEditTextStyle(face.c_str(), size, static_cast<uint8_t>(style));
  EditTextHandle text = QELEditTextFromStr(a.Str(2), nullptr, 0, 0);
  QELEditTextStyle(oldFace, oldSize, oldStyle);
  if (text == 0) return false;
  QELEditTextSetAlign(text, static_cast<uint32_t>(a.Int(3)));
  HeaderFooterEntry entry{text, 0};
  COLORREF color = 0;
  QELMakeRGBColor(&color, a.Int(4), a.Int(5), a.Int(6));
  entry.color = color;
  SetHeaderFooterItem(f.form()->headerFooter, item, &entry);
  f.Reload();
  return true;
}

bool GetHeaderFooter(const BuiltinArgs& a) {
  int32_t bufLen = a.Int(2);
  // The outputs are cleared before any check, so a refused call leaves an empty text and zeros
  // instead of old values.
  CopyToVarString(a.StrRef(3), bufLen, "");
  for (int i = 4; i <= 7; ++i) a.SetIntRef(i, 0);
  LockedForm f(a.Int(0));
  if (f.form() == nullptr) {
    BuiltinError(kBuiltinErrFormId);
    return false;
  }
  int32_t item = a.Int(1);
  if (!ValidItem(item)) {
    BuiltinError(kBuiltinErrValue);
    return false;
  }
  const HeaderFooterEntry& entry = f.form()->headerFooter[item];
  int32_t red = 0, green = 0, blue = 0;
  COLORREF color = entry.color;
  QELGetRGB(&color, &red, &green, &blue);
  a.SetIntRef(5, red);
  a.SetIntRef(6, green);
  a.SetIntRef(7, blue);
  // An item without text is still a success: its colour has been returned, with an empty string
  // and alignment 0.
  if (entry.text == 0 || QELEditTextIsEmpty(entry.text)) return true;
  char text[kHeaderFooterTextMax] = "";
  QELEditTextToStr(entry.text, text, sizeof text);
  CopyToVarString(a.StrRef(3), bufLen, text);
  a.SetIntRef(4, static_cast<int32_t>(QELEditTextGetAlign(entry.text)));
  return true;
}

void SetHeaderFooterMargins(const BuiltinArgs& a) {
  int32_t units = 0;
  if (!StoredUnits(a.Int(1), &units)) return BuiltinError(kBuiltinErrValue);
  LockedForm f(a.Int(0));
  if (f.form() == nullptr) return BuiltinError(kBuiltinErrFormId);
  double header = a.Real(2), footer = a.Real(3);
  FormRecord* form = f.form();
  // Header and footer margins share the form's one unit, so the values are converted and the unit
  // stays: 0.5 inches on a centimetre form becomes 1.27, and 2.54 centimetres on an inch form
  // becomes 1.
  if (units != form->marginUnits) {
    // Given in inches for a form in centimetres, or the other way.
    double factor = units == 2 ? kCentimetresPerInch : 1.0 / kCentimetresPerInch;
    header *= factor;
    footer *= factor;
  }
  form->headerMargin = header;
  form->footerMargin = footer;
  f.Reload();
}

}  // namespace

// The return value says only whether the number belongs to this group; a handler that reported an
// argument error still gives 1.
int ServePrintBuiltin(int number, XILArgs* args) {
  BuiltinArgs a = ArgsOf(args);
  switch (number) {
    case 7003: SetFormMargins(a); return 1;
    case 7004: SetFormPrintLayout(a); return 1;
    case 7005: QueuePrint(true, a.Int(0), a.Int(1)); return 1;
    case 7006: QueuePrint(false, 0, 0); return 1;
    case 7047: a.SetBool(SetHeaderFooter(a)); return 1;
    case 7048: a.SetBool(GetHeaderFooter(a)); return 1;
    case 7049: SetHeaderFooterMargins(a); return 1;
    default: return 0;
  }
}
