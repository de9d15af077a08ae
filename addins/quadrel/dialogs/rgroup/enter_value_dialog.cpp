/*
 * Asks for the text of one substituent value, with its sketch drawn in the dialog. The constructor
 * lays the sketch out, DoModal runs the dialog, and Proc fills the controls and hands OK to OnOK,
 * which checks the text before it stores anything. Only an accepted OK changes the caller's buffer
 * and the options kept in the object; Cancel leaves them as they were passed in.
 */
#include "addins/quadrel/dialogs/rgroup/enter_value_dialog.h"

#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/substituents/value_prompt_rules.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <vector>

namespace quadrel {
namespace {

enum : int {
  kIfNoAbbreviation = 164,
  kInclude = 165,
  kSketch = 186,
  kValue = 188,
  kPromptText = 189,
  kPromptFlag = 190,
  kHelp = 220,
};
constexpr int kOptionCount = 4;  // strings 5043-5046

}  // namespace

CEnterSubstValueDlg::CEnterSubstValueDlg(CQuadrelApp& app, int32_t sketch, const std::string& valueName, int32_t type,
                                         std::string* buffer, uint16_t ifNoAbbreviation, bool prompt, bool include,
                                         bool fit, HWND parent)
    : app_(app),
      sketch_(sketch),
      type_(type),
      buffer_(buffer),
      promptText_("Enter " + valueName + ":"),
      ifNoAbbreviation_(ifNoAbbreviation),
      prompt_(prompt),
      include_(include),
      fit_(fit),
      parent_(parent) {
  // A zero sketch means there is none: it is neither laid out here nor drawn later.
  if (sketch_ != 0) {
    // Laid out in inches; the caller's units come back afterwards.
    int32_t units = GetUnits();
    SetUnits(1);
    LayoutMol(sketch_, 0.4);
    SetUnits(units);
  }
}

INT_PTR CEnterSubstValueDlg::DoModal() {
  INT_PTR result = DialogBoxParamA(app_.Module(), MAKEINTRESOURCE(1002 + app_.dialogOffset), parent_, StaticProc,
                                   reinterpret_cast<LPARAM>(this));
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CALLBACK CEnterSubstValueDlg::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
  auto* self = reinterpret_cast<CEnterSubstValueDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  return self != nullptr ? self->Proc(hwnd, msg, wParam, lParam) : FALSE;
}

void CEnterSubstValueDlg::OnOK(HWND hwnd) {
  HWND edit = GetDlgItem(hwnd, kValue);
  int length = GetWindowTextLengthA(edit);
  // One character more than the text for the terminator; an empty box still gives a valid buffer
  // of one.
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
  std::string value(text.data());
  // The check gives the string number of its message, or zero for an acceptable text. After a
  // refusal the dialog stays open with the text selected, ready to be typed over.
  if (int32_t message = CheckSubstituentValueText(value, type_); message != 0) {
    app_.MessageBoxId(static_cast<UINT>(message), MB_OK, -1);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return;
  }
  LRESULT index = SendDlgItemMessageA(hwnd, kIfNoAbbreviation, CB_GETCURSEL, 0, 0);
  // With nothing selected the index is negative and the earlier option is kept.
  if (index >= 0 && index < kOptionCount) ifNoAbbreviation_ = static_cast<uint16_t>(index);
  prompt_ = IsDlgButtonChecked(hwnd, kPromptFlag) == BST_CHECKED;
  include_ = IsDlgButtonChecked(hwnd, kInclude) == BST_CHECKED;
  if (buffer_ != nullptr) *buffer_ = value;
  EndDialog(hwnd, IDOK);
}

INT_PTR CEnterSubstValueDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(hwnd, kPromptText, promptText_.c_str());
      HWND list = GetDlgItem(hwnd, kIfNoAbbreviation);
      EnableWindow(list, TRUE);
      // The strings are added in the order of their numbers, so a list index is the option's
      // value: 5043 is option 0 and 5046 is option 3.
      for (int i = 0; i < kOptionCount; ++i)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app_.LoadText(5043 + i).c_str()));
      // The box is only hidden for other value types. It is still set below and read by OnOK, so
      // the flag comes back unchanged.
      if (type_ != kValueAbbreviation) ShowWindow(GetDlgItem(hwnd, kInclude), SW_HIDE);
      // An option outside 0 to 3 selects the first entry.
      SendMessageA(list, CB_SETCURSEL, ifNoAbbreviation_ < kOptionCount ? ifNoAbbreviation_ : 0, 0);
      CheckDlgButton(hwnd, kPromptFlag, prompt_ ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(hwnd, kInclude, include_ ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_PAINT:
      DefWindowProcA(hwnd, msg, 0, 0);
      if (sketch_ != 0) {
        app_.SetDefaultMolFont("Arial", 80, 0);
        app_.DrawSketchPreview(GetDlgItem(hwnd, kSketch), sketch_, fit_, 34);
      }
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOK(hwnd);
          return TRUE;
        case IDCANCEL:
          EndDialog(hwnd, IDCANCEL);
          return TRUE;
        case kHelp: {
          std::string path = app_.GetVOKADirectoryPath(95) + app_.LoadText(2002).substr(0, 255);
          WinHelpA(hwnd, path.c_str(), HELP_CONTEXT, 9008);
          return TRUE;
        }
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace quadrel
