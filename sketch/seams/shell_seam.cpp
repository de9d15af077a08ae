// Headless stand-in of the shell services: built-in drawing settings.
#include "sketch/seams/shell_seam.h"

#include "core/drawing/drawing_layer.h"

#include "core/controls/spin_fields.h"
#include "core/dialogs/message_boxes.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/view/display_units.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The valence check starts off: headless, its warning would wait for an
// answer nobody gives.
// The default text font changes nothing but the alignment when merged.
const SkDrawSettings kBuiltIn = {30, 6, 30, 18, 25, 0, 0, 0, 0, 0, 0, 0, {"", 0, 0, -1, 0, 0x11, 0, 0, 0},
                                 198.4248, 1, 10.0, 1, 0, 1, 0x3FFF, 0, 0};
int32_t g_showAtomMaps = 1;
SkDrawSettings g_settings = kBuiltIn;

void (*g_provider)(SkDrawSettings*) = nullptr;
bool g_stubbed = false;
}  // namespace

SkDrawSettings* GetDrawSettings() {
  if (g_provider != nullptr && !g_stubbed) g_provider(&g_settings);
  return &g_settings;
}

void SetDrawSettingsProvider(void (*fill)(SkDrawSettings* out)) {
  g_provider = fill;
  if (fill == nullptr) g_settings = kBuiltIn;
}

void SetTransferChanged(void*) {}
int32_t* GetShowAtomMapsPtr() { return &g_showAtomMaps; }
int BracketUpdateSuppressed() { return 0; }
void StubSetDrawSettings(const SkDrawSettings* settings) {
  g_settings = settings ? *settings : kBuiltIn;
  g_stubbed = settings != nullptr;
}


namespace {
int32_t g_pictureDraws = 0;
void FramePicture(const RECT* rect) {
  ++g_pictureDraws;
  if (!rect) return;
  RECT r = *rect;
  QELFrameRect(&r);
}
}  // namespace
void QELDrawMetafile(QELGlobalHandle, const RECT* rect) { FramePicture(rect); }
int32_t StubPictureDrawCount() { return g_pictureDraws; }

int ReadDlgLength(DlgLength* length, QELWindowRecord* dialog, int32_t field) {
  double v = 0;
  if (!length) return 0;
  ReadDlgItemDimension(dialog, field, &v);
  if (v == kInvalidReal) return 0;
  length->value = UnitsToVirtual(v, length->unit);
  return 1;
}

int ReadDlgLengthWithLimits(DlgLength* length, QELWindowRecord* dialog, int32_t field, int32_t row) {
  int ok = ReadDlgLength(length, dialog, field);
  if (length) SetDlgItemLimits(length->unit, dialog, field, row, 1);
  return ok;
}

void ShowDlgLength(const DlgLength* length, QELWindowRecord* dialog, int32_t popup, int32_t field) {
  if (!length || !dialog) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", VirtualToUnits(length->value, length->unit));
  SetDlgItemTextA(dialog->window, field, text);
  static const char* const kNames[3] = {"pt", "cm", "in"};
  if (length->unit >= 0 && length->unit <= 2) QELPopupSetVisibleString(dialog, popup, 0, kNames[length->unit]);
}

void SetDlgItemReal(QELWindowRecord* dialog, int32_t field, double value) {
  if (!dialog) return;
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  SetDlgItemTextA(dialog->window, field, text);
}
