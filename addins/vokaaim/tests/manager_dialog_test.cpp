// The add-in manager dialog as a user meets it through 12157: the add-in
// list (sets' members last first, add-ins without a program left out, the
// mark of a running add-in), the Installation page's directory list, and the
// System Information page's Save As (the saved report, and 9074 when it
// cannot be written). Pictures of the three pages go to VOKA_PNG_DIR.
#include "addins/vokaaim/addin_list_page.h"
#include "addins/vokaaim/directory_list.h"
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/drives.h"
#include "platform/modules.h"
#include "platform/system_info.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vokaaim {
namespace {

struct Host {
  std::map<int32_t, std::string> directories;
  int32_t runResult = 1;  // RunPLProgram
  std::vector<int32_t> asked;
};
Host* g_host = nullptr;

void HostCallback(XILArgs* r, int32_t number) {
  g_host->asked.push_back(number);
  switch (number) {
    case 8184: *static_cast<int32_t*>(r->result) = 1; break;
    case 4045: {
      auto it = g_host->directories.find(*static_cast<int32_t*>(r->args[0]));
      std::strcpy(static_cast<char*>(r->result), it != g_host->directories.end() ? it->second.c_str() : "");
      break;
    }
    case 74:
      *static_cast<int32_t*>(r->args[0]) = 5;
      *static_cast<int32_t*>(r->args[1]) = 0;
      *static_cast<int32_t*>(r->args[2]) = 1;
      *static_cast<char*>(r->args[3]) = 'a';
      break;
    case 51: *static_cast<int32_t*>(r->result) = g_host->runResult; break;
    case 55: std::strcpy(static_cast<char*>(r->result), "10:20:30"); break;
    case 56: std::strcpy(static_cast<char*>(r->result), "12/15/2026"); break;
    default: break;
  }
}

const char kTitle[] = "VOKA/Draw Add-in Manager 2.0.2";

class ManagerDialogTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    g_host = &host_;
    startup_ = Scratch("startup") + "/";
    mkdir(startup_.c_str(), 0755);
    host_.directories[5090] = startup_;
    host_.directories[90] = startup_;
    host_.directories[95] = startup_;
    VokaTestAgentEnable(true);
    VokaAgentReset();
    InHost([] { TheApp().Programs().InitAddInManager(0); });
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    g_host = nullptr;
    ScratchHome::TearDown();
  }
  // Runs work as an intrinsic call would: with the host's callback kept,
  // so host calls reach the scripted host.
  static void InHost(const std::function<void()>& work) {
    TheApp().hostCallback = HostCallback;
    work();
    TheApp().hostCallback = nullptr;
  }
  using Steps = std::vector<std::function<void(HWND)>>;
  // Queues step i; what a step queues itself (answers to the dialogs it
  // opens) comes before the next step.
  static void Chain(std::shared_ptr<Steps> steps, size_t i, HWND dlg) {
    if (i == steps->size()) {
      VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
      return;
    }
    VokaAgentAddStep([steps, i, dlg] {
      (*steps)[i](dlg);
      Chain(steps, i + 1, dlg);
    });
  }
  // Opens the dialog through 12157; the steps run inside its loop, then it
  // is closed.
  void RunManager(Steps steps) {
    auto shared = std::make_shared<Steps>(std::move(steps));
    VokaAgentWhenWindow("#32770", kTitle, [shared](HWND dlg) { Chain(shared, 0, dlg); });
    int32_t result = 0;
    XILArgs a{};
    a.result = &result;
    TheApp().Dispatch(157, &a, HostCallback);
  }
  // The first control of that id on any page (ids 103, 107, 123 are on
  // one page only).
  static HWND PageItem(HWND dlg, int id) {
    for (const VokaWindowInfo& child : VokaAgentListWindows(dlg)) {
      HWND item = GetDlgItem(child.hwnd, id);
      if (item != 0) return item;
    }
    return 0;
  }
  static std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[256] = "";
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  }
  static void AltKey(char c) {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(static_cast<UINT>(c), true);
    VokaAgentKey(static_cast<UINT>(c), false);
    VokaAgentKey(VK_MENU, false);
  }
  static void KeepPicture(HWND dlg, const char* name) {
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      UpdateWindow(dlg);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/" + name).c_str());
    }
  }
  void Register(const char* id, const char* program) {
    InHost([&] {
      ASSERT_TRUE(TheApp().Programs().RegisterAddInProgram(id, std::string("Name ") + id, program, true, true,
                                                           true, 202, std::string("Set ") + program));
    });
  }
  void Touch(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
  }
  // Answers the next message box of the library with OK and keeps its text.
  void CatchMessageBox(std::string* text) {
    VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [text](HWND box) {
      for (const VokaWindowInfo& child : VokaAgentListWindows(box))
        if (child.cls == "Static" && !child.text.empty()) *text = child.text;
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
  }
  // Saves the report through the page's Save As into path.
  void SaveReportAs(HWND dlg, const std::string& path) {
    VokaAgentWhenWindow("#32770", "Save System Information", [path](HWND save) {
      SetDlgItemTextA(save, 1152, path.c_str());
      PostMessageA(save, WM_COMMAND, IDOK, 0);
    });
    PostMessageA(GetParent(PageItem(dlg, 123)), WM_COMMAND, 123, 0);
  }

  Host host_;
  std::string startup_;
};

TEST_F(ManagerDialogTest, TheListShowsEachSetLastMemberFirstAndOnlyAddInsWithAProgram) {
  Register("A", "demoprog");
  Register("B", "demoprog");
  Register("C", "demoprog");
  Register("D", "noprog");  // its program file is nowhere
  Touch(startup_ + "DEMOPROG.EPL");
  InHost([] { TheApp().Programs().SetAddInRunning("B"); });

  std::vector<std::string> listed, directories;
  bool aboutEnabled = true, checkEnabled = false;
  int itemHeight = 0;
  RunManager({
      [&](HWND dlg) {
        HWND list = PageItem(dlg, 107);
        listed = ListTexts(list);
        itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        // C is selected first: not running, so About is off and the check
        // button is on.
        aboutEnabled = IsWindowEnabled(GetDlgItem(GetParent(list), 102)) != FALSE;
        checkEnabled = IsWindowEnabled(GetDlgItem(GetParent(list), 121)) != FALSE;
        KeepPicture(dlg, "addin_manager_list.png");
        AltKey('S');  // the Installation page's own Alt+S is its Set As button
      },
      [&](HWND dlg) {
        KeepPicture(dlg, "addin_manager_system_information.png");
        AltKey('I');
      },
      [&](HWND dlg) {
        directories = ListTexts(PageItem(dlg, 103));
        KeepPicture(dlg, "addin_manager_installation.png");
      },
  });
  EXPECT_EQ(listed, (std::vector<std::string>{"Name C", "Name B", "Name A"}));
  EXPECT_FALSE(aboutEnabled);
  EXPECT_TRUE(checkEnabled);
  EXPECT_GE(itemHeight, 17);  // the mark's height at least
  EXPECT_EQ(directories, (std::vector<std::string>{startup_}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ManagerDialogTest, ListedIdsFollowTheSetsAndSkipEmptyProgramPaths) {
  Register("A", "demoprog");
  Register("B", "demoprog");
  Register("C", "demoprog");
  Register("X", "other");
  std::vector<std::string> ids;
  InHost([&] {
    ids = ListedAddInIds(TheApp().Programs(), [](const std::string& id) { return id == "B" ? "" : "/p/"; });
  });
  EXPECT_EQ(ids, (std::vector<std::string>{"C", "A", "X"}));
}

TEST_F(ManagerDialogTest, CountryCode81TakesTheSecondSetWithTallerTabs) {
  // How far below the client area's top the list page begins.
  auto pageTop = [this](const char* picture) {
    int top = -1;
    RunManager({
        [&](HWND dlg) {
          RECT page = {};
          GetWindowRect(GetParent(PageItem(dlg, 107)), &page);
          POINT origin = {0, 0};
          ClientToScreen(dlg, &origin);
          top = page.top - origin.y;
          KeepPicture(dlg, picture);
        },
    });
    return top;
  };
  int western = pageTop("addin_manager_list.png");
  ASSERT_TRUE(WriteProfileString("intl", "iCountry", "81"));
  TheApp().InitInstance();
  EXPECT_EQ(TheApp().dialogOffset, 1000);
  int japanese = pageTop("addin_manager_list_81.png");
  ASSERT_TRUE(WriteProfileString("intl", "iCountry", nullptr));
  TheApp().InitInstance();
  EXPECT_GT(western, 0);
  EXPECT_EQ(japanese - western, 31 - 25);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ManagerDialogTest, ACheckOnAnAddInThatMayNotBeDisabledSays9056) {
  InHost([] {
    ASSERT_TRUE(TheApp().Programs().RegisterAddInProgram("A", "Name A", "demoprog", true, true, false, 202, ""));
    TheApp().Programs().SetAddInRunning("A");
  });
  Touch(startup_ + "DEMOPROG.EPL");
  std::string message;
  bool checkEnabled = true;
  RunManager({
      [&](HWND dlg) {
        HWND page = GetParent(PageItem(dlg, 107));
        checkEnabled = IsWindowEnabled(GetDlgItem(page, 121)) != FALSE;
        CatchMessageBox(&message);
        PostMessageA(page, WM_COMMAND, 121, 0);
      },
  });
  EXPECT_FALSE(checkEnabled);
  EXPECT_EQ(message, "The Add-in you selected cannot be disabled.");
  bool running = false;
  InHost([&] { running = TheApp().Programs().IsAddInRunning("A"); });
  EXPECT_TRUE(running);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ManagerDialogTest, AnAddInThatCannotStartCanBeRemovedFromItsErrorDialog) {
  Register("A", "demoprog");
  Touch(startup_ + "DEMOPROG.EPL");
  host_.runResult = 0;  // the program does not load
  std::string shown;
  std::vector<std::string> before, after;
  RunManager({
      [&](HWND dlg) {
        HWND list = PageItem(dlg, 107);
        before = ListTexts(list);
        VokaAgentWhenWindow("#32770", "VOKA Add-in Manager", [&](HWND error) {
          char text[256] = "";
          GetDlgItemTextA(error, 102, text, sizeof text);
          shown = text;
          PostMessageA(error, WM_COMMAND, 100, 0);
        });
        PostMessageA(GetParent(list), WM_COMMAND, 121, 0);
      },
      [&](HWND dlg) { after = ListTexts(PageItem(dlg, 107)); },
  });
  EXPECT_EQ(before, std::vector<std::string>{"Name A"});
  EXPECT_EQ(shown, "Can not enable the \"Name A\" Add-in.");
  EXPECT_TRUE(after.empty());
  bool installed = true;
  InHost([&] { installed = TheApp().Programs().IsAddInInstalled("A"); });
  EXPECT_FALSE(installed);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ManagerDialogTest, RemovingTheInstallDirectoryFallsBackToTheStartupDirectory) {
  std::string extra = Scratch("extra") + "/";
  mkdir(extra.c_str(), 0755);
  InHost([&] {
    AddInDirectoryList list("VOKAAIM.INI", true, startup_, &TheApp().enumeration);
    ASSERT_EQ(list.Add(AddInDirectoryEntry{extra, "", "", ""}, "", "", false, false), 0);
  });
  WritePrivateProfileString("VOKA/Draw Add-in Manager", "InstallDir", extra.c_str(), "VOKAAIM.INI");
  std::vector<std::string> listed, left;
  bool removeAtFirst = true, removeOnSecond = false;
  std::string message, installText;
  RunManager({
      [&](HWND) { AltKey('I'); },
      [&](HWND dlg) {
        HWND list = PageItem(dlg, 103), page = GetParent(list);
        listed = ListTexts(list);
        removeAtFirst = IsWindowEnabled(GetDlgItem(page, 101)) != FALSE;
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(103, LBN_SELCHANGE), static_cast<LPARAM>(list));
        removeOnSecond = IsWindowEnabled(GetDlgItem(page, 101)) != FALSE;
        CatchMessageBox(&message);
        PostMessageA(page, WM_COMMAND, 101, 0);
      },
      [&](HWND dlg) {
        HWND list = PageItem(dlg, 103);
        left = ListTexts(list);
        char text[256] = "";
        GetDlgItemTextA(GetParent(list), 104, text, sizeof text);
        installText = text;
      },
  });
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], startup_);
  EXPECT_EQ(strcasecmp(listed[1].c_str(), extra.c_str()), 0) << listed[1];
  EXPECT_FALSE(removeAtFirst);
  EXPECT_TRUE(removeOnSecond);
  EXPECT_EQ(message.rfind("You have removed the current installation directory", 0), 0u) << message;
  EXPECT_EQ(left, std::vector<std::string>{startup_});
  EXPECT_EQ(installText, startup_);
  char stored[256] = "";
  GetPrivateProfileString("VOKA/Draw Add-in Manager", "InstallDir", "", stored, sizeof stored, "VOKAAIM.INI");
  EXPECT_EQ(std::string(stored), startup_);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Install with several files chosen in the Open box (empty files here):
// each is installed in turn and a failure does not stop the next; an archive whose extension is
// in capitals is read as an install information file, and only the one
// ending exactly in ".exe" is run as an archive (which cannot run here:
// 9076, then 9030). A network install directory without a connected drive
// stops the whole command with 9073.
TEST_F(ManagerDialogTest, InstallTakesEachChosenFileInTurn) {
  std::string source = Scratch("source") + "/";
  mkdir(source.c_str(), 0755);
  for (const char* name : {"a.inf", "b.inf", "c.EXE", "d.exe"}) {
    std::ofstream(source + name) << "";
  }
  host_.directories[96] = Scratch("temp") + "/";
  mkdir(host_.directories[96].c_str(), 0755);
  std::vector<std::string> messages;
  std::function<void()> answer = [&] {
    VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [&](HWND box) {
      for (const VokaWindowInfo& child : VokaAgentListWindows(box))
        if (child.cls == "Static" && !child.text.empty()) messages.push_back(child.text);
      answer();
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
  };
  auto install = [&](HWND dlg) {
    VokaAgentWhenWindow("#32770", "Select Add-in to Install", [&](HWND open) {
      SetDlgItemTextA(open, edt1, source.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
      SetDlgItemTextA(open, edt1, "\"a.inf\" \"b.inf\" \"c.EXE\" \"d.exe\"");
      PostMessageA(open, WM_COMMAND, IDOK, 0);
    });
    answer();
    PostMessageA(GetParent(PageItem(dlg, 103)), WM_COMMAND, 119, 0);
  };
  // An empty file names no program: the install says its files are
  // missing; the archive's failure is reported as an unreadable file.
  const std::string broken =
      "Unable to install the Add-in because some of the required files are missing from the installation "
      "directory or are corrupted.";
  const std::string unreadable = "Unable to read install information file.";
  RunManager({[&](HWND) { AltKey('I'); }, install});
  VokaAgentReset();
  EXPECT_EQ(messages, (std::vector<std::string>{broken, broken, broken,
                                                "Unable to execute the self-extracting archive file " + source +
                                                    "d.exe.",
                                                unreadable}));

  messages.clear();
  WritePrivateProfileString("VOKA/Draw Add-in Manager", "InstallDir", "\\\\nosuchserver\\share\\addins\\",
                            "VOKAAIM.INI");
  RunManager({[&](HWND) { AltKey('I'); }, install});
  VokaAgentReset();
  EXPECT_EQ(messages, std::vector<std::string>{"Unable to find installation directory on the network."});
}

// A name typed without its extension in the Install and Remove boxes opens
// the install information file of that name: the install goes on to its
// program (missing here) and the removal asks its question, where a name
// the boxes had spoiled would be an unreadable file.
TEST_F(ManagerDialogTest, ANameTypedWithoutItsExtensionOpensTheInstallInformationFile) {
  std::string source = Scratch("source") + "/";
  mkdir(source.c_str(), 0755);
  std::ofstream(source + "demo.inf") << "ID=DEMO\nNAME=Demo\nPROGRAM=DEMOPROG\n";
  std::vector<std::string> messages;
  auto answerNo = [&] {
    VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [&](HWND box) {
      for (const VokaWindowInfo& child : VokaAgentListWindows(box))
        if (child.cls == "Static" && !child.text.empty()) messages.push_back(child.text);
      PostMessageA(box, WM_COMMAND, IDNO, 0);
    });
  };
  auto typeIn = [&](const char* title, int command) {
    return [&, title, command](HWND dlg) {
      VokaAgentWhenWindow("#32770", title, [&](HWND open) {
        SetDlgItemTextA(open, edt1, (source + "demo").c_str());
        PostMessageA(open, WM_COMMAND, IDOK, 0);
      });
      answerNo();
      PostMessageA(GetParent(PageItem(dlg, 103)), WM_COMMAND, command, 0);
    };
  };
  RunManager({[&](HWND) { AltKey('I'); }, typeIn("Select Add-in to Install", 119),
              typeIn("Select Add-in to Deinstall", 120)});
  VokaAgentReset();
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Unable to install the Add-in because some of the required files are missing from the "
                          "installation directory or are corrupted.",
                          "Are you sure you want to delete the Demo Add-in?"}));
}

// Add on the Installation page: the directory chosen in the directory box
// (a local one) joins the add-in directories in lower case, the user hears
// that the program must be restarted, and the list shows it.
TEST_F(ManagerDialogTest, AnAddedLocalDirectoryIsListedAfterTheRestartNotice) {
  std::string chosen = Scratch("More AddIns") + "/";
  mkdir(chosen.c_str(), 0755);
  std::string message;
  std::vector<std::string> listed;
  RunManager({
      [&](HWND) { AltKey('I'); },
      [&](HWND dlg) {
        VokaAgentWhenWindow("#32770", "Select Startup Directory for VOKA/Base", [&](HWND box) {
          SetDlgItemTextA(box, edt1, chosen.c_str());
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          SetDlgItemTextA(box, edt1, "None");
          PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        CatchMessageBox(&message);
        PostMessageA(GetParent(PageItem(dlg, 103)), WM_COMMAND, 100, 0);
      },
      [&](HWND dlg) { listed = ListTexts(PageItem(dlg, 103)); },
  });
  std::string stored = chosen;
  for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(message, "To use the Add-ins in the directory you selected, you must quit and restart VOKA/Draw.");
  EXPECT_EQ(listed, (std::vector<std::string>{startup_, stored}));
  char value[64] = "";
  GetPrivateProfileString("VOKA/Draw Add-in Directories", (stored + "::::::").c_str(), "", value, sizeof value,
                          "VOKAAIM.INI");
  EXPECT_STREQ(value, "\"\",\"\",0,0");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// An add-in installed from the Installation page is listed on the Add-ins
// page when the user switches back to it.
TEST_F(ManagerDialogTest, AnAddInInstalledOnTheInstallationPageIsListedBackOnTheAddInsPage) {
  std::string source = Scratch("source") + "/";
  mkdir(source.c_str(), 0755);
  std::ofstream(source + "demo.inf") << "ID=DEMO\nNAME=Demo\nPROGRAM=DEMOPROG\nVERSION=202\nSIZE=0\n";
  std::ofstream(source + "DEMOPROG.EPL") << "program";
  std::vector<std::string> messages, before, after;
  std::function<void()> answer = [&] {
    VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [&](HWND box) {
      for (const VokaWindowInfo& child : VokaAgentListWindows(box))
        if (child.cls == "Static" && !child.text.empty()) messages.push_back(child.text);
      answer();
      PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) != 0 ? IDNO : IDOK, 0);
    });
  };
  RunManager({
      [&](HWND dlg) { before = ListTexts(PageItem(dlg, 107)); },
      [&](HWND) { AltKey('I'); },
      [&](HWND dlg) {
        VokaAgentWhenWindow("#32770", "Select Add-in to Install", [&](HWND open) {
          SetDlgItemTextA(open, edt1, (source + "demo.inf").c_str());
          PostMessageA(open, WM_COMMAND, IDOK, 0);
        });
        answer();
        PostMessageA(GetParent(PageItem(dlg, 103)), WM_COMMAND, 119, 0);
      },
      [&](HWND) { AltKey('D'); },
      [&](HWND dlg) { after = ListTexts(PageItem(dlg, 107)); },
  });
  VokaAgentReset();
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(messages, std::vector<std::string>{"Installation of Demo is complete."});
  EXPECT_EQ(after, std::vector<std::string>{"Demo"});
}

TEST_F(ManagerDialogTest, ASecondOpeningWhileOneIsOpenIsRefused) {
  std::string message;
  bool secondOpened = false;
  RunManager({
      [&](HWND) {
        CatchMessageBox(&message);
        // A PL routine run from the dialog asks for the manager again.
        int32_t result = 0;
        XILArgs a{};
        a.result = &result;
        TheApp().Dispatch(157, &a, HostCallback);
        int managers = 0;
        for (const VokaWindowInfo& w : VokaAgentListWindows(0))
          if (w.text == kTitle) ++managers;
        secondOpened = managers > 1;
      },
  });
  EXPECT_FALSE(secondOpened);
  EXPECT_EQ(message, "Please close the VOKA/Base Add-in Manager dialog box before using the VOKA/Draw Add-in Manager.");
  // Closed, it opens again.
  bool opened = false;
  RunManager({[&](HWND) { opened = true; }});
  EXPECT_TRUE(opened);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(ManagerDialogTest, ConnectNetworkDriveAsksForTheLoginAndCancelGivesMinus1) {
  std::string service, user, password;
  VokaAgentWhenWindow("#32770", "Connect to File Service", [&](HWND login) {
    char text[256] = "";
    GetDlgItemTextA(login, 105, text, sizeof text);
    service = text;
    GetDlgItemTextA(login, 103, text, sizeof text);
    user = text;
    GetDlgItemTextA(login, 104, text, sizeof text);
    password = text;
    PostMessageA(login, WM_COMMAND, IDCANCEL, 0);
  });
  char unused[] = "", remote[] = "\\\\server\\share", name[] = "<PROMPT>", secret[] = "<prompt>";
  int32_t size = 16, result = 0;
  char device[16] = "G:";
  XILArgs a{};
  void* args[] = {unused, unused, remote, name, secret, &size, device};
  for (int i = 0; i < 7; ++i) a.args[i] = args[i];
  a.result = &result;
  TheApp().Dispatch(53, &a, HostCallback);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(service, "\\\\server\\share");
  EXPECT_EQ(user, "") << "a field reading exactly <PROMPT> starts empty";
  EXPECT_EQ(password, "<prompt>");
  EXPECT_STREQ(device, "G:") << "untouched after Cancel";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The report as saved, with what depends on the machine and the clock
// blotted out.
std::string Blot(const std::string& report) {
  std::istringstream in(report);
  std::string line, out;
  bool machineList = false;
  const char* machine[] = {"Created ", "Processor:", "Operating system:", "Available memory:", "Physical memory:",
                           "Display:", "Default printer:", "System directory:"};
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (machineList && !line.empty() && line[0] == '\t') continue;
    machineList = line == "Disk drives:" || line == "Applications running:" || line == "EXEs and DLLs loaded:";
    for (const char* prefix : machine)
      if (line.rfind(prefix, 0) == 0) line = std::string(prefix) + " *";
    out += line + "\n";
  }
  return out;
}

TEST_F(ManagerDialogTest, SaveAsWritesTheReportAndAFailedSaveSays9074) {
  Register("A", "demoprog");
  Register("D", "noprog");
  Touch(startup_ + "DEMOPROG.EPL");
  InHost([] { TheApp().Programs().SetAddInRunning("D"); });
  std::string saved = Scratch("BASEINFO.txt");
  std::string unwritable = Scratch("no/such/folder/DRAWINFO.txt");
  std::string message;
  RunManager({
      [&](HWND) { AltKey('S'); },
      [&](HWND dlg) { SaveReportAs(dlg, saved); },
      [&](HWND dlg) {
        SaveReportAs(dlg, unwritable);
        CatchMessageBox(&message);
      },
  });
  std::ifstream file(saved, std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("\r\n"), std::string::npos);
  EXPECT_EQ(Blot(report),
            "VOKA Add-in Manager System Information\n"
            "Created  *\n"
            "VOKA/Draw version 5.0.1a, 32-bit\n"
            "VOKA Add-in Manager version 2.0.2\n" +
                TheApp().LoadText(9002) +
                "\n"
                "Processor: *\n"
                "Operating system: *\n"
                "Available memory: *\n"
                "Physical memory: *\n"
                "Display: *\n"
                "Default printer: *\n"
                "System directory: *\n"
                "Disk drives:\n"
                "Applications running:\n"
                "EXEs and DLLs loaded:\n"
                "Add-ins installed:\n"
                "\tName A 2.0.2\n"
                "\n"
                "\n"
                "Currently running Add-ins:\n"
                "\tName D\n");
  EXPECT_EQ(message, "Unable to save system information to the file you selected.");
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The Save box of the System Information page belongs to the manager,
// which belongs to the host's window: each stands above its owner.
TEST_F(ManagerDialogTest, TheSaveBoxStandsAboveTheManagerAboveTheHostWindow) {
  HWND host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
  ASSERT_NE(host, HWND(0));
  TheApp().mainWindow = host;
  HWND manager = 0, managerOwner = 0, saveOwner = 0;
  std::vector<HWND> order;
  RunManager({
      [&](HWND) { AltKey('S'); },
      [&](HWND dlg) {
        manager = dlg;
        VokaAgentWhenWindow("#32770", "Save System Information", [&](HWND save) {
          saveOwner = GetWindow(save, GW_OWNER);
          // The host is activated under the open dialogs, as a click on it
          // does: they stay above it.
          SetActiveWindow(host);
          for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT))
            if (h == save || h == manager || h == host) order.push_back(h);
          PostMessageA(save, WM_COMMAND, IDCANCEL, 0);
        });
        managerOwner = GetWindow(dlg, GW_OWNER);
        PostMessageA(GetParent(PageItem(dlg, 123)), WM_COMMAND, 123, 0);
      },
  });
  TheApp().mainWindow = 0;
  DestroyWindow(host);
  EXPECT_EQ(managerOwner, host);
  EXPECT_EQ(saveOwner, manager);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], manager);
  EXPECT_EQ(order[2], host);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A message box of the manager belongs to the manager: when the manager is
// raised under it (as the window manager does when the file box of Install
// closes), the box comes along and stays in front.
TEST_F(ManagerDialogTest, AMessageBoxStaysAboveTheManagerWhenTheManagerIsRaised) {
  HWND host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
  ASSERT_NE(host, HWND(0));
  TheApp().mainWindow = host;
  std::string extra = Scratch("extra") + "/";
  mkdir(extra.c_str(), 0755);
  InHost([&] {
    AddInDirectoryList list("VOKAAIM.INI", true, startup_, &TheApp().enumeration);
    ASSERT_EQ(list.Add(AddInDirectoryEntry{extra, "", "", ""}, "", "", false, false), 0);
  });
  WritePrivateProfileString("VOKA/Draw Add-in Manager", "InstallDir", extra.c_str(), "VOKAAIM.INI");
  HWND manager = 0, box = 0, boxOwner = 0;
  bool managerWaits = false;
  std::vector<HWND> order;
  RunManager({
      [&](HWND) { AltKey('I'); },
      [&](HWND dlg) {
        manager = dlg;
        HWND list = PageItem(dlg, 103), page = GetParent(list);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        // Removing the install directory from the list says 9068.
        VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [&](HWND shown) {
          box = shown;
          boxOwner = GetWindow(shown, GW_OWNER);
          managerWaits = IsWindowEnabled(manager) == FALSE;
          SetWindowPos(manager, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
          for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT))
            if (h == shown || h == manager || h == host) order.push_back(h);
          PostMessageA(shown, WM_COMMAND, IDOK, 0);
        });
        PostMessageA(page, WM_COMMAND, 101, 0);
      },
  });
  TheApp().mainWindow = 0;
  DestroyWindow(host);
  ASSERT_NE(box, HWND(0));
  EXPECT_EQ(boxOwner, manager);
  EXPECT_TRUE(managerWaits);
  EXPECT_EQ(order, (std::vector<HWND>{box, manager, host}));
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The System Information page says what the machine is: its own system,
// processor and memory, the disk of the add-ins' install folder, the
// system directory and printer, and the user's own programs by their
// names, long ones included.
TEST_F(ManagerDialogTest, TheSystemInformationPageDescribesTheRealMachine) {
  VokaMachineFacts machine;
  machine.system = "Linux";
  machine.release = "6.12.3-amd64";
  machine.processor = "AMD EPYC 7B13";
  machine.totalPhys = 25000000000ull;
  machine.availPhys = 17000000000ull;
  VokaSetMachineFactsForTesting(&machine);
  VokaSetDiskFreeBytesForTesting('C', 3000000000LL);
  std::string page;
  RunManager({
      [&](HWND) { AltKey('S'); },
      [&](HWND dlg) {
        HWND report = PageItem(dlg, 122);
        ASSERT_NE(report, HWND(0));
        int n = GetWindowTextLengthA(report);
        std::vector<char> text(static_cast<size_t>(n) + 1);
        GetWindowTextA(report, text.data(), n + 1);
        page.assign(text.data());
        KeepPicture(dlg, "addin-manager-system-information.png");
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      },
  });
  VokaSetMachineFactsForTesting(nullptr);
  VokaResetDrivesForTesting();
  EXPECT_NE(page.find("Operating system: Linux: 6.12.3\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Processor: AMD EPYC 7B13\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Physical memory: 25,000,000,000 bytes installed\r\n"), std::string::npos) << page;
  EXPECT_NE(page.find("Available memory: 17,000,000,000 bytes available\r\n"), std::string::npos) << page;
  // The disk is that of the add-ins' install folder (here the start-up
  // directory), with its own free space, not capped at 2 GB.
  EXPECT_NE(page.find("Disk drives:\r\n\t" + startup_ + "   Fixed 3,000,000,000 bytes available\r\n"),
            std::string::npos)
      << page;
  // A Linux path ends in its own separator.
  char windows[256] = "";
  GetWindowsDirectory(windows, sizeof windows);
  std::string system = windows;
  if (system.back() != '/') system += '/';
  EXPECT_NE(page.find("System directory: " + system + "\r\n"), std::string::npos) << page;
  // No printer in the profile: the layer's own PDF printer.
  EXPECT_NE(page.find("Default printer: VOKA PDF,pdf,"), std::string::npos) << page;
  // This program's name is longer than twelve characters: it is listed.
  char program[MAX_PATH + 1] = {};
  GetModuleFileNameA(0, program, MAX_PATH);
  std::string name = program;
  name = name.substr(name.find_last_of('/') + 1);
  EXPECT_NE(page.find("\t  " + name.substr(0, 15)), std::string::npos) << page;
  for (const char* untrue : {"Windows NT", "Pentium", "4,294,967,295", "C:   Fixed", ".exe", "_Total"})
    EXPECT_EQ(page.find(untrue), std::string::npos) << untrue << "\n" << page;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
}  // namespace vokaaim
