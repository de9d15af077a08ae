/*
 * Asks a yes or no question about a list of R-groups, with the query sketch drawn in the dialog.
 * AskAddRgroupsWithDialog turns counts into flags, the constructor makes the list text from them,
 * and DoModal runs the dialog, whose messages reach Proc through StaticProc. The app and the
 * sketch are borrowed and must outlive the dialog.
 */
#include "addins/quadrel/dialogs/rgroup/add_rgroups_dialog.h"

#include "addins/quadrel/dialogs/define/define_page.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/substituents/value_prompt_rules.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

namespace quadrel {
namespace {

enum : int { kQuery = 237, kList = 239 };

}  // namespace

CAddRgroupsDlg::CAddRgroupsDlg(CQuadrelApp& app, int32_t query, const uint16_t* flags, int32_t count, HWND parent)
    : app_(app), query_(query), list_(RgroupListText(flags, count)), parent_(parent) {}

INT_PTR CAddRgroupsDlg::DoModal() {
  INT_PTR result = DialogBoxParamA(app_.Module(), MAKEINTRESOURCE(1006 + app_.dialogOffset), parent_, StaticProc,
                                   reinterpret_cast<LPARAM>(this));
  // Any other result, a dialog that could not be created included, counts as No.
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CALLBACK CAddRgroupsDlg::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  auto* self = reinterpret_cast<CAddRgroupsDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no object yet and get the default handling.
  return self != nullptr ? self->Proc(hwnd, msg, wParam, lParam) : FALSE;
}

INT_PTR CAddRgroupsDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemTextA(hwnd, kList, list_.c_str());
      return TRUE;
    case WM_PAINT:
      // The controls' own painting comes first, so it cannot cover the sketch.
      DefWindowProcA(hwnd, msg, 0, 0);
      if (query_ != 0) {
        BusyScope busy(app_);
        app_.SetDefaultMolFont("Arial", 80, 0);
        app_.DrawSketchPreview(GetDlgItem(hwnd, kQuery), query_, true, 34);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

bool AskAddRgroupsWithDialog(CQuadrelApp& app, HWND parent, int32_t query, const int32_t* counts) {
  uint16_t flags[32] = {};
  // Reads 32 counts, so the caller's array must hold that many.
  for (int i = 0; i < 32; ++i) flags[i] = counts[i] != 0 ? 1 : 0;
  CAddRgroupsDlg dialog(app, query, flags, 32, parent);
  return dialog.DoModal() == IDOK;
}

}  // namespace quadrel
