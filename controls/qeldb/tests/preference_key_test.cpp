// The login dialog's saved entries in the per-user registry.
#include "controls/qeldb/preference_key.h"

#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class PreferenceKey : public ScratchHome {
 protected:
  // name -> data of every value of the key, read the way the dialog does.
  std::map<std::string, std::string> Values(const char* name) {
    std::map<std::string, std::string> out;
    CPreferenceKey key(name, false);
    std::string data, valueName;
    for (DWORD i = 0; key.EnumValue(i, &data, &valueName); ++i) out[valueName] = data;
    return out;
  }
};

TEST_F(PreferenceKey, EntriesAreNamedByCountAndMatchedWithoutCase) {
  {
    CPreferenceKey key("LoginDialog\\Databases", true);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_TRUE(key.AddToList("A"));
  }
  EXPECT_EQ(Values("LoginDialog\\Databases"), (std::map<std::string, std::string>{{"", "A"}, {"key1", "A"}}));
  CPreferenceKey("LoginDialog\\Databases", true).AddToList("B");
  EXPECT_EQ(Values("LoginDialog\\Databases"),
            (std::map<std::string, std::string>{{"", "B"}, {"key1", "A"}, {"key3", "B"}}));
  CPreferenceKey("LoginDialog\\Databases", true).AddToList("a");
  EXPECT_EQ(Values("LoginDialog\\Databases"),
            (std::map<std::string, std::string>{{"", "a"}, {"key1", "A"}, {"key3", "B"}}));
  std::string last;
  EXPECT_TRUE(CPreferenceKey("LoginDialog\\Databases", false).ReadDefaultValue(&last));
  EXPECT_EQ(last, "a");
  // An empty entry writes nothing.
  EXPECT_TRUE(CPreferenceKey("LoginDialog\\Databases", true).AddToList(""));
  EXPECT_EQ(Values("LoginDialog\\Databases").size(), 3u);
}

TEST_F(PreferenceKey, ALongEntryReadsBackAndTheNextOverwritesNothing) {
  const std::string longEntry(400, 'x');
  {
    CPreferenceKey key("LoginDialog\\Hosts", true);
    key.AddToList("first");
    key.AddToList(longEntry);
    key.AddToList("third");
  }
  auto values = Values("LoginDialog\\Hosts");
  EXPECT_EQ(values["key1"], "first");
  EXPECT_EQ(values["key3"], longEntry);
  EXPECT_EQ(values["key4"], "third");
  // The long entry is found again, so it is not saved twice.
  std::string name;
  EXPECT_TRUE(CPreferenceKey("LoginDialog\\Hosts", false).FindValueNameForData(longEntry, &name));
  EXPECT_EQ(name, "key3");

  // A key whose count names a value in use: the next free number is taken.
  {
    CPreferenceKey key("LoginDialog\\Ports", true);
    key.SetValue("key3", "kept");
    key.SetValue("key1", "one");
    key.AddToList("new");  // two values and the default: "key3" is in use
  }
  values = Values("LoginDialog\\Ports");
  EXPECT_EQ(values["key3"], "kept");
  EXPECT_EQ(values["key4"], "new");
}

// The default value is read into 32000 bytes with its terminating zero;
// a listed entry is read whole up to 32000 characters.
TEST_F(PreferenceKey, TheLongestEntriesThatReadBack) {
  const struct {
    size_t length;
    bool asDefault;  // read by ReadDefaultValue
    bool listed;     // read by the enumeration
  } rows[] = {{31999, true, true}, {32000, false, true}, {32001, false, false}};
  for (const auto& row : rows) {
    const std::string text(row.length, 'd');
    {
      CPreferenceKey key("LoginDialog\\Databases", true);
      ASSERT_TRUE(key.IsOpen());
      HKEY raw = 0;
      ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\QEL Information Systems, Inc.\\LoginDialog\\Databases", 0,
                             KEY_ALL_ACCESS, &raw),
                ERROR_SUCCESS);
      RegSetValueEx(raw, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                    static_cast<DWORD>(text.size() + 1));
      RegCloseKey(raw);
    }
    std::string read;
    EXPECT_EQ(CPreferenceKey("LoginDialog\\Databases", false).ReadDefaultValue(&read), row.asDefault) << row.length;
    if (row.asDefault) {
      EXPECT_EQ(read, text) << row.length;
    }
    EXPECT_EQ(Values("LoginDialog\\Databases")[""], row.listed ? text : std::string()) << row.length;
  }
  EXPECT_EQ(VokaRegistryOpenKeyCount(), 0u);
}

TEST_F(PreferenceKey, DamagedValuesArePassedOverAndMissingKeysStayMissing) {
  {
    CPreferenceKey key("LoginDialog\\Services", true);
    DWORD number = 7;
    HKEY raw = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\QEL Information Systems, Inc.\\LoginDialog\\Services", 0,
                           KEY_ALL_ACCESS, &raw),
              ERROR_SUCCESS);
    RegSetValueEx(raw, "key1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    std::string huge(CPreferenceKey::kMaxEntry + 10, 'h');
    RegSetValueEx(raw, "key2", 0, REG_SZ, reinterpret_cast<const BYTE*>(huge.c_str()),
                  static_cast<DWORD>(huge.size() + 1));
    RegSetValueEx(raw, "key3", 0, REG_SZ, reinterpret_cast<const BYTE*>("svc"), 4);
    RegCloseKey(raw);
  }
  auto values = Values("LoginDialog\\Services");
  EXPECT_EQ(values["key1"], "");  // not text
  EXPECT_EQ(values["key2"], "");  // over the bound
  EXPECT_EQ(values["key3"], "svc");

  CPreferenceKey missing("LoginDialog\\Nothing", false);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(missing.AddToList("x"));
  CPreferenceKey again("LoginDialog\\Nothing", false);
  EXPECT_FALSE(again.IsOpen());  // reading never created it
  CPreferenceKey clear("LoginDialog\\Services", false);
  ASSERT_TRUE(clear.IsOpen());
  EXPECT_TRUE(clear.DeleteKey());
  EXPECT_FALSE(CPreferenceKey("LoginDialog\\Services", false).IsOpen());
  EXPECT_EQ(VokaRegistryOpenKeyCount(), 0u);
}

}  // namespace
