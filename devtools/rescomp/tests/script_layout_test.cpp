// The binary layouts the compiler writes, checked byte for byte.
#include <cstring>

#include "devtools/rescomp/tests/script_test_support.h"

namespace rescomp {
namespace {

// Returns the first resource whose type and name are both numbers and match, or nullptr. The
// pointer leads into rs, so it holds only while that vector lives and is not changed.
const Resource* Find(const std::vector<Resource>& rs, uint16_t type, uint16_t name) {
  for (const Resource& r : rs) {
    // The flags are tested along with the numbers so that a type or name given as text cannot
    // match by its number field.
    if (r.type.is_number && r.type.number == type && r.name.is_number && r.name.number == name)
      return &r;
  }
  return nullptr;
}

// A string goes to block id / 16 + 1, slot id % 16. So 1 and 15 share block 1, 16 opens block 2 at
// slot 0, and 40 lands in block 3, slot 8. A slot is a length word and that many UTF-16 units with
// no NUL, and an unused slot is a zero length.
TEST_F(ScriptTest, StringsAreStoredInBlocksOfSixteen) {
  std::vector<Resource> rs = Compile(
      "STRINGTABLE\nBEGIN\n  1, \"a\"\n  15 \"\\xe9\\x80\"\n  16 \"b\" \"c\"\n  40 \"\"\nEND\n");
  ASSERT_EQ(rs.size(), 3u);
  const Resource* b1 = Find(rs, kRtString, 1);
  const Resource* b2 = Find(rs, kRtString, 2);
  const Resource* b3 = Find(rs, kRtString, 3);
  ASSERT_TRUE(b1 && b2 && b3);
  Bytes want1;
  want1.W(0).W(1).W('a');
  for (int i = 2; i < 15; ++i) want1.W(0);
  want1.W(2).W(0xE9).W(0x20AC);  // the euro sign's byte 0x80 as UTF-16
  EXPECT_EQ(b1->data, want1.b);
  Bytes want2;
  want2.W(2).W('b').W('c');
  for (int i = 1; i < 16; ++i) want2.W(0);
  EXPECT_EQ(b2->data, want2.b);
  // The only string of block 3 is empty, yet the block is still written: sixteen zero lengths, 32
  // bytes.
  EXPECT_EQ(b3->data, std::vector<uint8_t>(32, 0));
}

TEST_F(ScriptTest, CommentMarksInsideStringsAreText) {
  // A doubled quote inside a string stands for one quote, so the first text is a"//b, five
  // characters. The comment between the two strings and the one after the brace must still be
  // removed.
  std::vector<Resource> rs = Compile("STRINGTABLE { 1 \"a\"\"//b\" /* c */ 2 \"/*x*/\" } // d\n");
  ASSERT_EQ(rs.size(), 1u);
  Bytes want;
  want.W(0).W(5).W('a').W('"').W('/').W('/').W('b');
  want.W(5).W('/').W('*').W('x').W('*').W('/');
  for (int i = 3; i < 16; ++i) want.W(0);
  EXPECT_EQ(rs[0].data, want.b);
}

TEST_F(ScriptTest, PreprocessorReadsHeadersAndConditions) {
  // The second include of ids.h must be skipped by its guard. SQUARE is never used; the header
  // only has to be read past it.
  Write("ids.h",
        "#ifndef IDS_H\n#define IDS_H\n#include \"more.h\"\n"
        "#define IDS_ONE 1\n#define IDS_TWO (IDS_ONE + 1)\n#define APP \"VOKA/Draw\"\n"
        "struct Ignored { int a; }; // C code in a header is skipped\n"
        "#define SQUARE(x) ((x) * (x))\n#endif\n");
  Write("more.h", "#define IDS_THREE 3\n");
  // IDS_TWO expands to (1 + 1), so the first condition holds and OK becomes 1. That in turn
  // selects the #elif branch, while the #error in the untaken branch must not fire.
  std::vector<Resource> rs = Compile(
      "#include \"ids.h\"\n#include \"ids.h\"\n#include <windows.h>\n"
      "#if defined(IDS_H) && IDS_TWO == 2\n#define OK 1\n#else\n#define OK 0\n#endif\n"
      "#ifdef NOT_DEFINED\n#error not here\n#elif OK\n#define PICKED 7\n#endif\n"
      "1 RCDATA { IDS_ONE, IDS_TWO, IDS_THREE, PICKED, APP }\n");
  ASSERT_EQ(rs.size(), 1u);
  Bytes want;
  // Plain numbers take a word each and narrow text takes a byte per character with no NUL, so the
  // data is 8 + 9 = 17 bytes.
  want.W(1).W(2).W(3).W(7);
  for (char c : std::string("VOKA/Draw")) want.B(static_cast<uint8_t>(c));
  EXPECT_EQ(rs[0].data, want.b);
}

TEST_F(ScriptTest, CommandLineDefines) {
  Write("test.rc", "#ifdef JAPANESE\n1 RCDATA { LEVEL }\n#endif\n");
  CompileOptions options;
  options.script = dir_ + "/test.rc";
  // A define without a value is enough for #ifdef, and the other is split at the equals sign.
  // Without JAPANESE the script would yield no resource and the size check would fail.
  options.defines = {"JAPANESE", "LEVEL=5"};
  std::vector<Resource> rs = CompileScript(options).resources;
  ASSERT_EQ(rs.size(), 1u);
  EXPECT_EQ(rs[0].data, Bytes().W(5).b);
}

// Commas between items are optional, the L suffix widens a number to 32 bits, and BYTE stays in
// force across the comma to cover both -1 and 2. Items are packed without padding: the DWORD after
// the first four values starts at offset 10.
TEST_F(ScriptTest, DataItems) {
  std::vector<uint8_t> got = Only(
      "1 RCDATA\nBEGIN\n  -1, 0x7500 1L, (2 + 3) * 4\n  DWORD 0xFFFFFFFF BYTE -1, 2\n"
      "  L\"h\\xe9\", \"a\\\"b\" \"\"\"\"\n  DOUBLE 1.5 FLOAT 0.1\n  WORD 7 PADDED(3, "
      "\"ab\")\nEND\n");
  Bytes want;
  want.W(0xFFFF).W(0x7500).D(1).W(20);
  want.D(0xFFFFFFFF).B(0xFF).B(2);
  // Wide text gives words and narrow text gives bytes, neither with a NUL. The two adjacent narrow
  // strings join into a"b", the last quote coming from the doubled pair.
  want.W('h').W(0xE9).B('a').B('"').B('b').B('"');
  double d = 1.5;
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // The low half of the double goes first, as in little-endian memory.
  want.D(static_cast<uint32_t>(bits)).D(static_cast<uint32_t>(bits >> 32));
  float f = 0.1f;
  uint32_t fbits;
  std::memcpy(&fbits, &f, 4);
  want.D(fbits);
  // PADDED fills the two characters up to three bytes with a zero.
  want.W(7).B('a').B('b').B(0);
  EXPECT_EQ(got, want.b);
}

TEST_F(ScriptTest, CustomTypesByNameNumberAndFile) {
  Write("table.bin", std::string("\x01\x00\xff", 3));
  // An unknown word serves as a type name, a bare number as a type number, and "#12" as the number
  // 12 despite its quotes. DISCARDABLE is a memory option and leaves no trace in the result.
  std::vector<Resource> rs = Compile(
      "7000 MACANSI \"table.bin\"\n6006 SPLINE { 1 }\n\"Named\" 300 { BYTE 9 }\n"
      "\"#12\" RCDATA DISCARDABLE { 2 }\n");
  ASSERT_EQ(rs.size(), 4u);
  EXPECT_FALSE(rs[0].type.is_number);
  EXPECT_EQ(rs[0].type.text, "MACANSI");
  EXPECT_EQ(rs[0].name.number, 7000);
  EXPECT_EQ(rs[0].data, (std::vector<uint8_t>{1, 0, 0xff}));
  EXPECT_EQ(rs[1].type.text, "SPLINE");
  EXPECT_TRUE(rs[2].type.is_number);
  EXPECT_EQ(rs[2].type.number, 300);
  EXPECT_EQ(rs[2].name.text, "Named");
  EXPECT_TRUE(rs[3].name.is_number);
  EXPECT_EQ(rs[3].name.number, 12);
}

// After two zero header words come the items, nested ones straight after their popup. A normal
// item has flags, id and text; a popup has no id word. Bit 0x80 marks the last item of its own
// level, so Deep, the separator and Help carry it, while File and Sub do not.
TEST_F(ScriptTest, MenuTemplateLayout) {
  std::vector<uint8_t> got = Only(
      "\"VOKA/Draw\" MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&New\", 0x0201\n"
      "    POPUP \"Sub\", GRAYED\n    {\n      MENUITEM \"Deep\", 5, CHECKED MENUBREAK\n    }\n"
      "    MENUITEM SEPARATOR\n  END\n  MENUITEM \"&Help\", 9, HELP\nEND\n");
  Bytes want;
  want.W(0).W(0);
  want.W(0x10).S("&File");
  want.W(0).W(0x0201).S("&New");
  want.W(0x10 | 0x01).S("Sub");
  want.W(0x08 | 0x40 | 0x80).W(5).S("Deep");
  want.W(0x80).W(0).W(0);  // the separator ends the File popup
  want.W(0x4000 | 0x80).W(9).S("&Help");
  EXPECT_EQ(got, want.b);
}

// An entry is four words: flags, key, id and padding. "^z" becomes control code 26, the place of z
// in the alphabet. With VIRTKEY the letter turns into the upper-case key code, while ASCII keeps
// it as written. Only the last entry carries 0x80.
TEST_F(ScriptTest, AcceleratorLayout) {
  std::vector<uint8_t> got = Only(
      "1 ACCELERATORS\nBEGIN\n  \"^z\", 1\n  \"a\", 2, VIRTKEY, CONTROL, ALT\n"
      "  \"a\", 3, ASCII, ALT, NOINVERT\n  VK_DELETE, 4, VIRTKEY\nEND\n");
  Bytes want;
  want.W(0).W(26).W(1).W(0);
  want.W(0x01 | 0x08 | 0x10).W('A').W(2).W(0);
  want.W(0x10 | 0x02).W('a').W(3).W(0);
  want.W(0x01 | 0x80).W(0x2E).W(4).W(0);
  EXPECT_EQ(got, want.b);
}

TEST_F(ScriptTest, ExtendedDialogLayout) {
  std::vector<uint8_t> got = Only(
      "2065 DIALOGEX 1, 2, 258, 200, 77\nSTYLE WS_CHILD\nEXSTYLE WS_EX_CONTROLPARENT\n"
      "FONT 8, \"MS Sans Serif\", FW_BOLD, 1, ANSI_CHARSET\nMENU \"M\"\nCLASS \"Frame\"\n"
      "BEGIN\n  PUSHBUTTON \"Go\", -1, 1, 2, 3, 4, WS_DISABLED, WS_EX_STATICEDGE, 98\n"
      "  CONTROL 5, 7, \"Static\", SS_ICON, 0, 0, 0, 0\n  BEGIN BYTE 1, 2, 3 END\nEND\n");
  Bytes want;
  // The style is WS_CHILD plus 0x40, the DS_SETFONT bit that the FONT statement adds by itself.
  want.W(1).W(0xFFFF).D(77).D(0x10000).D(0x40000040).W(2).W(1).W(2).W(258).W(200);
  want.S("M").S("Frame").W(0);  // empty title
  want.W(8).W(700).B(1).B(0).S("MS Sans Serif");
  // Here the order is help id, extended style, style, and the id takes 32 bits, so -1 becomes
  // 0xFFFFFFFF. 0x58010000 joins child, visible and tab stop with the WS_DISABLED from the script.
  want.Align4().D(98).D(0x20000).D(0x58010000).W(1).W(2).W(3).W(4).D(0xFFFFFFFF);
  want.W(0xFFFF).W(0x80).S("Go").W(0);
  want.Align4().D(0).D(0).D(0x50000003).W(0).W(0).W(0).W(0).D(7);
  // The extra-data count is 3, the bytes alone without the count word. Nothing is padded after the
  // last control.
  want.W(0xFFFF).W(0x82).W(0xFFFF).W(5).W(3).B(1).B(2).B(3);
  EXPECT_EQ(got, want.b);
}

TEST_F(ScriptTest, ClassicDialogDefaultsAndIconControl) {
  std::vector<uint8_t> got = Only(
      "129 DIALOG 0, 0, 100, 50\nCAPTION \"About\"\nBEGIN\n"
      "  ICON APPICON, 10, 4, 4\n  CONTROL \"t\", 11, \"button\", BS_AUTOCHECKBOX, 1, 1, 9, 9\n"
      "  LISTBOX 12, 0, 0, 5, 5, NOT WS_BORDER | LBS_SORT\n  CONTROL \"\", 13, \"Foo\", 0, 0, 0, "
      "1, 1 BEGIN 1 END\nEND\n");
  Bytes want;
  // The first value is the default style and the second is added by CAPTION. With no FONT
  // statement there is neither a font block nor the DS_SETFONT bit.
  want.D(0x80880000 | 0x00C00000).D(0).W(4).W(0).W(0).W(100).W(50).W(0).W(0).S("About");
  // Three controls end in the same style for different reasons: SS_ICON is 3, BS_AUTOCHECKBOX is
  // 3, and the list box joins its default LBS_NOTIFY, 1, with LBS_SORT, 2, after NOT has removed
  // the border. An ICON without a size gets 0 by 0.
  want.Align4().D(0x50000003).D(0).W(4).W(4).W(0).W(0).W(10).W(0xFFFF).W(0x82).S("APPICON").W(0);
  want.Align4().D(0x50000003).D(0).W(1).W(1).W(9).W(9).W(11).W(0xFFFF).W(0x80).S("t").W(0);
  want.Align4().D(0x50000003).D(0).W(0).W(0).W(5).W(5).W(12).W(0xFFFF).W(0x83).W(0).W(0);
  // In a classic dialog the extra-data count includes its own word: 2 bytes of data give 4. A
  // class outside the predefined ones is stored as text.
  want.Align4().D(0x50000000).D(0).W(0).W(0).W(1).W(1).W(13).S("Foo").W(0).W(4).W(1);
  EXPECT_EQ(got, want.b);
}

// The kind written for a combo box replaces the default simple kind;
// without one the box stays simple.
TEST_F(ScriptTest, ComboBoxKindReplacesTheDefault) {
  // Joining the default 1 with CBS_DROPDOWN, 2, would give 3, which is CBS_DROPDOWNLIST. The
  // second row catches that.
  const struct {
    const char* styles;
    uint32_t kind;
  } cases[] = {{"", 0x1}, {", CBS_DROPDOWN | WS_VSCROLL", 0x2}, {", CBS_DROPDOWNLIST", 0x3},
               {", CBS_SIMPLE", 0x1}, {", WS_VSCROLL", 0x1}};
  for (const auto& c : cases) {
    std::vector<uint8_t> got = Only(std::string("#define CBS_SIMPLE 1\n#define CBS_DROPDOWN 2\n"
                                                "#define CBS_DROPDOWNLIST 3\n#define WS_VSCROLL 0x200000\n"
                                                "129 DIALOG 0, 0, 100, 50\nBEGIN\n  COMBOBOX 12, 0, 0, 5, 5") +
                                    c.styles + "\nEND\n");
    // The control's style follows the dialog header (18 bytes, no menu,
    // class or title words: 3 words) and its alignment.
    ASSERT_GE(got.size(), 28u) << c.styles;
    // The cast keeps the top byte from being shifted into the sign bit of an int.
    const uint32_t style = got[24] | got[25] << 8 | got[26] << 16 | static_cast<uint32_t>(got[27]) << 24;
    EXPECT_EQ(style & 0x3, c.kind) << c.styles;
    EXPECT_NE(style & 0x00010000, 0u) << "keeps its tab stop" << c.styles;
  }
}

// A one-image 2x2 picture in the layout of .bmp, .ico and .cur files.
std::string Dib() {
  // Two one-bit pixels still fill a 4-byte row, so two rows of picture and two of mask take 16
  // bytes. With the 40-byte header and 8 bytes of palette the picture is 64 bytes long.
  Bytes d;
  d.D(40).D(2).D(4).W(1).W(1).D(0).D(16).D(0).D(0).D(2).D(0);  // header, height doubled
  d.D(0).D(0x00FFFFFF);                                        // palette
  for (int i = 0; i < 16; ++i) d.B(static_cast<uint8_t>(i));   // XOR and AND masks
  return std::string(d.b.begin(), d.b.end());
}

TEST_F(ScriptTest, BitmapDropsTheFileHeader) {
  std::string dib = Dib();
  Bytes file;
  // The last field is the offset of the bits: 14 bytes of file header, 40 of bitmap header and 8
  // of palette. The resource must begin after the first 14.
  file.B('B').B('M').D(static_cast<uint32_t>(14 + dib.size())).D(0).D(14 + 48);
  std::string bmp(file.b.begin(), file.b.end());
  Write("pic.bmp", bmp + dib);
  std::vector<uint8_t> got = Only("128 BITMAP \"pic.bmp\"\n");
  EXPECT_EQ(got, std::vector<uint8_t>(dib.begin(), dib.end()));
}

TEST_F(ScriptTest, InlineBitmapIsStoredAsWritten) {
  std::vector<uint8_t> got = Only(
      "129 BITMAP\nBEGIN\n  DWORD 40, 8, 8 WORD 1, 1 DWORD 0, 32, 0, 0, 2, 0\n"
      "  DWORD 0, 0xFFFFFF\n  DWORD 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55\nEND\n");
  Bytes want;
  want.D(40).D(8).D(8).W(1).W(1).D(0).D(32).D(0).D(0).D(2).D(0).D(0).D(0xFFFFFF);
  for (int i = 0; i < 4; ++i) want.D(0xAA).D(0x55);
  EXPECT_EQ(got, want.b);
  // A first value of 7 is neither 12 nor at least 40, so it cannot be a header size.
  EXPECT_EQ(Error("1 BITMAP { DWORD 7, 0, 0 }"),
            "test.rc:1: an inline BITMAP starts with its header size (12, or 40 and more)");
}

TEST_F(ScriptTest, BitmapGapBeforeTheBitsIsDropped) {
  std::string dib = Dib();  // 40-byte header, two palette entries, 16 bytes of bits
  Bytes file;
  // The bits are said to start at 68, six bytes past the palette. A bitmap resource has no offset
  // field, so readers expect the bits right after the palette and the gap has to go.
  file.B('B').B('M').D(static_cast<uint32_t>(14 + dib.size() + 6)).D(0).D(14 + 48 + 6);
  std::string bmp(file.b.begin(), file.b.end());
  Write("gap.bmp", bmp + dib.substr(0, 48) + std::string(6, '\x55') + dib.substr(48));
  EXPECT_EQ(Only("1 BITMAP \"gap.bmp\"\n"), std::vector<uint8_t>(dib.begin(), dib.end()));
  // Bits said to start inside the colour table.
  Bytes bad;
  // The offset 58 falls before the palette's end at 62.
  bad.B('B').B('M').D(static_cast<uint32_t>(14 + dib.size())).D(0).D(14 + 44);
  Write("bad.bmp", std::string(bad.b.begin(), bad.b.end()) + dib);
  EXPECT_EQ(Error("1 BITMAP \"bad.bmp\"\n"), "test.rc:1: \"bad.bmp\" has a damaged bitmap header");
}

TEST_F(ScriptTest, IconAndCursorGroups) {
  std::string dib = Dib();
  Bytes ico;
  // The last field is the image's offset, 6 bytes of header plus one 16-byte entry.
  ico.W(0).W(1).W(1).B(2).B(2).B(2).B(0).W(0).W(0).D(static_cast<uint32_t>(dib.size())).D(22);
  Write("app.ico", std::string(ico.b.begin(), ico.b.end()) + dib);
  Bytes cur;
  // In a cursor file the two words before the size are the hotspot, where an icon file has planes
  // and bit count.
  cur.W(0).W(2).W(1).B(2).B(2).B(0).B(0).W(1).W(1).D(static_cast<uint32_t>(dib.size())).D(22);
  Write("cross.cur", std::string(cur.b.begin(), cur.b.end()) + dib);
  std::vector<Resource> rs = Compile("APPICON ICON \"app.ico\"\n1 CURSOR \"cross.cur\"\n");
  ASSERT_EQ(rs.size(), 4u);
  const Resource* icon = Find(rs, kRtIcon, 1);
  const Resource* cursor = Find(rs, kRtCursor, 1);
  const Resource* cursor_group = Find(rs, kRtGroupCursor, 1);
  ASSERT_TRUE(icon && cursor && cursor_group);
  EXPECT_EQ(icon->data, std::vector<uint8_t>(dib.begin(), dib.end()));
  const Resource* icon_group = nullptr;
  for (const Resource& r : rs) {
    // Find matches numbers only, so the group named by text needs its own search.
    if (r.type.number == kRtGroupIcon && r.name.text == "APPICON") icon_group = &r;
  }
  ASSERT_NE(icon_group, nullptr);
  // Planes and bit count come from the image when the file leaves them 0.
  Bytes gi;
  gi.W(0).W(1).W(1).B(2).B(2).B(2).B(0).W(1).W(1).D(static_cast<uint32_t>(dib.size())).W(1);
  EXPECT_EQ(icon_group->data, gi.b);
  Bytes hot;
  hot.W(1).W(1);
  std::vector<uint8_t> want_cursor = hot.b;
  want_cursor.insert(want_cursor.end(), dib.begin(), dib.end());
  EXPECT_EQ(cursor->data, want_cursor);
  Bytes gc;
  // A cursor group entry has word-sized width and height, with the height doubled to 4. Its size
  // is 68, since the stored image starts with the two hotspot words. The last word is the image's
  // ordinal instead of a file offset.
  gc.W(0).W(2).W(1).W(2).W(4).W(1).W(1).D(static_cast<uint32_t>(dib.size() + 4)).W(1);
  EXPECT_EQ(cursor_group->data, gc.b);
}

TEST_F(ScriptTest, ImageOrdinalsStartAtTheBase) {
  std::string dib = Dib();
  Bytes ico;
  ico.W(0).W(1).W(1).B(2).B(2).B(2).B(0).W(1).W(1).D(static_cast<uint32_t>(dib.size())).D(22);
  Write("app.ico", std::string(ico.b.begin(), ico.b.end()) + dib);
  Write("test.rc", "A ICON \"app.ico\"\nB ICON \"app.ico\"\n");
  CompileOptions options;
  options.script = dir_ + "/test.rc";
  options.image_base = 513;
  std::vector<Resource> rs = CompileScript(options).resources;
  ASSERT_EQ(rs.size(), 4u);
  EXPECT_NE(Find(rs, kRtIcon, 513), nullptr);
  EXPECT_NE(Find(rs, kRtIcon, 514), nullptr);
  // The second group names the second image.
  EXPECT_EQ(rs[3].data[18], 514 & 0xFF);
  // The ordinal word sits at 18: a 6-byte group header, then 12 bytes of the entry. As 514 is
  // 0x0202, this byte would be 0 if the ordinal were cut to 8 bits.
  EXPECT_EQ(rs[3].data[19], 514 >> 8);
}

TEST_F(ScriptTest, GeneratedSourceRegistersEveryResource) {
  std::vector<Resource> rs = Compile("1 RCDATA { BYTE 7 }\n\"a\\\"b\" \"T?\" { BYTE 1 }\n");
  std::string src = WriteCppSource(rs, "qelctl32", "res/x.rc");
  // An entry holds type text, type number, name text, name number, data and size. A number comes
  // with a null text, and a text with the number 0.
  EXPECT_NE(src.find("{nullptr, 10, nullptr, 1, kData0, 1u}"), std::string::npos) << src;
  // The quote and question mark are written as three-digit octal escapes. Such an escape ends
  // after three digits, so the b that follows is not taken into it, as it would be after a hex
  // escape.
  EXPECT_NE(src.find("{\"T\\077\", 0, \"a\\042b\", 0, kData1, 1u}"), std::string::npos) << src;
  EXPECT_NE(src.find("VokaRegisterResources(\"qelctl32\", kEntries, 2)"), std::string::npos);
  EXPECT_NE(src.find("VokaUnregisterResources(kEntries)"), std::string::npos);
}

// Make splits names at spaces, so the one inside a name needs a backslash. The last input has no
// continuation mark, which would draw the next line into the rule.
TEST(Depfile, EscapesSpaces) {
  EXPECT_EQ(WriteDepfile("out.cpp", {"a b.rc", "x.h"}), "out.cpp: \\\n  a\\ b.rc \\\n  x.h\n");
}

}  // namespace
}  // namespace rescomp
