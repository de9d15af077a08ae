// The preference dialogs: "SAR Table Preferences" (1004) with every option
// and "SAR Table 2.1 Preferences" (1011) with the table format subset. Both
// read the profile when they open and write it on OK only.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;

struct PreferenceValues {
  int32_t rowMode = 0;     // 0 variable, 1 with a maximum, 2 fixed
  int32_t rowHeight = 50;  // points
  bool promptValues = true;
  bool registerNew = true;
  bool writeFootnotes = true;
  int32_t ifNoAbbreviation = 0;
  int32_t mappings = 0;
  std::string substituentDb;
  std::string language = "English";
  bool repeatData = true;
  int32_t fontSize = 100;
  uint16_t fontStyle = 0;
  std::string fontFace = "Arial";
  bool displayModifiedQuery = true;
  std::string excelPath;
  int32_t excelVersion = 0;
  bool toolbarButton = true;
};

class CPreferencesDlg {
 public:
  // full: dialog 1004; otherwise the reduced dialog 1011.
  CPreferencesDlg(CQuadrelApp& app, bool full);

  // IDOK when the values were written.
  INT_PTR DoModal();

  const PreferenceValues& Values() const { return values_; }

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Proc(UINT msg, WPARAM wParam, LPARAM lParam);
  void Load();
  void Show();
  void Read();
  void Write();
  void ChooseRowMode(int id);
  void CheckHeight(int id);
  void PickFont();
  void PathEdited();
  void BrowseSubstituentDb();
  void BrowseExcel();
  void ReadExcelVersion(bool report);
  bool CheckPath();

  CQuadrelApp& app_;
  bool full_;
  HWND hwnd_ = 0;
  PreferenceValues values_;
};

// The major file version of a program file, -1 when it has no readable
// version resource.
int32_t ProgramMajorVersion(const char* path);

// The substituent database check of the preferences: a missing file is
// looked for in the "DefaultSubstituentDbPath" directory and then asked
// for; the database must have the top-level fields the add-in needs. The
// path may be replaced or emptied; true when it can be used (an empty
// path can).
bool CheckSubstituentDbPath(CQuadrelApp& app, std::string* path, HWND owner);

// 13003 and 13013: the dialog 1004 or 1011.
void ShowPreferencesDialog(CQuadrelApp& app, int32_t dialogId);

}  // namespace quadrel
