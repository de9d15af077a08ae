// The Font dialog's stored values: what callers load before a run or page
// visit and read back after it, and the modal run itself.
#include "core/dialogs/dialog_engine.h"
#include "core/fontdialog/font_dialog_internal.h"
#include "core/strings/string_copy.h"

#include <cstring>

namespace {

// One static state carries the stored and working values, the offered groups, the colour and the
// sample handle. A modal run puts the caller's values into the stored set, lets the dialog
// procedure work, then copies the stored set back whatever the result, so the caller sees just
// what the procedure left there. A tab page shares this state, but its host makes the set and get
// calls itself.
constexpr size_t kStoredFaceChars = 33;

// Needs 34 bytes at the destination: the clear puts a terminator after the 33 characters the copy
// may fill.
void CopyFace(char* to, const char* from) {
  std::memset(to, 0, kStoredFaceChars + 1);
  QELstrncpy(to, from, kStoredFaceChars);
}

}  // namespace

QELFontDlgState& qelFontDlg() {
  static QELFontDlgState state;
  return state;
}

void QELSetFontDlgValues(const QELFontDlgInfo* info, int32_t groups) {
  if (info == nullptr) return;
  QELFontDlgState& s = qelFontDlg();
  s.stored = QELFontDlgInfo{};
  CopyFace(s.stored.face, info->face);
  s.stored.style = info->style;
  s.stored.mask = info->mask;
  s.stored.align = info->align;
  s.stored.size = info->size;
  s.stored.multiple = info->multiple;
  s.groups = groups;
}

// The caller's multiple is not written, so a zeroed struct still has 0 there.
void GetFontDlgValues(QELFontDlgInfo* info) {
  if (info == nullptr) return;
  const QELFontDlgState& s = qelFontDlg();
  CopyFace(info->face, s.stored.face);
  info->style = s.stored.style;
  info->mask = s.stored.mask;
  info->align = s.stored.align;
  info->size = s.stored.size;
}

// Face names compare by case, so "arial" differs from "Arial"; multiple takes no part.
int32_t QELFontDlgDiffers(const QELFontDlgInfo* info) {
  if (info == nullptr) return 0;
  const QELFontDlgInfo& v = qelFontDlg().stored;
  return info->size != v.size || info->mask != v.mask || info->style != v.style ||
                 info->align != v.align || std::strncmp(info->face, v.face, sizeof v.face) != 0
             ? 1
             : 0;
}

void QELSetFontDlgColor(COLORREF colour) { qelFontDlg().colour = colour; }

int32_t QELSelectFontDialog(QELWindowRecord* record, QELFontDlgInfo* info, int32_t groups) {
  return qelRunFontDialog(record, info, groups, QELFontDlgProc);
}

int32_t qelRunFontDialog(QELWindowRecord* record, QELFontDlgInfo* info, int32_t groups,
                         QELEventProc callback) {
  if (info == nullptr) return 0;
  QELSetFontDlgValues(info, groups);
  int32_t result = QELDialogBox(record, kQELFontDialog, callback);
  // A dialog that ended without OK or Cancel (closed from outside) leaves
  // its sample behind; nothing else will free it.
  qelFontDlgFreeSample();
  qelFontDlg().page_active = false;
  GetFontDlgValues(info);
  return result;
}

const QELFontDlgInfo& qelFontDlgWorkingValues() { return qelFontDlg().working; }
int qelFontDlgPageActive() { return qelFontDlg().page_active ? 1 : 0; }
int qelFontDlgHasSample() { return qelFontDlg().sample != 0 ? 1 : 0; }
