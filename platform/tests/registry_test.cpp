/*
 * Exercises the Win32-style registry calls against the text file that backs them, checking both
 * what the calls return and what the file holds. Tests either store keys and values through the
 * calls or put hand-written text in place of the file, then read back through the calls. Nothing
 * tells the registry that its file was removed or replaced, so these tests depend on the next call
 * noticing. Some tests count the subkeys of a root key, so each must start without keys left by
 * another. Handles a test opens must be closed before the fixture's teardown, which checks the
 * open count.
 */
#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "platform/voka_home.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using std::string_literals::operator""s;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, the same as an empty file.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the registry file as another process would (a new file).
void ReplaceFile(const std::string& path, const std::string& text) {
  // A fatal assertion in a helper returns only from the helper; the calling test is marked failed
  // but runs on.
  ASSERT_TRUE(voka::WriteFileAtomically(path, text));
}

class Registry : public ScratchHome {
 protected:
  void TearDown() override {
    // The count is taken before the base class tears down. A test that stops early at a failed
    // ASSERT with a key still open reports this failure as well, so look at the first failure in
    // the output.
    EXPECT_EQ(VokaRegistryOpenKeyCount(), 0u) << "a key handle was left open";
    ScratchHome::TearDown();
  }
};

// Returns the stored bytes with their exact length, including any stored terminator, so callers
// compare with literals such as "old\0"s. Data over 256 bytes gives "(error)", like any other
// failed query.
std::string QueryString(HKEY key, const char* name) {
  char buffer[256];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return "(error)";
  }
  return std::string(buffer, size);
}

}  // namespace

TEST_F(Registry, TypedValuesSurviveTheFile) {
  HKEY key = 0;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Voka\\Draw", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The s suffix keeps embedded and trailing NULs that a plain char pointer would lose: this value
  // is 11 bytes, ten characters and the terminator, and the list below is 6.
  const std::string sz = "C:\\Program\0"s;
  const std::string multi = "a\0bc\0\0"s;
  const std::string binary = "\x00\xff\x10%\"\n"s;
  DWORD dword = 0x12345678;
  // The name holds characters a text format has to escape: quotes, a line end and a byte above
  // 127. The literal %41 must come back as three characters, not be decoded to "A".
  const std::string odd_name = "odd \"name\" %41\n\xe9";
  ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(sz.data()),
                          static_cast<DWORD>(sz.size())), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                          static_cast<DWORD>(multi.size())), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, odd_name.c_str(), 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(binary.data()),
                          static_cast<DWORD>(binary.size())), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%"), 4),
            ERROR_SUCCESS);
  // A null name sets the key's unnamed value, which is read back below under the name "". The size
  // of 8 counts the terminator.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("default"), 8),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // Take the file away: the registry is what the file holds.
  const std::string path = VokaRegistryPath();
  const std::string saved = ReadText(path);
  ASSERT_FALSE(saved.empty());
  // With the file gone, the key must be gone too; an answer served from memory would make the
  // later checks pass without the file having been read.
  ASSERT_EQ(remove(path.c_str()), 0);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Voka", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  ReplaceFile(path, saved);

  // Path and value names are looked up in a different case from the one they were created with, so
  // matching must ignore case.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\voka\\DRAW", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  struct Expected {
    const char* name;
    DWORD type;
    std::string data;
  };
  const Expected expected[] = {
      {"path", REG_SZ, sz},
      {"LIST", REG_MULTI_SZ, multi},
      {odd_name.c_str(), REG_BINARY, binary},
      {"count", REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), 4)},
      {"Expand", REG_EXPAND_SZ, "%X%\0"s},
      {"", REG_SZ, "default\0"s},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    BYTE buffer[64];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueEx(key, e.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    // Type and length are checked along with the data, so a lost terminator or a value that came
    // back as another type fails here.
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), e.data);
  }
  // Values are listed in the order they were made, with their names' case.
  char name[64];
  DWORD name_size = sizeof name;
  ASSERT_EQ(RegEnumValue(key, 0, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Path");
  EXPECT_EQ(name_size, 4u);
  // The call replaced the buffer size with the name's length, 4 without the terminator, so it must
  // be reset before the next call.
  name_size = sizeof name;
  // Six values were set, at indexes 0 to 5, so index 6 is the first past the end.
  EXPECT_EQ(RegEnumValue(key, 6, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, SizesAndErrors) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Test", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6),
            ERROR_SUCCESS);

  DWORD size = 0;
  DWORD type = 0;
  // A null buffer asks only for the size: 6, which is "hello" and its terminator.
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  BYTE small[3];
  size = sizeof small;
  // A 3-byte buffer is too small, yet the size still comes back as the 6 bytes needed, so a caller
  // can allocate and retry.
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(RegQueryValueEx(key, "Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key, "Absent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(key, "TEXT"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  HKEY missing = 0;
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "Software\\Nothing", &missing), ERROR_FILE_NOT_FOUND);
  // A failed open must not leave a usable handle behind; the variable is still zero.
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "\\Software", &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCloseKey(0x1234u), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueEx(0x1234u, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
            ERROR_INVALID_HANDLE);

  // A key with subkeys is not deleted; a deleted key's handle says so.
  HKEY child = 0;
  ASSERT_EQ(RegCreateKey(key, "Child", &child), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Test"), ERROR_ACCESS_DENIED);
  // The subkey is deleted while its handle is still open, which sets up the deleted-key error
  // checked next.
  EXPECT_EQ(RegDeleteKey(key, "child"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(child, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKey(key, "child"), ERROR_FILE_NOT_FOUND);
  // A handle to a deleted key still has to be closed, or it would count as open at teardown.
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Test"), ERROR_SUCCESS);
}

TEST_F(Registry, UnnamedValuesAndEnumeration) {
  // The class registration idiom: string values on subkeys of the root.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Voka.Draw\\CLSID", REG_SZ, "{1234}", 0), ERROR_SUCCESS);
  // Voka.Draw already exists, made on the way to its CLSID subkey. The length argument is 0 here,
  // yet the whole string is stored: the read below needs 13 bytes.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Voka.Draw", REG_SZ, "Voka Drawing", 0), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "alpha", REG_SZ, "", 0), ERROR_SUCCESS);
  HKEY empty = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Beta", &empty), ERROR_SUCCESS);
  RegCloseKey(empty);

  char value[32];
  LONG size = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "voka.draw\\clsid", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "{1234}");
  EXPECT_EQ(size, 7);
  size = sizeof value;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Beta", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "") << "a key without an unnamed value reads as empty";
  // Three bytes cannot hold "Voka Drawing", so the call fails and reports 13: twelve characters
  // and the terminator.
  size = 3;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Voka.Draw", value, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 13);
  size = sizeof value;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Gamma", value, &size), ERROR_FILE_NOT_FOUND);

  // Subkeys come in alphabetical order without regard to case.
  const char* order[] = {"alpha", "Beta", "Voka.Draw"};
  for (DWORD i = 0; i < 3; ++i) {
    char name[32];
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, i, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, order[i]);
  }
  char name[32];
  EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);
  // "Voka.Draw" needs 10 bytes with its terminator, so a size of 5 must be refused rather than cut
  // the name short.
  DWORD name_size = 5;
  EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 2, name, &name_size, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  DWORD subkeys = 0;
  DWORD longest = 0;
  ASSERT_EQ(RegQueryInfoKey(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subkeys, &longest,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // Only direct subkeys count: CLSID lies under Voka.Draw and is left out. The longest name, 9,
  // excludes the terminator.
  EXPECT_EQ(subkeys, 3u);
  EXPECT_EQ(longest, 9u);
}

TEST_F(Registry, MalformedFileLoadsWhatItCan) {
  // The header is sound and the last line is ended, so the file loads and bad lines are dropped
  // one by one. Under Good, only "a" is well formed. The others have an odd number of hex digits
  // (b), a type that is no number (c), no closing quote (d), digits that are not hex (e) and a
  // type too large for 32 bits (f).
  ReplaceFile(VokaRegistryPath(),
              "VOKA-REGISTRY 1\n"
              "garbage line\n"
              "\"orphan\"=1:00\n"
              "[HKEY_NOWHERE\\x]\n"
              "@=1:6100\n"
              "[HKEY_CURRENT_USER\\Good]\n"
              "\"a\"=4:01000000\n"
              "\"b\"=4:0100000\n"
              "\"c\"=x:00\n"
              "\"d=1:00\n"
              "\"e\"=1:zz\n"
              "\"f\"=99999999999:00\n"
              "[HKEY_CURRENT_USER\\Bad%zz]\n"
              "\"g\"=1:00\n"
              "[HKEY_CURRENT_USER\\Good\\Sub\n"
              "\"h\"=3:ff\n");
  HKEY key = 0;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "good", &key), ERROR_SUCCESS);
  DWORD count = 0;
  DWORD subkeys = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &count,
                            nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // A count of 1 also shows that "g" and "h", which follow broken key lines, were not added to
  // Good, the last key that did load.
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(subkeys, 0u);
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueEx(key, "a", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  // The data 01000000 is the bytes 01 00 00 00, lowest first, which makes 1.
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryInfoKey(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, &subkeys, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // Good is the only key here, so the line with the bad escape %zz made no key under a partly
  // decoded name.
  EXPECT_EQ(subkeys, 1u);

}

// A file that is not a whole registry file is refused and kept: no call
// reads a part of it as the registry, and no change rewrites it without
// what was lost.
TEST_F(Registry, ADamagedFileIsRefusedAndLeftAsItIs) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Keep\\Tail", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  const std::string whole = ReadText(VokaRegistryPath());
  // Losing four bytes leaves the last line unfinished, as a write that stopped early would.
  const std::string cut = whole.substr(0, whole.size() - 4);
  struct Case {
    const char* what;
    std::string text;
  };
  // Unlike single bad lines, these faults concern the file as a whole: its header or its end. The
  // first text is built with an explicit length because it starts with a NUL, which would
  // otherwise end the string at once.
  const Case cases[] = {
      {"random bytes", std::string("\0\xff\n[\n]\n\"\n@=\n", 13)},
      {"cut inside its last line", cut},
      {"another header", "VOKA-REGISTRY 2\n[HKEY_CURRENT_USER\\Software]\n"},
      {"the header alone without its line end", "VOKA-REGISTRY 1"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplaceFile(VokaRegistryPath(), c.text);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software", &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\New", &key), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Keep\\Tail"), ERROR_BADDB);
    // The create and delete above must have written nothing: the damaged text is still there byte
    // for byte.
    EXPECT_EQ(ReadText(VokaRegistryPath()), c.text);
    std::string path, reason;
    EXPECT_EQ(VokaRegistryFileError(&path, &reason), ERROR_BADDB);
    EXPECT_EQ(path, VokaRegistryPath());
  }
  // A whole file again is read again.
  ReplaceFile(VokaRegistryPath(), whole);
  // Both output pointers may be null when only the status is wanted.
  EXPECT_EQ(VokaRegistryFileError(nullptr, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Keep\\Tail", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, FailedSaveKeepsTheFileAndTheOldValue) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Keep", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 4),
            ERROR_SUCCESS);
  const std::string before = ReadText(VokaRegistryPath());
  // Just one write is made to fail, so the same call repeated further down succeeds.
  voka::testing::FailNextAtomicWrites(1);
  EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4),
            ERROR_CANTWRITE);
  EXPECT_EQ(ReadText(VokaRegistryPath()), before);
  EXPECT_EQ(VokaRegistryFileError(nullptr, nullptr), ERROR_CANTWRITE);
  // The failed change must not linger in memory either: the open handle still reads the value the
  // file holds.
  EXPECT_EQ(QueryString(key, "v"), "old\0"s);
  EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(QueryString(key, "v"), "new\0"s);
  // The successful save clears the error the failed one left.
  EXPECT_EQ(VokaRegistryFileError(nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

namespace {

// Counts the keys below key by a recursive walk, as a registry browser
// does; gives up (and says so) past a depth no real tree reaches.
int CountKeysBelow(HKEY key, int depth) {
  // The large negative result swamps the count, so a runaway walk fails the test's comparison
  // instead of overflowing the stack. A subkey listed with an empty name could cause one, since
  // opening an empty path gives the same key again.
  if (depth > 64) return -1000000;
  int count = 0;
  char name[300];
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    HKEY child = 0;
    if (RegOpenKey(key, name, &child) != ERROR_SUCCESS) continue;
    count += 1 + CountKeysBelow(child, depth + 1);
    // Closed on each pass, since the fixture's teardown expects no open handles.
    RegCloseKey(child);
  }
  return count;
}

}  // namespace

TEST_F(Registry, AKeyNameHoldingANulIsDroppedAndTheRestLoads) {
  // A key whose name is a NUL byte, with a value and a child of its own,
  // between two sound keys.
  ReplaceFile(VokaRegistryPath(),
              "VOKA-REGISTRY 1\n"
              "[HKEY_CLASSES_ROOT\\a]\n"
              "[HKEY_CLASSES_ROOT\\%00]\n"
              "@=1:7800\n"
              "[HKEY_CLASSES_ROOT\\%00\\x]\n"
              "[HKEY_CLASSES_ROOT\\b%00c]\n"
              "[HKEY_CLASSES_ROOT\\d]\n"
              "@=1:6400\n");
  // The child x goes with its dropped parent, and b%00c is dropped whole rather than shortened to
  // b.
  EXPECT_EQ(CountKeysBelow(HKEY_CLASSES_ROOT, 0), 2) << "only a and d load";
  char value[16] = {};
  LONG size = sizeof value;
  EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "d", value, &size), ERROR_SUCCESS);
  // The data 6400 is "d" and its terminator. Reading it shows that loading carried on properly
  // after the dropped keys.
  EXPECT_STREQ(value, "d");
  char name[300];
  for (DWORD i = 0; RegEnumKey(HKEY_CLASSES_ROOT, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    EXPECT_NE(name[0], '\0') << "no key is listed without a name";
  }
}
