// Resources compiled from tests/fixtures/*.rc by rescomp at build time come
// back byte for byte through the resource calls.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/modules.h"
#include "platform/tests/fixtures/resource_ids.h"

namespace {

// Builds expected layouts: little-endian words and UTF-16 strings.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& W(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& D(uint32_t v) { return W(static_cast<uint16_t>(v)).W(static_cast<uint16_t>(v >> 16)); }
  Bytes& S(const char* ascii) {
    for (const char* p = ascii; *p; ++p) W(static_cast<uint8_t>(*p));
    return W(0);
  }
  Bytes& Raw(const char* s, size_t n) {
    b.insert(b.end(), s, s + n);
    return *this;
  }
  Bytes& Align4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

std::vector<uint8_t> Load(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC info = FindResource(module, name, type);
  if (info == 0) return {};
  HGLOBAL data = LoadResource(module, info);
  const uint8_t* p = static_cast<const uint8_t*>(LockResource(data));
  if (p == nullptr) return {};
  return std::vector<uint8_t>(p, p + SizeofResource(module, info));
}

std::string LoadStr(HINSTANCE module, UINT id, int size = 256) {
  std::vector<char> buf(static_cast<size_t>(size) + 1, 'x');
  int n = LoadString(module, id, buf.data(), size);
  EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf.data()));
  return std::string(buf.data());
}

TEST(Resources, StringTableGivesCodePage1252Bytes) {
  EXPECT_EQ(LoadStr(0, IDS_APP_NAME), "VOKA/Draw");
  EXPECT_EQ(LoadStr(0, IDS_FILE_NAME), "drawicon.fon");
  EXPECT_EQ(LoadStr(0, IDS_UNTITLED), "Untitled %d");
  // \xe9 and a UTF-8 é both give byte 0xE9; the en dash and euro sign
  // their code page 1252 bytes.
  EXPECT_EQ(LoadStr(0, IDS_ACCENTED), "Caf\xe9 \xe9 \x96 \x80");
  EXPECT_EQ(LoadStr(GetModuleHandle(nullptr), IDS_APP_NAME), "VOKA/Draw");
}

TEST(Resources, LoadStringCutsAndTerminates) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(LoadString(0, IDS_LONG, buf, 5), 4);
  EXPECT_STREQ(buf, "0123");
  EXPECT_EQ(buf[5], 'x');
  EXPECT_EQ(LoadString(0, IDS_LONG, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(0, IDS_LONG, buf, 0), 0);
  EXPECT_EQ(LoadString(0, IDS_LONG, nullptr, 8), 0);
}

TEST(Resources, MissingStringsGiveZeroAndEmptyText) {
  char buf[16] = "junk";
  for (UINT id : {0u, 3u, 16u, 9999u, 65535u, 70000u}) {
    EXPECT_EQ(LoadString(0, id, buf, sizeof buf), 0) << id;
    EXPECT_STREQ(buf, "") << id;
  }
}

TEST(Resources, StringBlocksOfTwoScriptsMerge) {
  EXPECT_EQ(LoadStr(0, 15), "Fifteen");
  EXPECT_EQ(LoadStr(0, IDS_SECOND_BLOCK_ONLY), "Thirty-three");
  EXPECT_EQ(LoadStr(0, IDS_UNTITLED), "Untitled %d");
}

TEST(Resources, StaticLibraryScriptsReachTheProgram) {
  EXPECT_EQ(LoadStr(0, 200), "From a static library");
}

TEST(Resources, RcdataComesBackByteForByte) {
  Bytes want;
  want.W(0x0209).W(7).W(0xFFFF).D(1);
  want.Raw("Make&Change;---;", 16).Raw("\0", 1);
  want.Raw("\x01\x02\xff", 3).Raw("rect\0\0", 6);
  EXPECT_EQ(Load(0, MAKEINTRESOURCE(IDR_MENU_TABLE), RT_RCDATA), want.b);
  // The same through the "#n" forms of name and type.
  EXPECT_EQ(Load(0, "#3", "#10"), want.b);
}

TEST(Resources, CustomTypeByNameIgnoresCase) {
  std::vector<uint8_t> spline = Load(0, MAKEINTRESOURCE(6006), "spline");
  ASSERT_EQ(spline.size(), 12u);
  EXPECT_EQ(voka::GetLEFloat(spline.data()), 0.0f);
  EXPECT_EQ(voka::GetLEFloat(spline.data() + 4), 0.25f);
  EXPECT_EQ(voka::GetLEFloat(spline.data() + 8), -1.5f);
}

TEST(Resources, DialogTemplateHasTheClassicLayout) {
  Bytes want;
  // Header: style (DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION |
  // WS_SYSMENU), extended style, item count, x, y, cx, cy, no menu, no
  // class, title, point size and face.
  want.D(0x80C800C0).D(0).W(4).W(20).W(10).W(180).W(60).W(0).W(0).S("Prompt");
  want.W(8).S("MS Sans Serif");
  // LTEXT: WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, static ordinal.
  want.Align4().D(0x50020000).D(0).W(6).W(6).W(40).W(8).W(IDC_PROMPT_TEXT);
  want.W(0xFFFF).W(0x82).S("Name:").W(0);
  // EDITTEXT: ... | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, edit ordinal,
  // empty text.
  want.Align4().D(0x50810080).D(0).W(50).W(4).W(120).W(12).W(IDC_PROMPT_EDIT);
  want.W(0xFFFF).W(0x81).W(0).W(0);
  // DEFPUSHBUTTON: ... | WS_TABSTOP | BS_DEFPUSHBUTTON.
  want.Align4().D(0x50010001).D(0).W(40).W(40).W(40).W(14).W(IDC_PROMPT_OK);
  want.W(0xFFFF).W(0x80).S("OK").W(0);
  // CONTROL of a class by name, WS_VISIBLE taken away.
  want.Align4().D(0x40010000).D(0).W(6).W(22).W(30).W(12).W(311);
  want.S("HSpin").S("%nI|1;200;1|").W(0);
  EXPECT_EQ(Load(0, MAKEINTRESOURCE(IDD_PROMPT), RT_DIALOG), want.b);
}

TEST(Resources, AcceleratorsByName) {
  Bytes want;
  want.W(0).W(3).W(100).W(0);
  want.W(0x01 | 0x04 | 0x80).W(0x70).W(101).W(0);
  EXPECT_EQ(Load(0, "voka/draw", RT_ACCELERATOR), want.b);
}

TEST(Resources, LookupFailuresSetTheirErrors) {
  SetLastError(0);
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(4242), RT_RCDATA), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResource(0, MAKEINTRESOURCE(1), "NOSUCHTYPE"), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(FindResource(0, "#", RT_RCDATA), 0u);
  EXPECT_EQ(FindResource(0, "#99999", RT_RCDATA), 0u);
  EXPECT_EQ(FindResource(0x12345678u, MAKEINTRESOURCE(3), RT_RCDATA), 0u);
  EXPECT_EQ(LoadResource(0, 0), 0u);
  EXPECT_EQ(LoadResource(0, 0x12345678u), 0u);
  EXPECT_EQ(LockResource(0), nullptr);
  EXPECT_EQ(SizeofResource(0, 0), 0u);
  EXPECT_FALSE(FreeResource(0));
}

TEST(Resources, HandlesAreStableAndOfTheirKind) {
  HRSRC a = FindResource(0, MAKEINTRESOURCE(IDR_MENU_TABLE), RT_RCDATA);
  HRSRC b = FindResource(0, MAKEINTRESOURCE(IDR_MENU_TABLE), RT_RCDATA);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a, b);
  HGLOBAL data = LoadResource(0, a);
  ASSERT_NE(data, 0u);
  // A resource handle is not loaded data and the other way round.
  EXPECT_EQ(LockResource(a), nullptr);
  EXPECT_EQ(SizeofResource(0, data), 0u);
  EXPECT_FALSE(FreeResource(data));
  EXPECT_NE(LockResource(data), nullptr);
}

TEST(Resources, NamedModuleKeepsItsOwnResources) {
  // Not loaded yet: its handle does not exist.
  EXPECT_EQ(GetModuleHandle("vokatestres"), 0u);
  HMODULE m = LoadLibrary("VokaTestRes.DLL");
  ASSERT_NE(m, 0u);
  EXPECT_EQ(LoadStr(m, 1), "Module string");
  EXPECT_EQ(LoadStr(0, 1), "VOKA/Draw");
  EXPECT_EQ(LoadStr(m, IDS_APP_NAME + 1), "");
  EXPECT_EQ(Load(m, MAKEINTRESOURCE(1), RT_RCDATA), (std::vector<uint8_t>{'M', 'O', 'D'}));
  EXPECT_TRUE(Load(0, MAKEINTRESOURCE(1), RT_RCDATA).empty());
  EXPECT_TRUE(FreeLibrary(m));
  // A freed module's handle finds nothing any more.
  EXPECT_EQ(FindResource(m, MAKEINTRESOURCE(1), RT_RCDATA), 0u);
  char buf[8];
  EXPECT_EQ(LoadString(m, 1, buf, sizeof buf), 0);
}

}  // namespace
