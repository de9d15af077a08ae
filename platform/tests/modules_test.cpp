// The module table: the program, built-in modules and their exports, and
// the refusal of every name the suite does not ship.
#include "platform/modules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/resources.h"

namespace {

// Seven and Eight return different values so that a call through a looked-up pointer shows which
// table entry was found.
INT_PTR Seven() { return 7; }
INT_PTR Eight() { return 8; }

// Each row gives a name, an ordinal and a function. The ordinals are free numbers, not positions
// in the table.
const VokaModuleExport kExports[] = {
    {"QAP_InitializeV", 1, &Seven},
    {"QAP_Terminate", 2, &Eight},
    {nullptr, 75, &Eight},  // exported by ordinal only
};

// The constructor of the constant below registers the module during static initialisation, before
// any test runs. kExports stands above it in the same file and is therefore ready; the 3 must
// match its number of rows.
struct RegisterTestModule {
  RegisterTestModule() { VokaRegisterBuiltinModule("vokatestmod", kExports, 3); }
} const kRegisterTestModule;

std::string RealProgramPath() {
  char buf[PATH_MAX];
  // readlink writes no NUL, so the string is built from the returned length. A failure gives an
  // empty string.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The key is the lower-case base name without drive, folders, a leading "lib" or the extension. A
// name with a space or semicolon, or with nothing after the last slash, gives an empty key.
TEST(Modules, ModuleKeyStripsDirectoriesAndEnds) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"quadrel.dll", "quadrel"},
      {"C:\\VOKA\\QUADREL.DLL", "quadrel"},
      {"/tmp/evil/quadrel.dll", "quadrel"},
      {"../../quadrel", "quadrel"},
      {"libquadrel.so", "quadrel"},
      {"qelctl32", "qelctl32"},
      {"assist.dll.", "assist"},
      {"c:assist.dll", "assist"},
      {"", ""},
      {"dir/", ""},
      {"bad name.dll", ""},
      {"semi;colon", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(voka::ModuleKey(c.name), c.key) << c.name;
}

TEST(Modules, ProgramHandleAndFileName) {
  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, 0u);
  EXPECT_EQ(GetModuleHandle("platform_tests"), program);
  EXPECT_EQ(GetModuleHandle("PLATFORM_TESTS.EXE"), program);
  char buf[PATH_MAX];
  DWORD n = GetModuleFileName(0, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), RealProgramPath());
  EXPECT_EQ(n, std::strlen(buf));
  EXPECT_EQ(GetModuleFileName(program, buf, sizeof buf), n);
  // The program is never freed.
  EXPECT_TRUE(FreeLibrary(program));
  EXPECT_EQ(GetModuleHandle(nullptr), program);
}

TEST(Modules, FileNameIsCutAndTerminated) {
  char buf[6];
  // The filler shows how far the call writes: of the six bytes, the fifth must still be 'x'
  // afterwards.
  std::memset(buf, 'x', sizeof buf);
  SetLastError(0);
  // A size of 4 leaves room for three characters and the NUL. The result is the buffer size, not
  // the length of the text, and the last error tells that the path was cut.
  EXPECT_EQ(GetModuleFileName(0, buf, 4), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(buf, 3), RealProgramPath().substr(0, 3));
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(buf[4], 'x');
  EXPECT_EQ(GetModuleFileName(0, buf, 0), 0u);
  EXPECT_EQ(GetModuleFileName(0x7654321u, buf, sizeof buf), 0u);
}

// The module table is shared by the whole process, so this test needs a count of zero at its
// start. Tests that load this module have to free it as often as they loaded it.
TEST(Modules, BuiltinModuleCountsReferences) {
  EXPECT_EQ(GetModuleHandle("vokatestmod"), 0u);
  HMODULE a = LoadLibrary("vokatestmod.dll");
  ASSERT_NE(a, 0u);
  HMODULE b = LoadLibraryEx("C:\\somewhere\\VOKATESTMOD.DLL", 0, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetModuleHandle("vokatestmod"), a);
  char buf[PATH_MAX];
  ASSERT_GT(GetModuleFileName(a, buf, sizeof buf), 0u);
  std::string program = RealProgramPath();
  // The folder passed to LoadLibraryEx leaves no trace: the reported path is made of the program's
  // folder and the module's name.
  EXPECT_EQ(std::string(buf), program.substr(0, program.rfind('/')) + "/vokatestmod.dll");

  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandle("vokatestmod"), a);  // one reference left
  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(GetModuleHandle("vokatestmod"), 0u);
  // Once the last reference is gone the old handle is refused, both for freeing and for looking up
  // exports.
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ(GetProcAddress(a, "QAP_Terminate"), nullptr);
}

TEST(Modules, ExportsByNameAndOrdinal) {
  HMODULE m = LoadLibrary("vokatestmod");
  ASSERT_NE(m, 0u);
  FARPROC init = GetProcAddress(m, "QAP_InitializeV");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init(), 7);
  // MAKEINTRESOURCE packs a small number into the pointer argument, which is how an ordinal is
  // told from a name.
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(1)), init);
  FARPROC by_ordinal = GetProcAddress(m, MAKEINTRESOURCE(75));
  ASSERT_NE(by_ordinal, nullptr);
  EXPECT_EQ(by_ordinal(), 8);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, "qap_initializev"), nullptr);  // names keep their case
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // The table has three rows, but none declares ordinal 3.
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(3)), nullptr);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(0)), nullptr);
  EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Modules, LinkedModuleIsLoadedFromTheStart) {
  static const VokaModuleExport kLinked[] = {{"Ctl3dEnabled", 5, &Seven}};
  VokaRegisterLinkedModule("vokalinked.dll", kLinked, 1);
  HMODULE m = GetModuleHandle("VOKALINKED");
  ASSERT_NE(m, 0u);
  ASSERT_NE(GetProcAddress(m, MAKEINTRESOURCE(5)), nullptr);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(5))(), 7);
  EXPECT_EQ(LoadLibrary("vokalinked.dll"), m);
  // One LoadLibrary is followed by three frees, which all succeed without unloading the module.
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));  // the program's reference stays
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandle("vokalinked"), m);
}

TEST(Modules, UnknownNamesFailAsMissingModules) {
  // The list mixes real system libraries, paths that climb out of the folder, names with an empty
  // key, and "assist.dll", whose key is valid but which no module here is registered under.
  for (const char* name : {"kernel32.dll", "/lib/x86_64-linux-gnu/libc.so.6", "libc.so.6",
                           "../../../etc/passwd", "", "bad name.dll", "assist.dll"}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(name), 0u) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
  }
  EXPECT_EQ(LoadLibrary(nullptr), 0u);
  EXPECT_EQ(GetModuleHandle("kernel32"), 0u);
}

TEST(Modules, SharedLibraryBesideTheProgram) {
  // The build puts libvokatestlib.so beside the test program.
  HMODULE a = LoadLibrary("C:\\elsewhere\\VokaTestLib.dll");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(LoadLibrary("vokatestlib"), a);
  FARPROC proc = GetProcAddress(a, "VokaTestLibraryAnswer");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc(), 42);  // the library's function returns a long, as FARPROC does
  EXPECT_EQ(GetProcAddress(a, "NoSuchFunction"), nullptr);
  char text[32];
  // The result counts the 21 characters without the NUL.
  EXPECT_EQ(LoadString(a, 1, text, sizeof text), 21);
  EXPECT_STREQ(text, "Shared library string");
  char buf[PATH_MAX];
  ASSERT_GT(GetModuleFileName(a, buf, sizeof buf), 0u);
  std::string program = RealProgramPath();
  // Unlike a built-in module, which is reported with a .dll name, this one is reported as the file
  // that was loaded.
  EXPECT_EQ(std::string(buf), program.substr(0, program.rfind('/')) + "/libvokatestlib.so");
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandle("vokatestlib"), 0u);
  // Loading again after the last reference went works.
  HMODULE b = LoadLibrary("vokatestlib.dll");
  EXPECT_NE(b, 0u);
  EXPECT_TRUE(FreeLibrary(b));
}

TEST(Modules, SharedLibraryIsLookedForOnlyBesideTheProgram) {
  // A shared library is looked up only as lib<name>.so in the program's
  // folder (here a test folder): a path in the name changes nothing.
  std::string dir = ::testing::TempDir() + "voka_modules_" + std::to_string(getpid());
  // The process id in the folder name keeps test programs running at the same time apart.
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  voka::SetModuleSearchDirForTesting(dir);
  EXPECT_EQ(LoadLibrary("vokanosuchlib.dll"), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // A file that is no shared object fails as a missing module too.
  ASSERT_EQ(system(("echo junk > '" + dir + "/libvokajunk.so'").c_str()), 0);
  EXPECT_EQ(LoadLibrary("vokajunk.dll"), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The search folder is process-wide state, so it is reset before the test folder goes;
  // SharedLibraryBesideTheProgram needs its library found beside the program.
  voka::SetModuleSearchDirForTesting("");
  ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
