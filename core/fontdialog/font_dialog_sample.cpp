// The Font dialog's sample: a chemical formula as styled text, restyled
// whenever a choice changes and drawn into the sample control.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_state.h"
#include "core/fonts/font_cache.h"
#include "core/fontdialog/font_dialog_internal.h"
#include "core/styledtext/edit_text_layout.h"

namespace {

constexpr char kSampleText[] = "(NH3)2CHOH";
constexpr uint8_t kAllStyleBits = 0x3F;
constexpr int32_t kDefaultSize = 120;

EditTextHandle NewSample(const QELFontDlgInfo& v) {
  RECT bounds{};
  EditTextHandle sample = QELEditTextFromStr(kSampleText, &bounds, v.align, 0);
  if (sample == 0) return 0;
  // Laid out in the sample control's box, so the alignment shows.
  QELEditTextSetFlags(sample, QELEditTextGetFlags(sample) & ~kEditTextAutoSize);
  return sample;
}

void Restyle(EditTextHandle sample, const QELFontDlgInfo& v) {
  // A size of 0 stands for 12 points, as the size field shows it.
  int32_t size = v.size == 0 ? kDefaultSize : v.size;
  QELEditTextRestyleFromHdl(sample, v.face, size, kAllStyleBits,
                            static_cast<uint8_t>(v.style & kAllStyleBits));
  QELEditTextSetAlign(sample, v.align);
}

void DrawInto(HWND window, EditTextHandle sample, COLORREF colour) {
  if (window == 0 || sample == 0) return;
  UpdateWindow(window);
  RECT client{};
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  HDC dc = GetDC(window);
  if (dc == 0) return;
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  QELPenState pen{};
  QELGetPenState(&pen);
  // The sample is drawn in the control's pixels, whatever mapping the
  // caller (a zoomed drawing running a Text command) has on.
  QELDrawingState& state = qelDrawing();
  int mapped = state.mapped;
  QELSwapTargetDC(dc);
  state.mapped = 0;
  QELUpdatePixelSize();
  RECT box = client;
  MSToQELRect(&box);
  QELEraseRect(&box);
  QELFrameRect(&box);
  QELSetPenColor(&colour);
  QELDrawFormattedText(sample, &box);
  QELSwapTargetDC(0);
  // The caller's contexts kept their mapping; its units come back.
  if (mapped) {
    state.mapped = 1;
    QELUpdateFontMetrics();
    QELUpdatePixelSize();
  }
  QELSetPen(&pen);
  ReleaseDC(window, dc);
}

}  // namespace

void qelFontDlgMakeSample() {
  QELFontDlgState& s = qelFontDlg();
  if (s.sample == 0) s.sample = NewSample(s.working);
}

void qelFontDlgRestyleSample() {
  QELFontDlgState& s = qelFontDlg();
  if (s.sample != 0) Restyle(s.sample, s.working);
}

void qelFontDlgFreeSample() {
  QELFontDlgState& s = qelFontDlg();
  if (s.sample != 0) QELEditTextDelete(s.sample);
  s.sample = 0;
}

void qelFontDlgDrawSampleText() {
  const QELFontDlgState& s = qelFontDlg();
  DrawInto(s.sample_window, s.sample, s.colour);
}

void QELFontDlgDrawSample(QELWindowRecord* record, COLORREF colour) {
  QELFontDlgState& s = qelFontDlg();
  s.colour = colour;
  HWND window = s.sample_window;
  if (record != nullptr && record->window != 0) {
    HWND control = GetDlgItem(record->window, kQELFontSample);
    if (control != 0) window = control;
  }
  EditTextHandle sample = NewSample(s.working);
  if (sample == 0) return;
  Restyle(sample, s.working);
  DrawInto(window, sample, colour);
  QELEditTextDelete(sample);
}
