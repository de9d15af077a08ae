// The converter's clipboard: detection, extraction and writing, with data
// put on the shared clipboard by this process or by a second one.
#include "converter/formats/clipboard.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>

#include "converter/depiction/wmf_driver.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/store/embedded_data.h"
#include "sketch_bytes.h"
#include "private_home.h"
#include "test_env.h"

namespace {

// Put and PutPicture add to what the clipboard holds, so a test can offer several formats at once;
// the Empty in SetUp gives each test an empty start.
class ClipTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    UsePrivateHome(dir_);
    Empty();
  }
  static void Empty() {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    CloseClipboard();
  }
  static void Put(UINT format, const std::string& bytes) {
    // The spare byte, zeroed by GMEM_ZEROINIT, closes CF_TEXT data with a 0.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_NE(SetClipboardData(format, h), 0u);
    CloseClipboard();
  }
  // A metafile picture: a comment with the bytes (when any) and one line.
  static void PutPicture(const std::string& comment) {
    HDC dc = CreateMetaFileA(nullptr);
    if (!comment.empty()) Escape(dc, MFCOMMENT, static_cast<int>(comment.size()), comment.data(), nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 100, 100);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h));
    *mp = METAFILEPICT{MM_ANISOTROPIC, 100, 100, CloseMetaFile(dc)};
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(0));
    SetClipboardData(CF_METAFILEPICT, h);
    CloseClipboard();
  }
  // Runs the steps in a second process of the same user and waits for it.
  static void InOtherProcess(const std::function<void()>& steps) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child inherits the failures recorded so far, and its own never reach the parent, so the
    // exit status carries them: 1 if an assertion failed. _exit keeps the child from running the
    // parent's exit handlers and flushing its stdio buffers a second time.
    if (pid == 0) {
      steps();
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  static std::string Sketch() {
    SketchBytes sk;
    sk.Header().Atom(0, 0).Atom(180, 0).Bond(0, 1).End();
    return sk.str();
  }
  // The metafile picture's bytes as the clipboard holds them.
  static std::string PictureBytes() {
    uint16_t n = 0;
    uint8_t* p = FyPasteClipPtr(CF_METAFILEPICT, &n);
    // n counts the closing byte that FyPasteClipPtr adds, so that byte is left out; an n of 0 must
    // not go below zero.
    std::string s(reinterpret_cast<char*>(p), n ? n - 1 : 0);
    if (p) HMemFree(p);
    return s;
  }
};

TEST_F(ClipTest, EmptyClipboardHoldsNothing) {
  EXPECT_EQ(FyClipNotEmpty(), 0);
  EXPECT_EQ(FyClipHas(), 0);
  EXPECT_EQ(FyClipToFile(FY_MOL, File("t.mol").c_str()), 0);
  EXPECT_FALSE(Exists(File("t.mol")));
}

TEST_F(ClipTest, TextIsTestedAndCopiedWithItsClosingByte) {
  std::string mol = Ethanol();
  Put(CF_TEXT, mol);
  EXPECT_NE(FyClipNotEmpty(), 0);
  EXPECT_EQ(FyClipHas(), FY_MOL);
  uint16_t n = 0;
  uint8_t* p = FyPasteClipPtr(CF_TEXT, &n);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(n, mol.size() + 1);
  EXPECT_EQ(p[mol.size()], 0);
  HMemFree(p);
  ASSERT_EQ(FyClipToFile(FY_MOL, File("t.mol").c_str()), 1);
  EXPECT_EQ(Read(File("t.mol")), mol + std::string(1, '\0'));
  // Only FY_SKC reads sketch data: the 1.x code takes the text.
  ASSERT_EQ(FyClipToFile(FY_SK1, File("t.sk1").c_str()), 1);
  EXPECT_EQ(Read(File("t.sk1")).size(), mol.size() + 1);
  // SetClipboardData replaces data of the same format, so the molfile is gone; text that passes no
  // format test gives 0.
  Put(CF_TEXT, "just some words\n");
  EXPECT_EQ(FyClipHas(), 0);
}

TEST_F(ClipTest, FailedSketchDataDoesNotHideAPictureFromAnotherProcess) {
  std::string sketch = Sketch();
  InOtherProcess([&] {
    PutPicture(std::string("QELSK\0\0", 7) + sketch);
    Put(FyClipFormat(kFyClipQelsk), "not a sketch");
  });
  EXPECT_EQ(FyClipHas(), FY_SKC);
  ASSERT_EQ(FyClipToFile(FY_SKC, File("c.skc").c_str()), 1);
  // The result is the picture's sketch without the 7 bytes in front of it, which shows that the
  // failed private data was passed over and the prefix cut off.
  EXPECT_EQ(Read(File("c.skc")), sketch);
}

TEST_F(ClipTest, ChemDrawImageInsideAPictureIsTakenWhole) {
  // A chain of 400 carbons folded into rows: its image is longer than
  // 5000 bytes.
  std::vector<std::string> atoms, bonds;
  // Atom i sits in column i % 20 of row i / 20: i = 20 starts row 1 at (0, 1.3). BondLine counts
  // atoms from 1, and 399 bonds join the 400 atoms.
  for (int i = 0; i < 400; ++i) atoms.push_back(AtomLine((i % 20) * 1.3, (i / 20) * 1.3, "C"));
  for (int i = 1; i < 400; ++i) bonds.push_back(BondLine(i, i + 1, 1));
  std::string mol = Molfile("chain", atoms, bonds);
  {
    MemBuffer b(mol);
    ASSERT_EQ(QvxReadMolfile(b.get(), 1), 1);
  }
  ASSERT_EQ(QvxWriteCDPFile(1, File("chain.cdp").c_str()), 0);
  QvxMemFree(1);
  std::string image = Read(File("chain.cdp"));
  // Without this the test could pass on a short image and prove nothing about long ones.
  ASSERT_GT(image.size(), 5000u);
  InOtherProcess([&] { PutPicture(image); });
  EXPECT_EQ(FyClipHas(), FY_CDP);
  ASSERT_EQ(FyClipToFile(FY_CDP, File("c.cdp").c_str()), 1);
  MemBuffer b(Read(File("c.cdp")));
  ASSERT_EQ(QvxReadCDPBuffer(b.get(), 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 400);
  EXPECT_EQ(QvxBondCount(1), 399);
}

TEST_F(ClipTest, SketchFileGoesUnderItsOwnNameWithAClosingByte) {
  std::string sketch = Sketch();
  // The sketch must not exceed 100 bytes: a longer one would wrap the unsigned count, and
  // std::string would throw.
  sketch += std::string(100 - sketch.size(), 'x');
  std::string path = Write("s.skc", sketch);
  ASSERT_EQ(FyFileToClip(path.c_str(), FY_SKC, 1), 1);
  uint16_t n = 0;
  uint8_t* p = FyPasteClipPtr(FyClipFormat(kFyClipQelsk), &n);
  ASSERT_NE(p, nullptr);
  // The offered block holds the 100 bytes and a 0 byte; the platform, like
  // the system it stands in for, rounds block sizes up to 8 bytes.
  ASSERT_EQ(n, 104 + 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 100), sketch);
  // Bytes 100 to 104 are the closing 0, three bytes of rounding (101 up to 104) and the 0 that the
  // paste adds.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p) + 100, 5), std::string(5, '\0'));
  HMemFree(p);
  EXPECT_EQ(FyClipHas(), FY_SKC);
  // The 1.x code empties the clipboard even without the flag.
  Put(CF_TEXT, "text");
  ASSERT_EQ(FyFileToClip(path.c_str(), FY_SK1, 0), 1);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipTest, MpgDataTravelsInsideThePicture) {
  std::string mpg = Write("m.mpg", "MPG data bytes");
  EXPECT_EQ(FyFileToClip(mpg.c_str(), FY_MPG, 0), 0);  // no picture to carry it
  PutPicture("");
  EXPECT_EQ(FyFileToClip(mpg.c_str(), FY_MPG, 1), 0);  // emptied first: none either
  EXPECT_EQ(FyClipNotEmpty(), 0);
  PutPicture("");
  ASSERT_EQ(FyFileToClip(mpg.c_str(), FY_MPG, 0), 1);
  EXPECT_EQ(FyClipHas(), FY_MPG);
  ASSERT_EQ(FyClipToFile(FY_MPG, File("out.mpg").c_str()), 1);
  EXPECT_EQ(Read(File("out.mpg")), std::string("MPG data bytes") + std::string(1, '\0'));
  // The comment comes first and the old drawing follows it.
  std::string after = PictureBytes();
  // A metafile header takes 18 bytes, and a record starts with a 4-byte size, so its function
  // number lies at 18 + 4.
  EXPECT_EQ(voka::GetLE16(after.data() + 18 + 4), META_ESCAPE);
  // The LineTo record: 5 words long, function 0x0213, then y and x, both 100, which is the letter
  // d. The literal is split because \x02d would be read as one hex escape.
  EXPECT_NE(after.find(std::string("\x05\0\0\0\x13\x02" "d\0d\0", 10)), std::string::npos);
}

TEST_F(ClipTest, NuvGraphBlockIsTheFirstRecordOfThePicture) {
  std::string path = Write("p.mol", Molfile("p", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C"),
                                                  AtomLine(3, 0, "O")},
                                            {BondLine(1, 2, 1), BondLine(2, 3, 1)}));
  FyConfigSetInt("INPUT", FY_MOL);
  FyConfigSetInt("OUTPUT", FY_MOL);
  // Keeps the molecule in slot 1 after the conversion, where FyNuvGraphBlock reads it.
  FySetFreeSlot(0);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(path.c_str(), &out), 1);
  HGLOBAL block = FyNuvGraphBlock(1);
  ASSERT_NE(block, 0u);
  // 202 data bytes and 512 more: 714, which the platform rounds up to 8.
  EXPECT_EQ(GlobalSize(block), 720u);
  PutPicture("");
  ASSERT_EQ(FyClipEmbed(block), 1);
  std::string bits = PictureBytes();
  // First record after the header: the comment escape with the whole block.
  EXPECT_EQ(voka::GetLE16(bits.data() + 18 + 4), META_ESCAPE);
  // After the record's size and function number come the escape code, at 6, and its byte count, at
  // 8; the data start at 10.
  EXPECT_EQ(voka::GetLE16(bits.data() + 18 + 8), 720);
  EXPECT_EQ(bits.substr(18 + 10, 720),
            std::string(static_cast<const char*>(GlobalLock(block)), 720));
  GlobalUnlock(block);
  // FyClipEmbed leaves the block with its caller, which still reads it above and frees it here.
  GlobalFree(block);
  EXPECT_EQ(FyClipHas(), FY_QVX);
  ASSERT_EQ(FyClipToFile(FY_QVX, File("g.qvx").c_str()), 1);
  std::string image = Read(File("g.qvx"));
  // Only the 202 data bytes come back: the further 512 and the 6 of rounding are cut off.
  ASSERT_EQ(image.size(), 202u);
  MemBuffer b(image);
  ASSERT_EQ(QvxLoadSlot(b.get(), 2, 1), 1);
  EXPECT_EQ(QvxHeader(2)->atom_count, 3);
  EXPECT_EQ(QvxHeader(2)->bond_count, 2);
  EXPECT_EQ(QvxHeader(2)->group_count, 0);
}

TEST_F(ClipTest, DataAbove16BitsCountsAsAbsent) {
  std::string big = Ethanol() + std::string(70000, ' ');
  Put(CF_TEXT, big);
  // Starts at 7 so that the 0 below must have been written by the call.
  uint16_t n = 7;
  EXPECT_EQ(FyPasteClipPtr(CF_TEXT, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(FyClipHas(), 0);
  EXPECT_EQ(FyClipToFile(FY_MOL, File("big.mol").c_str()), 0);
  // With its closing byte the file needs 65536 bytes, one more than 16 bits can count.
  std::string path = Write("big.skc", std::string(65535, 'x'));
  EXPECT_EQ(FyFileToClip(path.c_str(), FY_SKC, 1), 0);
  EXPECT_EQ(FyFileToClipText(path.c_str()), 0);
  // The size is checked before the clipboard is emptied, so even the call with the flag set leaves
  // the old text.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // untouched
}

TEST_F(ClipTest, PrivateMarkerAndTextRoundTrip) {
  std::string path = Write("t.txt", "C1=CC=CC=C1\n");
  ASSERT_EQ(FyFileToClipText(path.c_str()), 1);
  UINT marker = FyClipSetPrivate();
  ASSERT_NE(marker, 0u);
  EXPECT_TRUE(IsClipboardFormatAvailable(marker));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_EQ(FyClipTextToFile(File("back.txt").c_str()), 1);
  // Unlike FyClipToFile, this path drops the closing 0 from the file.
  EXPECT_EQ(Read(File("back.txt")), "C1=CC=CC=C1\n");
}

TEST_F(ClipTest, TransferFileLivesInAPrivateFolder) {
  FyTransfer t;
  ASSERT_TRUE(FyTransferOpen(&t));
  struct stat st {};
  ASSERT_EQ(stat(t.dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(Exists(t.file));
  EXPECT_EQ(t.file.substr(t.file.size() - 12), "/$clipbrd.fy");
  EXPECT_EQ(t.dir.rfind(FyTempDir(), 0), 0u);
  FyTransfer other;
  ASSERT_TRUE(FyTransferOpen(&other));
  EXPECT_NE(other.dir, t.dir);
  Write("x", "");
  // A second file in the folder: closing must delete it too, since a folder with files in it
  // cannot be removed by rmdir alone.
  std::ofstream(t.dir + "/$clipbrd.MOL") << "output";
  std::string dir = t.dir;
  FyTransferClose(&t);
  FyTransferClose(&other);
  EXPECT_FALSE(Exists(dir));
}

}  // namespace
