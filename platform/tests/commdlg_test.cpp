/*
 * Drives the file, print and colour dialogs from inside their own modal loops. A test first leaves
 * a step with VokaAgentWhenWindow, keyed by window class and title, and then makes the blocking
 * dialog call. The step runs once that window is up, fills in controls and presses buttons; what a
 * press opens is dealt with by further steps added from within. When the call returns, the test
 * compares the record, the buffers and CommDlgExtendedError. The fixture supplies a virtual clock,
 * a scratch folder with a few files and the buffers the records point at.
 */
#include "dialog_test_support.h"
#include "scratch_home.h"

#include "platform/voka_home.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

class CommonDialogs : public ScratchHome {
 protected:
  void SetUp() override {
    // Has to run first, because dir_ is built from the home folder that the base class prepares.
    ScratchHome::SetUp();
    VokaClockSet(100000);
    VokaTestAgentEnable(true);
    dir_ = VokaHomeDir() + "/docs";
    std::string cmd = dir_;
    ASSERT_EQ(mkdir(dir_.c_str(), 0755), 0);
    for (const char* n : {"a.skc", "b.skc", "c.mol"}) Touch(n);
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  }
  void TearDown() override {
    // Windows go before the agent is reset and switched off, and the base class comes last, in the
    // reverse order of SetUp.
    VokaWindowsShutdown();
    VokaAgentReset();
    VokaTestAgentEnable(false);
    ScratchHome::TearDown();
  }
  void Touch(const char* name) {
    FILE* f = fopen((dir_ + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
  }
  // Returns a record that points into the fixture's own buffers, so two records share them and the
  // later call overwrites the earlier result. It also empties file_, so a test that proposes a
  // name must write it after this call.
  OPENFILENAMEA Ofn(DWORD flags) {
    OPENFILENAMEA o = {};
    o.lStructSize = sizeof o;
    // Pairs of label and pattern; the written NUL at the end and the literal's own one together
    // close the list. The filter index counts from 1, so the sketches are selected.
    o.lpstrFilter = "Sketches (*.skc)\0*.skc\0All Files (*.*)\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    o.nMaxFile = sizeof file_;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = sizeof title_;
    o.lpstrInitialDir = dir_.c_str();
    o.lpstrDefExt = "skc";
    o.Flags = flags;
    file_[0] = '\0';
    return o;
  }
  // A member because lpstrInitialDir points into its text, which has to outlive the dialog call.
  std::string dir_;
  char file_[MAX_PATH] = {};
  char title_[64] = {};
};

TEST_F(CommonDialogs, OpenAnsweredWithAFileName) {
  OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  // -1 would show that the step never ran, which a count of 0 could not.
  int listed = -1;
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) {
    listed = static_cast<int>(SendDlgItemMessageA(dlg, lst1, LB_GETCOUNT, 0, 0));
    SetDlgItemTextA(dlg, edt1, "b");  // the default extension is added
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(listed, 2);  // only the sketches of the folder
  EXPECT_EQ(std::string(file_), dir_ + "/b.skc");
  // The two offsets index into the full path: the first points at the name, the second just past
  // the dot.
  EXPECT_STREQ(file_ + o.nFileOffset, "b.skc");
  EXPECT_STREQ(file_ + o.nFileExtension, "skc");
  EXPECT_STREQ(title_, "b.skc");
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The folder label shows where the dialog looks, whole: a folder whose
// own name is wider than the label keeps the end of that name.
TEST_F(CommonDialogs, AFolderNameWiderThanItsLabelKeepsItsEnd) {
  std::string deep = dir_ + "/AFolderWithAVeryLongNameIndeedThatNeverFitsTheLabel";
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  o.lpstrInitialDir = deep.c_str();
  std::string shown;
  SIZE need = {0, 0};
  RECT has = {0, 0, 0, 0};
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) {
    char text[512] = {};
    GetDlgItemTextA(dlg, stc1, text, sizeof text);
    shown = text;
    HWND label = GetDlgItem(dlg, stc1);
    GetClientRect(label, &has);
    HDC dc = GetDC(label);
    // Text width depends on the font, so the label's own font is selected for the measurement, and
    // the old one is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &need);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    Press(dlg, IDCANCEL);
  });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  // Three characters for the dots and five for the end; a shorter text would make the substr below
  // start out of range.
  ASSERT_GE(shown.size(), 8u);
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(shown.size() - 5), "Label");
  // A client rectangle starts at 0, so its right edge is the width available to the text.
  EXPECT_LE(need.cx, has.right);
}

TEST_F(CommonDialogs, MissingFileIsRefusedUntilCancelled) {
  OPENFILENAMEA o = Ofn(OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  bool warned = false;
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "nothere.skc");
    Press(dlg, IDOK);
    // Runs inside the message box's loop, once the press has opened it.
    VokaAgentAddStep([&, dlg] {
      HWND box = GetActiveWindow();
      ASSERT_NE(box, dlg);
      char text[256];
      // 0xFFFF is the id that a message box gives its text control.
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      warned = strstr(text, "File not found") != nullptr;
      Press(box, IDOK);
      // Closing the warning leaves the file dialog open, and the call would not return without
      // this cancel. dlg is captured by value, since the outer step's parameter is gone when this
      // runs.
      VokaAgentAddStep([dlg] { Press(dlg, IDCANCEL); });
    });
  });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_TRUE(warned);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommonDialogs, TooSmallABufferAndHeadlessCancel) {
  OPENFILENAMEA o = Ofn(OFN_NOCHANGEDIR);
  o.nMaxFile = 8;
  VokaAgentWhenWindow("#32770", "Open", [](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "a.skc");
    Press(dlg, IDOK);
  });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need = 0;
  // When the buffer is too small, its first two bytes receive the size needed: the folder, a
  // slash, the five characters of a.skc and the NUL, so the folder length plus 7.
  memcpy(&need, file_, 2);
  EXPECT_EQ(need, dir_.size() + 7);
  VokaTestAgentEnable(false);
  // A fresh record restores the full buffer size and clears the number left in file_.
  o = Ofn(OFN_NOCHANGEDIR);
  EXPECT_FALSE(GetOpenFileNameA(&o));  // nobody answers: cancelled
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // A wrong structure size is an error of its own, unlike the cancel just above that leaves 0.
  o.lStructSize = 10;
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

// What the hook saw during one dialog, plus a switch that makes it turn down the first file name.
struct HookLog {
  int inits = 0;
  int init_done = 0;
  int file_ok = 0;
  bool refuse_first = true;
};
// The hook is a plain function without captures, so it reaches the running test's log through this
// pointer. The test sets it before the call and clears it afterwards.
HookLog* g_hook = nullptr;

// Receives the messages of the child window made from the template: initialisation, then the
// dialog's notifications.
UINT_PTR CALLBACK ExplorerHook(HWND h, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    ++g_hook->inits;
    // At initialisation lp is the caller's own record, so the test's 77 has to arrive unchanged.
    EXPECT_EQ(reinterpret_cast<OPENFILENAMEA*>(lp)->lCustData, 77);
    SetDlgItemTextA(h, IDC_INSTRUCTION, "Pick a folder");
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    const OFNOTIFYA* n = reinterpret_cast<const OFNOTIFYA*>(lp);
    if (n->hdr.code == CDN_INITDONE) ++g_hook->init_done;
    if (n->hdr.code == CDN_FILEOK) {
      ++g_hook->file_ok;
      // The hook returns TRUE for handled and leaves the real answer in DWLP_MSGRESULT: 1 keeps
      // the dialog open, 0 accepts the name. Here the first OK is refused and the second goes
      // through.
      SetWindowLongPtrA(h, DWLP_MSGRESULT, g_hook->refuse_first ? 1 : 0);
      g_hook->refuse_first = false;
      return TRUE;
    }
  }
  return 0;
}

TEST_F(CommonDialogs, ExplorerStyleChildTemplateWithHook) {
  HookLog log;
  g_hook = &log;
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  o.lpfnHook = ExplorerHook;
  o.lpTemplateName = MAKEINTRESOURCE(IDD_OPEN_CHILD);
  o.lCustData = 77;
  o.lpstrTitle = "Directory Navigator";
  std::string instruction, folder;
  VokaAgentWhenWindow("#32770", "Directory Navigator", [&](HWND dlg) {
    // The template's window is a direct child of the dialog and is recognised by the instruction
    // control it holds.
    HWND child = 0;
    for (HWND c = GetWindow(dlg, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT))
      if (GetDlgItem(c, IDC_INSTRUCTION) != 0) child = c;
    ASSERT_NE(child, 0u);
    char buf[MAX_PATH];
    GetDlgItemTextA(child, IDC_INSTRUCTION, buf, sizeof buf);
    instruction = buf;
    SendMessageA(dlg, CDM_GETFOLDERPATH, sizeof buf, reinterpret_cast<LPARAM>(buf));
    folder = buf;
    // The record does not ask for an existing file, so this name is stopped by the hook alone.
    SetDlgItemTextA(dlg, edt1, "any.any");
    Press(dlg, IDOK);  // refused by the hook
    VokaAgentAddStep([dlg] { Press(dlg, IDOK); });
  });
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(instruction, "Pick a folder");
  EXPECT_EQ(folder, dir_);
  EXPECT_EQ(log.inits, 1);
  EXPECT_EQ(log.init_done, 1);
  // One refused and one accepted press. With refuse_first false from the start it would be 1.
  EXPECT_EQ(log.file_ok, 2);
  EXPECT_EQ(std::string(file_), dir_ + "/any.any");
  g_hook = nullptr;
}

TEST_F(CommonDialogs, SaveAsksBeforeReplacing) {
  OPENFILENAMEA o = Ofn(OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
  // Follows Ofn, which empties the buffer; the dialog then shows this as the proposed name.
  strcpy(file_, "a.skc");
  int asked = 0;
  VokaAgentWhenWindow("#32770", "Save As", [&](HWND dlg) {
    char shown[64];
    GetDlgItemTextA(dlg, edt1, shown, sizeof shown);
    EXPECT_STREQ(shown, "a.skc");  // the proposed name
    Press(dlg, IDOK);
    VokaAgentAddStep([&, dlg] {
      HWND box = GetActiveWindow();
      // Counts a question only if a window other than the dialog is active, so a missing prompt
      // leaves asked at 0 and fails the test.
      if (box == dlg) return;
      ++asked;
      Press(box, IDYES);
    });
  });
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(std::string(file_), dir_ + "/a.skc");
}

TEST_F(CommonDialogs, PrintReturnDefault) {
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  // With this flag the call shows nothing and fills both handles with the default printer's data,
  // which the caller then owns and frees.
  ASSERT_TRUE(PrintDlgA(&pd));
  ASSERT_NE(pd.hDevMode, 0u);
  ASSERT_NE(pd.hDevNames, 0u);
  const char* names = static_cast<const char*>(GlobalLock(pd.hDevNames));
  DEVNAMES dn;
  // The block starts with a header of offsets, counted from the beginning of the block; the
  // strings follow it.
  memcpy(&dn, names, sizeof dn);
  EXPECT_STREQ(names + dn.wDeviceOffset, "VOKA PDF");
  EXPECT_STREQ(names + dn.wDriverOffset, "pdf");
  EXPECT_EQ(dn.wDefault, DN_DEFAULTPRN);
  GlobalUnlock(pd.hDevNames);
  // With the handles set, the default cannot be returned.
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  // Names marked as the default that are not the default printer.
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  char* b = static_cast<char*>(GlobalLock(other));
  // The four WORDs take 8 bytes, so the driver name starts at 8. "pdf" and its NUL end at 12,
  // "Nowhere" and its NUL at 20, where the port follows.
  WORD off[4] = {8, 12, 20, DN_DEFAULTPRN};
  memcpy(b, off, sizeof off);
  strcpy(b + 8, "pdf");
  strcpy(b + 12, "Nowhere");
  strcpy(b + 20, "lpt9");
  GlobalUnlock(other);
  PRINTDLGA p2 = {};
  p2.lStructSize = sizeof p2;
  p2.hDevNames = other;
  EXPECT_FALSE(PrintDlgA(&p2));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_DEFAULTDIFFERENT));
  b = static_cast<char*>(GlobalLock(other));
  // Without the default mark the same names mean a particular printer, so the error changes from a
  // differing default to one that is not found.
  off[3] = 0;
  memcpy(b, off, sizeof off);
  GlobalUnlock(other);
  EXPECT_FALSE(PrintDlgA(&p2));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_PRINTERNOTFOUND));
  GlobalFree(other);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  PRINTDLGA p3 = {};
  p3.lStructSize = sizeof p3;
  // PD_RETURNDC adds a device context for that printer, which the caller has to delete.
  p3.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlgA(&p3));
  EXPECT_NE(p3.hDC, 0u);
  DeleteDC(p3.hDC);
  GlobalFree(p3.hDevMode);
  GlobalFree(p3.hDevNames);
}

TEST_F(CommonDialogs, PrintAndSetupAnsweredByTheAgent) {
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof pd;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  pd.nFromPage = 1;
  pd.nToPage = 9;
  pd.Flags = PD_NOSELECTION;
  VokaAgentWhenWindow("#32770", "Print", [](HWND dlg) {
    // PD_NOSELECTION greys the selection button. Pressing rad3 then picks a page range, which
    // comes back as PD_PAGENUMS.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, rad2)));
    Press(dlg, rad3);
    SetDlgItemTextA(dlg, edt1, "2");
    SetDlgItemTextA(dlg, edt2, "4");
    SetDlgItemTextA(dlg, edt3, "3");
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 4);
  EXPECT_EQ(pd.nCopies, 3);
  pd.Flags = PD_PRINTSETUP;
  VokaAgentWhenWindow("#32770", "Print Setup", [](HWND dlg) {
    Press(dlg, rad2);
    // -1 starts the search at the top of the list, and the match is by prefix, so a longer entry
    // that begins with A4 is found.
    SendDlgItemMessageA(dlg, cmb2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A4"));
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(PrintDlgA(&pd));
  DEVMODEA dm;
  // Copies the structure out so that the handle can be unlocked before the values are compared.
  memcpy(&dm, GlobalLock(pd.hDevMode), sizeof dm);
  GlobalUnlock(pd.hDevMode);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(CommonDialogs, ChooseColorAnsweredByTheAgent) {
  COLORREF custom[16] = {};
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes the dialog start from rgbResult, so the green field is expected to show 2.
  cc.Flags = CC_RGBINIT;
  VokaAgentWhenWindow("#32770", "Color", [](HWND dlg) {
    char buf[8];
    GetDlgItemTextA(dlg, COLOR_GREEN_FIELD, buf, sizeof buf);
    EXPECT_STREQ(buf, "2");
    SetDlgItemInt(dlg, COLOR_RED_FIELD, 200, FALSE);
    SetDlgItemInt(dlg, COLOR_GREEN_FIELD, 100, FALSE);
    SetDlgItemInt(dlg, COLOR_BLUE_FIELD, 50, FALSE);
    // Stores the colour in the fields as a custom one. The caller's array receives it in the first
    // slot.
    Press(dlg, COLOR_ADD_CUSTOM);
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  EXPECT_EQ(custom[0], RGB(200, 100, 50));
  VokaTestAgentEnable(false);
  EXPECT_FALSE(ChooseColorA(&cc));  // nobody answers: unchanged
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
}

TEST_F(CommonDialogs, ChooseColorSwatchesAreClickable) {
  COLORREF custom[16] = {};
  custom[3] = RGB(10, 20, 30);
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  std::vector<std::string> fields;
  // Joins the three fields into one text with a blank after each, such as "10 20 30 ", which is
  // why the expected strings end in a blank.
  auto read = [&fields](HWND dlg) {
    std::string v;
    for (int id : {COLOR_RED_FIELD, COLOR_GREEN_FIELD, COLOR_BLUE_FIELD}) {
      char buf[8];
      GetDlgItemTextA(dlg, id, buf, sizeof buf);
      v += std::string(buf) + " ";
    }
    fields.push_back(v);
  };
  VokaAgentWhenWindow("#32770", "Color", [&](HWND dlg) {
    Press(dlg, 787);  // the last basic colour: white
    // Each reading waits for a step of its own, so that the press before it has been handled and
    // the fields show the new colour.
    VokaAgentAddStep([&, dlg] {
      read(dlg);
      Press(dlg, 780);  // the first grey: black
      VokaAgentAddStep([&, dlg] {
        read(dlg);
        // Shows the caller's fourth custom colour, custom[3], and so must read 10 20 30.
        Press(dlg, 723);  // a custom colour
        VokaAgentAddStep([&, dlg] {
          read(dlg);
          Press(dlg, 742);  // a basic colour, then OK
          Press(dlg, IDOK);
        });
      });
    });
  });
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(fields, (std::vector<std::string>{"255 255 255 ", "0 0 0 ", "10 20 30 "}));
  // The basic colours differ from one another and from the greys.
  EXPECT_NE(cc.rgbResult, RGB(10, 20, 30));
  // True only while the three parts are not all equal, which is what separates a colour from a
  // grey.
  EXPECT_NE(GetRValue(cc.rgbResult) == GetGValue(cc.rgbResult) && GetGValue(cc.rgbResult) == GetBValue(cc.rgbResult),
            true);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace

namespace {

// Pictures of the common dialogs, for people to look at (the setting
// VOKA_DIALOG_PNG_DIR names a folder that keeps them).
TEST_F(CommonDialogs, PicturesOfTheDialogs) {
  std::vector<std::string> written;
  // Always saves one picture in the scratch home, and a second if the setting names a folder. A
  // missing setting becomes an empty text first, because a std::string cannot be made from a null
  // pointer.
  auto shoot = [&written](HWND dlg, const char* name) {
    for (std::string folder : {VokaHomeDir(), std::string(getenv("VOKA_DIALOG_PNG_DIR") ? getenv("VOKA_DIALOG_PNG_DIR") : "")}) {
      if (folder.empty()) continue;
      std::string path = folder + "/" + name;
      if (VokaWriteWindowPng(dlg, path.c_str())) written.push_back(path);
    }
    // Without this cancel the modal call that is waiting would never return.
    Press(dlg, IDCANCEL);
  };
  OPENFILENAMEA o = Ofn(OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) { shoot(dlg, "open.png"); });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof pd;
  pd.nMinPage = pd.nFromPage = 1;
  pd.nMaxPage = pd.nToPage = 3;
  VokaAgentWhenWindow("#32770", "Print", [&](HWND dlg) { shoot(dlg, "print.png"); });
  EXPECT_FALSE(PrintDlgA(&pd));
  CHOOSECOLORA cc = {};
  COLORREF custom[16] = {RGB(255, 0, 0), RGB(0, 128, 0)};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  VokaAgentWhenWindow("#32770", "Color", [&](HWND dlg) { shoot(dlg, "color.png"); });
  EXPECT_FALSE(ChooseColorA(&cc));
  // Three dialogs give three pictures in the scratch home; with the extra folder there are up to
  // six.
  EXPECT_GE(written.size(), 3u);
  for (const std::string& p : written) {
    FILE* f = fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr) << p;
    fseek(f, 0, SEEK_END);
    EXPECT_GT(ftell(f), 500) << p;
    fclose(f);
  }
}

}  // namespace

namespace {

TEST_F(CommonDialogs, OpenWithSeveralFilesChosen) {
  // A third sketch, so that the list has a middle row to take out of the selection.
  Touch("d.skc");
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  // Clicks in the file list: one, then Shift to the third, Ctrl off the second.
  std::string field;
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) {
    HWND lb = GetDlgItem(dlg, lst1);
    ASSERT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 3);  // a, b, d
    RECT r;
    SendMessageA(lb, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Row height from the first item. Clicks go to the middle of a row: half a row down for the
    // first, one and a half for the second, two and a half for the third.
    int row = r.bottom - r.top;
    VokaAgentClick(lb, 5, row / 2, VOKA_BUTTON_LEFT);
    // The agent's key state lasts until it is released, so Shift has to go up before Ctrl goes
    // down or the last click would count with both.
    VokaAgentKey(VK_SHIFT, true);
    VokaAgentClick(lb, 5, 2 * row + row / 2, VOKA_BUTTON_LEFT);
    VokaAgentKey(VK_SHIFT, false);
    VokaAgentKey(VK_CONTROL, true);
    VokaAgentClick(lb, 5, row + row / 2, VOKA_BUTTON_LEFT);
    VokaAgentKey(VK_CONTROL, false);
    VokaAgentAddStep([&, dlg] {
      char buf[256];
      GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
      field = buf;
      Press(dlg, IDOK);
    });
  });
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(field, "\"a.skc\" \"d.skc\"");
  // The folder, a NUL, the names each with a NUL, and a second NUL.
  std::string expected = dir_ + std::string("\0a.skc\0d.skc\0\0", 15);
  EXPECT_EQ(std::string(file_, expected.size()), expected);
  // The first name starts after the folder and its NUL.
  EXPECT_EQ(o.nFileOffset, dir_.size() + 1);
  EXPECT_EQ(VokaAgentFailures(), 0);

  // Typed names work as well; one name alone comes back as one path.
  o = Ofn(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR);
  VokaAgentWhenWindow("#32770", "Open", [](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "\"b.skc\"");
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(GetOpenFileNameA(&o));
  EXPECT_EQ(std::string(file_), dir_ + "/b.skc");
  EXPECT_STREQ(file_ + o.nFileOffset, "b.skc");
  // The old form separates folder and names by blanks.
  o = Ofn(OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR);
  VokaAgentWhenWindow("#32770", "Open", [](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "\"a.skc\" \"c.mol\"");
    Press(dlg, IDOK);
  });
  ASSERT_TRUE(GetOpenFileNameA(&o));
  // Without OFN_EXPLORER the whole answer is one C string, so reading up to the first NUL gives
  // the folder and both names.
  EXPECT_EQ(std::string(file_), dir_ + " a.skc c.mol");
  EXPECT_STREQ(file_ + o.nFileOffset, "a.skc c.mol");
}

TEST_F(CommonDialogs, SeveralFilesRefusedWhenOneIsMissingOrTheBufferIsSmall) {
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  bool warned = false;
  VokaAgentWhenWindow("#32770", "Open", [&](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "\"a.skc\" \"gone.skc\"");
    Press(dlg, IDOK);
    VokaAgentAddStep([&, dlg] {
      HWND box = GetActiveWindow();
      ASSERT_NE(box, dlg);
      char text[256];
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      // Looks for the missing file's own name, so a warning about a.skc, which exists, would not
      // pass.
      warned = strstr(text, "gone.skc") != nullptr;
      Press(box, IDOK);
      VokaAgentAddStep([dlg] { Press(dlg, IDCANCEL); });
    });
  });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_TRUE(warned);
  o = Ofn(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR);
  o.nMaxFile = static_cast<DWORD>(dir_.size() + 8);  // room for the folder, not the names
  VokaAgentWhenWindow("#32770", "Open", [](HWND dlg) {
    SetDlgItemTextA(dlg, edt1, "\"a.skc\" \"b.skc\"");
    Press(dlg, IDOK);
  });
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need;
  memcpy(&need, file_, 2);
  // The folder and its separator, two names of five characters each with a NUL, and the closing
  // NUL: the folder length plus 14, against the plus 8 offered.
  EXPECT_EQ(need, dir_.size() + 1 + 6 + 6 + 1);
}

}  // namespace
