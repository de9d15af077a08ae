// Headless stand-in of the shell services: built-in drawing settings and
// metafile pictures and OLE objects treated as plain memory blocks.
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
int32_t g_debugNumbering = 0;
SkDrawSettings g_settings = kBuiltIn;
int32_t g_notifications = 0;

QELGlobalHandle CopyBlock(QELGlobalHandle h) {
  if (!h) return 0;
  int32_t n = QELGlobalSize(h);
  if (n <= 0) return 0;
  QELGlobalHandle c = qelGlobalAlloc(n - 1);
  if (!c) return 0;
  void* src = QELGlobalLock(h);
  void* dst = QELGlobalLock(c);
  std::memcpy(dst, src, static_cast<size_t>(n - 1));
  QELGlobalUnlock(c);
  QELGlobalUnlock(h);
  return c;
}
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

QELGlobalHandle CopyMetafilePicture(QELGlobalHandle picture) { return CopyBlock(picture); }
void DeleteMetafilePicture(QELGlobalHandle picture) {
  if (picture) qelGlobalFree(picture);
}
QELGlobalHandle CloneOleObject(QELGlobalHandle object) { return CopyBlock(object); }
void DeleteOleObject(QELGlobalHandle object) {
  if (object) qelGlobalFree(object);
}
void SetOleObjectItemID(QELGlobalHandle, int32_t) {}
int NotifyOle1ServerDoc(void*, int32_t) {
  ++g_notifications;
  return 1;
}
void SetTransferChanged(void*) {}
int32_t* GetShowAtomMapsPtr() { return &g_showAtomMaps; }
int32_t GetDebugNumberingMode() { return g_debugNumbering; }
void StubSetDebugNumberingMode(int32_t mode) { g_debugNumbering = mode; }
int BracketUpdateSuppressed() { return 0; }
int32_t StubOleNotifyCount() { return g_notifications; }
void StubSetDrawSettings(const SkDrawSettings* settings) {
  g_settings = settings ? *settings : kBuiltIn;
  g_stubbed = settings != nullptr;
}

void FormatItemDebugLabel(Sketch*, int32_t item, char* buffer, int32_t size) {
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%d", item);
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
void QELDrawOleObject(QELGlobalHandle, const RECT* rect) { FramePicture(rect); }
int32_t StubPictureDrawCount() { return g_pictureDraws; }

namespace {
const DlgLimitRow kBracketHeightRow = {{0.1, 0.02, 0.01}, {720, 25, 10}, {1, 1, 1}};
const DlgLimitRow kBracketWidthRow = {{0, 0, 0}, {100, 100, 100}, {1, 1, 1}};
void FormatLimit(double v, char* out, size_t size) { std::snprintf(out, size, "%g", v); }
}  // namespace

const DlgLimitRow* GetDlgLimitRow(int32_t table, int32_t row) {
  if (table == 2) return row == 16 ? &kBracketHeightRow : row == 17 ? &kBracketWidthRow : nullptr;
  if (table == 1) return row == 19 ? &kBracketHeightRow : row == 20 ? &kBracketWidthRow : nullptr;
  return nullptr;
}

int CheckValueAgainstLimits(int32_t table, const double* value, int32_t unit, int32_t messageId, int32_t row) {
  const DlgLimitRow* r = GetDlgLimitRow(table, row);
  if (!r || !value) return 0;
  int32_t u = unit >= 0 && unit <= 2 ? unit : 0;
  double v = unit >= 0 ? VirtualToUnits(*value, unit) : *value;
  // Compared in the shown precision, so a limit typed in is accepted.
  double lo = r->min[u] - 1e-9, hi = r->max[u] + 1e-9;
  if (v >= lo && v <= hi) return 0;
  char a[32], b[32];
  FormatLimit(r->min[u], a, sizeof a);
  FormatLimit(r->max[u], b, sizeof b);
  QELErrorWindow(nullptr, messageId, a, b);
  return 1;
}

void SetDlgItemLimits(int32_t unit, QELWindowRecord* dialog, int32_t field, int32_t row, int32_t table) {
  const DlgLimitRow* r = GetDlgLimitRow(table, row);
  if (!r || !dialog) return;
  int32_t u = unit >= 0 && unit <= 2 ? unit : 0;
  QELSpinSetMinValue(dialog, field, 2, &r->min[u]);
  QELSpinSetMaxValue(dialog, field, 2, &r->max[u]);
  QELSpinSetIncrementValue(dialog, field, 2, &r->step[u]);
}

int ReadDlgItemDimension(QELWindowRecord* dialog, int32_t field, double* out) {
  char text[64] = {};
  if (dialog) GetDlgItemTextA(dialog->window, field, text, sizeof text);
  char* end = nullptr;
  double v = std::strtod(text, &end);
  bool ok = end != text && std::isfinite(v);
  while (ok && end && *end == ' ') ++end;
  if (!ok || (end && *end)) v = -30000;
  if (out) *out = v;
  return v != -30000;
}

int ReadDlgLength(DlgLength* length, QELWindowRecord* dialog, int32_t field) {
  double v = 0;
  if (!length || !ReadDlgItemDimension(dialog, field, &v)) return 0;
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

int32_t UnitCodeFromPopupIndex(int32_t index) {
  switch (index) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 0;
    default: return 1;
  }
}

int PromptForNumber(QELWindowRecord* window, int32_t promptId, int32_t* value) {
  for (;;) {
    char text[8] = {};
    if (!QELPromptBox(window, promptId, text, 7)) return 0;
    const char* p = text;
    int64_t n = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
      digits = true;
      if (n <= 30000) n = n * 10 + (*p - '0');
      ++p;
    }
    if (digits && n <= 30000) {
      if (value) *value = static_cast<int32_t>(n);
      return 1;
    }
    QELErrorWindow(window, 1014, nullptr, nullptr);
  }
}
