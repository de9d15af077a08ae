// IsProgramRunning (12073) and the process items of the system report over
// the registry's performance data: this test process with and without a
// top-level window, a child process without one, the title list lacking
// its names, a block that does not fit or is cut short, and Windows 95.
#include "addins/vokaaim/process_lists.h"
#include "addins/vokaaim/system_info_items.h"
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/performance_data.h"
#include "platform/registry.h"
#include "platform/tests/process_test_support.h"
#include "platform/tests/scratch_home.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace vokaaim {
namespace {

std::string ProgramName() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 ? n : 0] = '\0';
  std::string text = path;
  return text.substr(text.rfind('/') + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void NoHost(XILArgs*, int32_t) {}

void SetCounters(const std::string& titles) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009", &key),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Counters", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(titles.data()),
                          static_cast<DWORD>(titles.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class ProcessLists : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    child_ = fork();
    if (child_ == 0) {
      execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child_, 0);
    // Until the child has become "sleep" it still bears this program's name.
    ASSERT_TRUE(proctest::WaitFor([]() {
      std::vector<std::string> names = PerfProcessNames();
      return std::find(names.begin(), names.end(), "sleep") != names.end();
    }));
  }
  void TearDown() override {
    if (window_ != 0) DestroyWindow(window_);
    SetWindowsVersionForTesting(-1);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    ScratchHome::TearDown();
  }
  void OpenWindow() {
    window_ = CreateWindowEx(0, "STATIC", "Test", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    ASSERT_NE(window_, 0u);
  }
  bool Dispatched(const std::string& name) {
    uint8_t result = 7;
    XILArgs a{};
    a.args[0] = const_cast<char*>(name.c_str());
    a.result = &result;
    TheApp().Dispatch(73, &a, NoHost);
    EXPECT_LE(result, 1);
    return result == 1;
  }
  pid_t child_ = 0;
  HWND window_ = 0;
};

TEST_F(ProcessLists, ProgramsWithATopLevelWindowAreRunning) {
  const std::string me = ProgramName();
  ASSERT_GE(me.size(), 6u);
  struct Case {
    std::string name;
    bool with_window;
    bool without_window;
  } cases[] = {
      {me, true, false},
      {me.substr(2, 4), true, false},  // a part of the name does
      {Upper(me), true, false},
      {"sleep", false, false},  // running, but without a window
      {"no-such-program", false, false},
      {me + "x", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramRunning(c.name), c.without_window) << c.name;
  OpenWindow();
  for (const Case& c : cases) {
    EXPECT_EQ(IsProgramRunning(c.name), c.with_window) << c.name;
    EXPECT_EQ(Dispatched(c.name), c.with_window) << c.name;
  }
  DestroyWindow(window_);
  window_ = 0;
  EXPECT_FALSE(IsProgramRunning(me));
}

TEST_F(ProcessLists, TitlesWithoutProcessOrIdProcessGiveFalse) {
  OpenWindow();
  const std::string me = ProgramName();
  ASSERT_TRUE(IsProgramRunning(me));
  const std::string cases[] = {
      std::string("230\0Process\0\0", 13),                // no "ID Process"
      std::string("784\0ID Process\0\0", 16),             // no "Process"
      std::string("230\0process\0784\0ID Process\0\0", 28),  // compared with case
      std::string("230\0Process\0" "9999\0ID Process\0\0", 29),  // no counter with that index
      std::string("232\0Process\0" "784\0ID Process\0\0", 28),   // an object the data lacks
  };
  for (const std::string& titles : cases) {
    SetCounters(titles);
    EXPECT_FALSE(IsProgramRunning(me)) << titles.substr(0, 12);
  }
  // The first matching pair counts.
  SetCounters(std::string("230\0Process\0" "784\0ID Process\0" "1\0Process\0\0", 38));
  EXPECT_TRUE(IsProgramRunning(me));
}

TEST_F(ProcessLists, ShortBlocksGrowAndCutBlocksAreRefused) {
  std::vector<uint8_t> block;
  EXPECT_FALSE(QueryPerformanceObject("230", 64, 0, &block)) << "too short and not grown";
  ASSERT_TRUE(QueryPerformanceObject("230", 64, 4000, &block));
  std::vector<PerfInstance> instances;
  ASSERT_TRUE(ReadPerfInstances(block, 784, &instances));
  ASSERT_FALSE(instances.empty());
  EXPECT_EQ(instances.back().name, u"_Total");
  bool me = false, child = false;
  for (const PerfInstance& i : instances) {
    ASSERT_TRUE(i.has_id);
    me = me || i.id == static_cast<uint32_t>(getpid());
    child = child || (i.id == static_cast<uint32_t>(child_) && i.name == u"sleep");
  }
  EXPECT_TRUE(me);
  EXPECT_TRUE(child);
  ASSERT_TRUE(ReadPerfInstances(block, 9999, &instances));
  EXPECT_FALSE(instances.front().has_id) << "no counter with that index";
  // A cut block is refused, never read past its end: every cut through
  // the headers and first instances, then every 13th.
  for (size_t size = 0; size < block.size(); size += size < 600 ? 1 : 13) {
    std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_FALSE(ReadPerfInstances(cut, 784, &instances)) << size;
  }
  // A block without objects has no instances.
  ASSERT_TRUE(QueryPerformanceObject("232", 12000, 1000, &block));
  EXPECT_FALSE(ReadPerfInstances(block, 784, &instances));
}

TEST_F(ProcessLists, ReportItemsListTheProcessesThatFit) {
  std::string applications = GetSystemInfoItem(kInfoApplications, 8192, "\n");
  std::string modules = GetSystemInfoItem(kInfoModules, 8192, "\n");
  // The user's programs by the names the system gives them: no ".exe" made
  // up, no total of all processes, no kernel threads (which belong to root
  // and so to a user running as root).
  EXPECT_NE(applications.find("  sleep\n"), std::string::npos);
  EXPECT_NE(modules.find("\nsleep\n"), std::string::npos);
  EXPECT_EQ(applications.find(".exe"), std::string::npos) << applications;
  EXPECT_EQ(applications.find("_Total"), std::string::npos) << applications;
  EXPECT_EQ(applications.find("  kthreadd\n"), std::string::npos) << applications;
  EXPECT_EQ(applications.find("  ksoftirqd"), std::string::npos) << applications;
  // A long name is listed, not left blank.
  EXPECT_EQ(applications.find("\n  \n"), std::string::npos) << applications;
  // Only what fits: each entry whole.
  std::string small = GetSystemInfoItem(kInfoApplications, 20, "\n");
  EXPECT_LT(small.size(), 20u);
  EXPECT_TRUE(small.empty() || small.back() == '\n');
  SetWindowsVersionForTesting(0);
  EXPECT_EQ(GetSystemInfoItem(kInfoApplications, 8192, "\n"), "");
  EXPECT_EQ(GetSystemInfoItem(kInfoModules, 8192, "\n"), "");
  OpenWindow();
  EXPECT_FALSE(IsProgramRunning(ProgramName())) << "no tool-help functions";
}

}  // namespace
}  // namespace vokaaim
