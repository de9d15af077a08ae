// Laying out and drawing the sequence format preview.
#include "sketch/residues/sequence_preview.h"

#include "core/controls/dialog_controls.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "sketch/residues/residue_map.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/page_zoom.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMaxPreviewResidues = 299;
constexpr int32_t kMargin = 100;
constexpr int32_t kLeavingReach = 50;
// With at most 299 steps the positions stay far inside 32 bits.
constexpr int64_t kMaxStep = int64_t{1} << 20;
constexpr int32_t kPreviewPercent = 50;

}  // namespace

std::vector<SequencePreviewPart> LayoutSequencePreview(const RECT& rect, const SequenceFormat& f, int32_t w,
                                                       int32_t h, int32_t codeLength, int32_t pixel) {
  std::vector<SequencePreviewPart> parts;
  int32_t codeWidth = w * (codeLength > 0 ? codeLength : 1);
  // Each point is the top-left corner of what is drawn there, so the first
  // row lies wholly inside the margin.
  POINT at{rect.left + kMargin, rect.top + kMargin};
  if (f.showLeavingGroups) {
    parts.push_back({SequencePreviewPart::kLeavingLabel, RECT{at.x, at.y, at.x + w, at.y + h}, {}, {}});
    POINT end{at.x + w + w / 2 + kLeavingReach, at.y};
    parts.push_back({SequencePreviewPart::kLeavingBond, {}, POINT{at.x + w, at.y + h / 2}, POINT{end.x, end.y + h / 2}});
    at = end;
  }
  const int32_t lineLeft = at.x;
  // A spacing typed far beyond its limits (it is checked only when the
  // page is left) must not run the positions out of range: any step this
  // long already leaves the preview.
  auto bounded = [](int64_t step) { return static_cast<int32_t>(std::clamp<int64_t>(step, -kMaxStep, kMaxStep)); };
  const int32_t residueStep =
      bounded(int64_t{SequenceLengthToSketch(f.residueSpacing)} + (f.residuePlusLabel ? codeWidth + pixel : 0));
  const int32_t blockStep = bounded(int64_t{SequenceLengthToSketch(f.blockSpacing)} + (f.blockPlusChar ? w : 0));
  const int32_t lineStep = bounded(int64_t{SequenceLengthToSketch(f.lineSpacing)} + (f.linePlusTwoLines ? 2 * h : 0));
  for (int32_t n = 1; n <= kMaxPreviewResidues; ++n) {
    POINT previous = at;
    bool wrapNow = f.wrap > 0 && n % f.wrap == 0;
    if (wrapNow) {
      at = {lineLeft, at.y + lineStep};
    } else {
      at.x += residueStep;
      if (f.blockSize > 0 && n % f.blockSize == 0) at.x += blockStep;
    }
    if (previous.x >= rect.left && previous.x <= rect.right) {
      parts.push_back({SequencePreviewPart::kResidueBox,
                       RECT{previous.x, previous.y, previous.x + codeWidth, previous.y + h}, {}, {}});
      if (f.showSequenceBonds && !wrapNow)
        parts.push_back({SequencePreviewPart::kSequenceBond, {}, POINT{previous.x + codeWidth, previous.y + h / 2},
                         POINT{at.x, at.y + h / 2}});
    }
    // Without any line spacing the next line would cover this one.
    if (wrapNow && lineStep <= 0) break;
    if (at.y - h > rect.bottom) break;
    if (f.wrap <= 0 && at.x > rect.right) break;
  }
  return parts;
}

void DrawSequencePreview(QELWindowRecord* dialog, int32_t control, const SequenceFormat* format) {
  // The preview goes into the control's own window: the frame lies above
  // the dialog and covers whatever the dialog draws beneath it.
  HWND frame = dialog && format && dialog->window ? GetDlgItem(dialog->window, control) : HWND{};
  if (!frame) return;
  RECT r{};
  GetClientRect(frame, &r);
  if (r.right <= 0 || r.bottom <= 0) return;
  MSToQELRect(&r);
  if (!QELPushWindow(dialog)) return;
  HDC dc = GetDC(frame);
  if (!dc) {
    QELPopWindow();
    return;
  }
  QELSwapTargetDC(dc);
  QELEraseRect(&r);
  QELFrameRect(&r);
  SetPreviewMapping(dialog, SkPoint{0, 0}, kPreviewPercent);
  // The parts are laid out and drawn in the preview's sketch units, the
  // letters measured in the default text font at that scale.
  int wasVirtual = QELIsVirtualOn();
  QELSetVirtualOn();
  HFONT wasFont = QELGetFont();
  SelectTableFont(AddDefaultFont());
  RECT v = r;
  QELLocalToVirtualRect(&v);
  QELClipRect(&v);
  int32_t w = 0, h = 0;
  GetDefaultLabelExtent("W", &w, &h);
  char code[81] = "A";
  if (!GetResidueMapEntry(1, code, nullptr, nullptr, nullptr) || !code[0]) std::strcpy(code, "A");
  int32_t pixel = QELXSize(1) > 0 ? QELXSize(1) : 1;
  for (const SequencePreviewPart& p : LayoutSequencePreview(v, *format, w, h, static_cast<int32_t>(std::strlen(code)), pixel)) {
    switch (p.kind) {
      case SequencePreviewPart::kResidueBox:
        QELFrameRect(&p.box);
        break;
      case SequencePreviewPart::kLeavingLabel:
        QELDrawText(p.box.left, p.box.top, "L", 1);
        break;
      default:
        QELMoveTo(p.from.x, p.from.y);
        QELLineTo(p.to.x, p.to.y);
        break;
    }
  }
  QELSetFont(wasFont);
  if (!wasVirtual) QELSetVirtualOff();
  QELSwapTargetDC(0);
  ReleaseDC(frame, dc);
  QELPopWindow();
}
