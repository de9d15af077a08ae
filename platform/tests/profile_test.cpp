/*
 * Tests the INI calls against real files in a scratch home. Bare names such as "app.ini" resolve
 * to the folder VokaWindowsDir gives, so many tests plant exact bytes there with WriteText, call
 * the API by the bare name and compare the bytes from ReadText. The later tests aim at the reuse
 * of parsed files: changes made outside the API, and a second process that writes the same file in
 * turns. That process is this same binary, started through proctest::Spawn with a filter that
 * selects ProfileHelper.Peer.
 */
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/voka_home.h"
#include "process_test_support.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps CR and LF as they are in the file, which the line-end test needs. A file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncates and rewrites the file in place, unlike the atomic write, which replaces it. The stream
// closes on return, so the text is there for the next read.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

using std::string_literals::operator""s;

struct ReadCase {
  const char* what;
  const char* file;  // nullptr: no file at all
  const char* app;
  const char* key;
  const char* def;
  DWORD size;
  std::string expected;  // the bytes up to and including the final NUL(s)
  // The length without the closing NULs. In a list each name's own NUL counts: "a", NUL, "B", NUL
  // gives 4, and the one that ends the list is left out.
  DWORD result;
};

class Profile : public ScratchHome {};

}  // namespace

TEST_F(Profile, ReadsByTheDocumentedRules) {
  const std::string kTwo = "[Sec]\nKey=Value\nOther=2\n";
  // The expected texts need the s suffix: it keeps NULs inside a literal, where a plain C string
  // would end at the first. Results cut short differ by kind. A single value of size 4 holds 3
  // characters and one NUL; a list of size 8 holds 6 characters and two NULs, so "alpha" with its
  // NUL fits and "beta" is lost.
  const std::vector<ReadCase> cases = {
      {"exact names", "[Sec]\nKey=Value\n", "Sec", "Key", "d", 64, "Value\0"s, 5},
      {"section and key ignore case", "[Sec]\nKey=Value\n", "sEC", "KEY", "d", 64, "Value\0"s, 5},
      {"blanks around names and values", "  [ Sec ]  \n  Key  =  Value  \n", "Sec", "Key", "d", 64,
       "Value\0"s, 5},
      {"double quotes stripped", "[S]\nK=\"  quoted \"\n", "S", "K", "", 64, "  quoted \0"s, 9},
      {"single quotes stripped", "[S]\nK='x'\n", "S", "K", "", 64, "x\0"s, 1},
      {"unmatched quote kept", "[S]\nK=\"x\n", "S", "K", "", 64, "\"x\0"s, 2},
      {"semicolon inside a value kept", "[S]\nK=a;b\n", "S", "K", "", 64, "a;b\0"s, 3},
      {"CRLF line ends", "[S]\r\nK=V\r\n", "S", "K", "", 64, "V\0"s, 1},
      {"missing key gives the default", "[S]\nK=V\n", "S", "Nope", "def", 64, "def\0"s, 3},
      {"default loses its trailing blanks", "[S]\n", "S", "K", "def \t ", 64, "def\0"s, 3},
      {"null default is empty", "[S]\n", "S", "K", nullptr, 64, "\0"s, 0},
      {"missing section gives the default", "[S]\nK=V\n", "T", "K", "d", 64, "d\0"s, 1},
      {"missing file gives the default", nullptr, "S", "K", "d", 64, "d\0"s, 1},
      {"garbage gives the default", "\x01\x02[[[\n=\n]]]\n\xff\xfe", "S", "K", "d", 64, "d\0"s, 1},
      {"entries before any section belong to none", "K=V\n[S]\n", "S", "K", "d", 64, "d\0"s, 1},
      {"first repeated key counts", "[S]\nK=1\nk=2\n", "S", "K", "", 64, "1\0"s, 1},
      {"first repeated section counts", "[S]\nK=1\n[s]\nK=2\n", "S", "K", "", 64, "1\0"s, 1},
      {"commented key is absent", "[S]\n;K=1\n", "S", "K", "d", 64, "d\0"s, 1},
      {"key without '=' has an empty value", "[S]\nK\n", "S", "K", "d", 64, "\0"s, 0},
      {"value cut to nSize-1", kTwo.c_str(), "Sec", "Key", "", 4, "Val\0"s, 3},
      {"default cut to nSize-1", "", "S", "K", "default", 4, "def\0"s, 3},
      {"key list", "[S]\na=1\n;c=3\nB=2\n\n[T]\nx=1\n", "S", nullptr, "d", 64, "a\0B\0\0"s, 4},
      {"key list of an empty section", "[S]\n[T]\nx=1\n", "S", nullptr, "d", 64, "\0\0"s, 0},
      {"key list cut to nSize-2", "[S]\nalpha=1\nbeta=2\n", "S", nullptr, "", 8, "alpha\0\0\0"s, 6},
      {"section names", "[A]\nx=1\n[b]\n[a]\n", nullptr, nullptr, "d", 64, "A\0b\0\0"s, 4},
      {"section names cut to nSize-2", "[Alpha]\n[Beta]\n", nullptr, "k", "", 5, "Alp\0\0"s, 3},
      {"section names of a missing file", nullptr, nullptr, nullptr, "", 64, "\0\0"s, 0},
  };
  const std::string path = VokaWindowsDir() + "/cases.ini";
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a file, so the nullptr cases do not read what the case before them
    // left.
    remove(path.c_str());
    if (c.file != nullptr) WriteText(path, c.file);
    // Four bytes beyond the size passed are filled with '#'. The one at index size must survive
    // the call; for size 4 that is the fifth byte.
    std::vector<char> buffer(c.size + 4, '#');
    DWORD result = GetPrivateProfileString(c.app, c.key, c.def, buffer.data(), c.size, "cases.ini");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
    EXPECT_EQ(buffer[c.size], '#') << "wrote past nSize";
  }
}

TEST_F(Profile, IntReadsTheLeadingNumber) {
  struct IntCase {
    const char* value;  // nullptr: the key is absent
    INT def;
    int expected;
  };
  // An absent or empty value gives the default, but text with no leading number gives 0: with
  // default 7, "" reads as 7 and "abc" as 0. Numbers too large stop at the 32-bit limits. The
  // lowest is written as a subtraction because 2147483648 does not fit an int.
  const IntCase cases[] = {
      {"42", 7, 42},   {"-7", 1, -7},       {"12abc", 7, 12},      {"abc", 7, 0},
      {"", 7, 7},      {nullptr, 7, 7},     {"  15", 7, 15},       {"\"33\"", 7, 33},
      {"+5", 7, 5},    {"99999999999", 0, 2147483647}, {"-99999999999", 0, -2147483647 - 1},
  };
  const std::string path = VokaWindowsDir() + "/int.ini";
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "(absent)" : c.value);
    WriteText(path, c.value == nullptr ? "[S]\n" : std::string("[S]\nK=") + c.value + "\n");
    // The call returns an unsigned number, so negative values are compared after a cast back to
    // int.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("s", "k", c.def, "int.ini")), c.expected);
  }
  remove(path.c_str());
  EXPECT_EQ(GetPrivateProfileInt("S", "K", 5, "int.ini"), 5u) << "missing file";
}

TEST_F(Profile, WritesKeepTheRestOfTheFile) {
  const std::string path = VokaWindowsDir() + "/app.ini";
  WriteText(path, "; settings\n[Layout]\nDialog1=10 20\n\n[Other]\nx=1\n");
  // A name matched without regard to case keeps the spelling in the file: "DIALOG1" changes the
  // value of "Dialog1". A new key goes after the section's last entry, before the blank line, and
  // a new section goes to the end behind a blank line.
  ASSERT_TRUE(WritePrivateProfileString("layout", "DIALOG1", "30 40", "app.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Layout", "Dialog2", "5 6", "app.ini"));
  ASSERT_TRUE(WritePrivateProfileString("New", "Key", "v", "app.ini"));
  EXPECT_EQ(ReadText(path),
            "; settings\n[Layout]\nDialog1=30 40\nDialog2=5 6\n\n[Other]\nx=1\n\n[New]\nKey=v\n");

  // A null value deletes the key; a null key, on the next line, deletes the whole section.
  ASSERT_TRUE(WritePrivateProfileString("Layout", "dialog1", nullptr, "app.ini"));
  ASSERT_TRUE(WritePrivateProfileString("other", nullptr, nullptr, "app.ini"));
  EXPECT_EQ(ReadText(path), "; settings\n[Layout]\nDialog2=5 6\n\n[New]\nKey=v\n");

  // Deleting what is not there changes nothing and is no error.
  EXPECT_TRUE(WritePrivateProfileString("Layout", "Missing", nullptr, "app.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Missing", nullptr, nullptr, "app.ini"));
  // Without a section name there is nothing to delete, and this is an error, unlike deleting
  // something absent.
  EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, "app.ini"));
  EXPECT_EQ(ReadText(path), "; settings\n[Layout]\nDialog2=5 6\n\n[New]\nKey=v\n");
}

TEST_F(Profile, CrlfFilesStayCrlf) {
  const std::string path = VokaWindowsDir() + "/dos.ini";
  WriteText(path, "[S]\r\nA=1\r\n");
  // The added line takes the CRLF ending already used in the file.
  ASSERT_TRUE(WritePrivateProfileString("S", "B", "2", "dos.ini"));
  EXPECT_EQ(ReadText(path), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST_F(Profile, WholeSections) {
  const std::string path = VokaWindowsDir() + "/sec.ini";
  WriteText(path, "[A]\n; note\nx = 1\ny=\"2\"\nbare\n\n[B]\nz=3\n");
  char buffer[64];
  // Whole sections come back with blanks around '=' and comments dropped, but with quotes kept,
  // unlike a read of a single value. The count leaves out the final NUL, so n + 1 bytes take it
  // in.
  DWORD n = GetPrivateProfileSection("a", buffer, sizeof buffer, "sec.ini");
  EXPECT_EQ(std::string(buffer, n + 1), "x=1\0y=\"2\"\0bare\0\0"s);
  // Size 6 leaves 4 characters before the two closing NULs, just enough for "x=1" and its own NUL.
  n = GetPrivateProfileSection("A", buffer, 6, "sec.ini");
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(std::string(buffer, 6), "x=1\0\0\0"s);

  // The new entries replace the old body entirely, comment included, and "q = 2" is stored without
  // its blanks.
  ASSERT_TRUE(WritePrivateProfileSection("A", "p=1\0q = 2\0\0", "sec.ini"));
  EXPECT_EQ(ReadText(path), "[A]\np=1\nq=2\n\n[B]\nz=3\n");
  ASSERT_TRUE(WritePrivateProfileSection("C", "r=4\0\0", "sec.ini"));
  n = GetPrivateProfileSectionNames(buffer, sizeof buffer, "sec.ini");
  EXPECT_EQ(std::string(buffer, n + 1), "A\0B\0C\0\0"s);
  ASSERT_TRUE(WritePrivateProfileSection("b", nullptr, "sec.ini"));
  EXPECT_EQ(ReadText(path), "[A]\np=1\nq=2\n\n[C]\nr=4\n");
}

TEST_F(Profile, ProfileIsWinIniInTheWindowsDirectory) {
  ASSERT_TRUE(WriteProfileString("intl", "iCountry", "81"));
  EXPECT_EQ(ReadText(VokaWinIniPath()), "[intl]\niCountry=81\n");
  EXPECT_EQ(GetProfileInt("INTL", "icountry", 1), 81u);
  char buffer[16];
  // The upper-case name reaches the same file that WriteProfileString wrote.
  EXPECT_EQ(GetPrivateProfileString("intl", "iCountry", "", buffer, sizeof buffer, "WIN.INI"), 2u);
  EXPECT_STREQ(buffer, "81");
  EXPECT_EQ(GetProfileString("intl", "sCountry", "United States", buffer, sizeof buffer), 13u);
}

TEST_F(Profile, NamesWithAPathLiveThere) {
  const std::string path = Scratch("own.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "V", path.c_str()));
  EXPECT_EQ(ReadText(path), "[S]\nK=V\n");
  char buffer[8];
  EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, "own.ini"), 0u)
      << "a bare name looks in the Windows directory only";
  // A missing parent folder is not created; the write fails.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", Scratch("no/such/dir.ini").c_str()));
}

TEST_F(Profile, FailedWriteLeavesTheOldFile) {
  const std::string path = VokaWindowsDir() + "/keep.ini";
  const std::string before = "[S]\nK=old\n; comment\n";
  WriteText(path, before);
  // Only the next atomic write fails, so the same call at the end of this test can succeed.
  voka::testing::FailNextAtomicWrites(1);
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "new", "keep.ini"));
  EXPECT_EQ(ReadText(path), before);
  char buffer[8];
  GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, "keep.ini");
  EXPECT_STREQ(buffer, "old");
  // No temporary file is left beside it.
  DIR* dir = opendir(VokaWindowsDir().c_str());
  ASSERT_NE(dir, nullptr);
  int entries = 0;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The "system" entry is passed over as a normal part of the directory. Anything else besides
    // keep.ini, such as a leftover temporary file, fails both the name check and the count.
    if (name != "." && name != ".." && name != "system") {
      ++entries;
      EXPECT_EQ(name, "keep.ini");
    }
  }
  closedir(dir);
  EXPECT_EQ(entries, 1);
  // The next write goes through.
  EXPECT_TRUE(WritePrivateProfileString("S", "K", "new", "keep.ini"));
  EXPECT_EQ(ReadText(path), "[S]\nK=new\n; comment\n");
}

TEST_F(Profile, TextThatWouldReadBackOtherwiseIsRefused) {
  const std::string path = VokaWindowsDir() + "/safe.ini";
  WriteText(path, "[S]\nK=V\n");
  struct Case {
    const char* app;
    const char* key;
    const char* value;
  };
  // Each text would change its meaning when parsed again: a line break starts a new line, "]" ends
  // the section name early, "a=b" would read as key "a", ";K" as a comment, "[K" as a section
  // start, and a blank key trims to nothing.
  const Case cases[] = {
      {"S", "K", "two\nlines"}, {"S", "K", "x\r[Evil]"}, {"S]x", "K", "v"}, {"S\n", "K", "v"},
      {"S", "a=b", "v"},        {"S", ";K", "v"},        {"S", "[K", "v"},  {"S", "  ", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + "/" + c.key + "/" + c.value);
    EXPECT_FALSE(WritePrivateProfileString(c.app, c.key, c.value, "safe.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // One bad entry refuses the whole call: "a=1" is valid, yet the file stays unchanged.
  EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\0b\nc=2\0\0", "safe.ini"));
  EXPECT_FALSE(WritePrivateProfileSection("S", "=1\0\0", "safe.ini"));
  EXPECT_EQ(ReadText(path), "[S]\nK=V\n");
}

namespace {

// A missing file or key gives an empty string, which equals no padded number, so a polling caller
// simply tries again.
std::string ReadNumber(const std::string& path) {
  char buffer[16] = {};
  GetPrivateProfileString("Turn", "N", "", buffer, sizeof buffer, path.c_str());
  return buffer;
}

// The fixed width keeps the file the same size from one write to the next, so the size cannot
// reveal a change.
std::string Padded(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// Each round uses two numbers, so the highest is 80, well within three digits.
constexpr int kRounds = 40;

}  // namespace

// Reads reuse the parse of a file while it stays as it was; a change by any
// means is still seen by the very next read.
TEST_F(Profile, ReadsSeeChangesMadeBehindTheirBack) {
  const std::string path = Scratch("cached.ini");
  WriteText(path, "[S]\nK=aaa\n");
  char buffer[16];
  ASSERT_EQ(GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, path.c_str()), 3u);
  // The same size, rewritten in place at once: the stamp may not tell.
  WriteText(path, "[S]\nK=bbb\n");
  GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, path.c_str());
  EXPECT_STREQ(buffer, "bbb");
  // Replaced by another file.
  voka::WriteFileAtomically(path, "[S]\nK=ccc\n");
  GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, path.c_str());
  EXPECT_STREQ(buffer, "ccc");
  // A write through the API must also show in the next read, not the parse kept from before it.
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "ddd", path.c_str()));
  GetPrivateProfileString("S", "K", "", buffer, sizeof buffer, path.c_str());
  EXPECT_STREQ(buffer, "ddd");
  EXPECT_EQ(ReadText(path), "[S]\nK=ddd\n");
  ASSERT_EQ(remove(path.c_str()), 0);
  // Once the file is gone the default must come back, 4 characters long, and not the value read
  // earlier.
  EXPECT_EQ(GetPrivateProfileString("S", "K", "none", buffer, sizeof buffer, path.c_str()), 4u);
}

// The peer of the test below: waits for each odd number and answers with
// the next even one.
TEST(ProfileHelper, Peer) {
  // In an ordinary run the role is unset and the test skips itself. The check must come before the
  // next line, because VOKA_TEST_INI is set only for the peer and a null pointer must not reach
  // std::string.
  if (proctest::Role() != "profile-peer") GTEST_SKIP() << "runs only as a peer process";
  const std::string path = getenv("VOKA_TEST_INI");
  for (int i = 1; i <= kRounds; ++i) {
    // In round 1 the peer waits for 001 and answers 002, in round 2 it waits for 003, and so on up
    // to 080.
    ASSERT_TRUE(proctest::WaitFor([&]() { return ReadNumber(path) == Padded(2 * i - 1); }, 10000))
        << "round " << i << " read " << ReadNumber(path);
    ASSERT_TRUE(WritePrivateProfileString("Turn", "N", Padded(2 * i).c_str(), path.c_str()));
  }
}

// Two processes writing one file in turns, values of one size, as fast as
// they can: each read sees the other's last write.
TEST_F(Profile, TwoProcessesSeeEachOthersWrites) {
  const std::string path = Scratch("shared.ini");
  // Set before Spawn because the child inherits a copy of the environment; removing it afterwards
  // does not affect the peer.
  setenv("VOKA_TEST_INI", path.c_str(), 1);
  // The file starts at 000, which is not the 001 the peer waits for, so this process has the first
  // turn.
  ASSERT_TRUE(WritePrivateProfileString("Turn", "N", Padded(0).c_str(), path.c_str()));
  EXPECT_EQ(ReadNumber(path), Padded(0));
  pid_t peer = proctest::Spawn("ProfileHelper.Peer", "profile-peer", Scratch());
  unsetenv("VOKA_TEST_INI");
  for (int i = 1; i <= kRounds; ++i) {
    ASSERT_TRUE(WritePrivateProfileString("Turn", "N", Padded(2 * i - 1).c_str(), path.c_str()));
    bool answered = proctest::WaitFor([&]() { return ReadNumber(path) == Padded(2 * i); }, 10000);
    if (!answered) {
      // A limit of 0 polls once, then kills the peer if it is still running. FAIL returns from the
      // test, so the peer has to be reaped first.
      proctest::Reap(peer, 0);
      FAIL() << "round " << i << " read " << ReadNumber(path);
    }
  }
  // A failed assertion in the peer makes its test run exit with a nonzero code, which brings the
  // failure back to this test.
  EXPECT_EQ(proctest::Reap(peer), 0);
}
