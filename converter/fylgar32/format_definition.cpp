// The Format Definition dialog; its texts live on the caller's stack for
// the one modal run.
#include "converter/fylgar32/format_definition.h"

#include <vector>

namespace {

constexpr int kExtensionEdit = 101;
constexpr int kDirectoryEdit = 102;
constexpr int kExtensionMax = 4;
// A Linux folder may be far longer than the old 58 characters; cutting it
// would send output somewhere else, so the whole path is kept.
constexpr int kDirectoryMax = 4095;

FyFormatDefinitionAnswer g_definition_answer = nullptr;

struct Texts {
  std::string* extension;
  std::string* directory;
};

std::string ReadField(HWND dlg, int id, int max) {
  std::vector<char> buf(static_cast<size_t>(max) + 1, 0);
  GetDlgItemTextA(dlg, id, buf.data(), max + 1);
  return buf.data();
}

INT_PTR CALLBACK DefinitionProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* t = reinterpret_cast<Texts*>(lp);
    SetWindowLongPtrA(dlg, DWLP_USER, lp);
    SetDlgItemTextA(dlg, kExtensionEdit, t->extension->c_str());
    SetDlgItemTextA(dlg, kDirectoryEdit, t->directory->c_str());
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  auto* t = reinterpret_cast<Texts*>(GetWindowLongPtrA(dlg, DWLP_USER));
  if (LOWORD(wp) == IDOK && t != nullptr) {
    *t->extension = ReadField(dlg, kExtensionEdit, kExtensionMax);
    *t->directory = ReadField(dlg, kDirectoryEdit, kDirectoryMax);
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  if (LOWORD(wp) == IDCANCEL) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void FySetFormatDefinitionAnswer(FyFormatDefinitionAnswer answer) { g_definition_answer = answer; }

int FyFormatDefinitionDialog(HWND main, std::string* extension, std::string* directory) {
  if (g_definition_answer) return g_definition_answer(extension, directory);
  if (extension == nullptr || directory == nullptr) return 0;
  // The texts change only on OK.
  std::string ext = *extension, dir = *directory;
  Texts t = {&ext, &dir};
  HWND owner = main != 0 && IsWindow(main) ? main : 0;
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "FMTDEF", owner, DefinitionProc,
                              reinterpret_cast<LPARAM>(&t));
  if (r != IDOK) return 0;
  *extension = ext;
  *directory = dir;
  return IDOK;
}
