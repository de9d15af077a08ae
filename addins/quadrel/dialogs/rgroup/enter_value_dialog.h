// "Enter Value For Rgroup Substituent": asks for a value of a substituent
// that has none in the substituent database (an abbreviation or a field's
// value), and lets the user change two substituent options on the way.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

class CEnterSubstValueDlg {
 public:
  // The sketch is shown (not owned; laid out here in inches); valueName
  // makes the prompt "Enter <name>:"; type 3 integer, 4 real, 5 range,
  // 99 abbreviation, anything else free text; buffer receives the value
  // after OK.
  CEnterSubstValueDlg(CQuadrelApp& app, int32_t sketch, const std::string& valueName, int32_t type,
                      std::string* buffer, uint16_t ifNoAbbreviation, bool prompt, bool include, bool fit,
                      HWND parent);

  // IDOK or IDCANCEL. The options below change only with OK.
  INT_PTR DoModal();
  uint16_t IfNoAbbreviation() const { return ifNoAbbreviation_; }
  bool Prompt() const { return prompt_; }
  bool Include() const { return include_; }

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnOK(HWND hwnd);

  CQuadrelApp& app_;
  int32_t sketch_;
  int32_t type_;
  std::string* buffer_;
  std::string promptText_;
  uint16_t ifNoAbbreviation_;
  bool prompt_;
  bool include_;
  bool fit_;
  HWND parent_;
};

}  // namespace quadrel
