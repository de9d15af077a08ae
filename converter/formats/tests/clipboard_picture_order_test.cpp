// What a metafile picture on the clipboard is taken for when it carries more
// than one kind of structure data: an embedded sketch before a ChemDraw
// image, an MPG block before a QVX block wherever each lies, and a block
// only when its data has two bytes or more.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/store/embedded_data.h"
#include "private_home.h"
#include "sketch_bytes.h"
#include "test_env.h"

namespace {

// PutPicture lays the bytes under test into a picture's comment, while Block, Sketch and
// ChemDrawImage make those bytes. The private home is set before the clipboard is first opened,
// and the clipboard then starts empty.
class ClipPictureOrderTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    UsePrivateHome(dir_);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    CloseClipboard();
  }
  static void PutPicture(const std::string& comment) {
    HDC dc = CreateMetaFileA(nullptr);
    // The comment is recorded before the line, so it is the first record of the metafile.
    Escape(dc, MFCOMMENT, static_cast<int>(comment.size()), comment.data(), nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 100, 100);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h));
    *mp = METAFILEPICT{MM_ANISOTROPIC, 100, 100, CloseMetaFile(dc)};
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    // From here the clipboard owns h and the metafile in it, so neither is freed here.
    SetClipboardData(CF_METAFILEPICT, h);
    CloseClipboard();
  }
  // A stored data block of the given type around `data`.
  static std::string Block(const char* type, const std::string& data) {
    std::vector<uint8_t> mem(4096);
    FileBuffer* b = HbRegisterMemBuffer(mem.data(), static_cast<uint32_t>(mem.size()));
    EmbedPutMarker(b, kEmbedBinaryStored);
    EmbedPutHeader(b, kEmbedBinaryStored, static_cast<int32_t>(data.size()), type, "");
    EmbedPutText(b, kEmbedBinaryStored, "APP=FY");
    EmbedPutEnd(b, kEmbedBinaryStored);
    EmbedPutByte(b, kEmbedBinaryStored, 0);
    EmbedPutData(b, kEmbedBinaryStored, data.data(), static_cast<uint32_t>(data.size()));
    EmbedPutHeader(b, kEmbedBinaryStored, -1, nullptr, nullptr);
    // The length comes from HbTell, not from a search for a closing 0, since the block has 0 bytes
    // inside it; it must be read before the buffer is unregistered.
    std::string s(reinterpret_cast<const char*>(mem.data()), HbTell(b));
    HbUnregister(b);
    return s;
  }
  static std::string Sketch() {
    SketchBytes sk;
    sk.Header().Atom(0, 0).Atom(180, 0).Bond(0, 1).End();
    // The explicit 7 keeps the two 0 bytes after QELSK; without it the string would end at the
    // first of them.
    return std::string("QELSK\0\0", 7) + sk.str();
  }
  std::string ChemDrawImage() {
    std::string mol = Molfile("e", {AtomLine(0, 0, "C"), AtomLine(1.3, 0, "O")}, {BondLine(1, 2, 1)});
    MemBuffer b(mol);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function that returns
    // a string cannot do.
    EXPECT_EQ(QvxReadMolfile(b.get(), 1), 1);
    EXPECT_EQ(QvxWriteCDPFile(1, File("e.cdp").c_str()), 0);
    QvxMemFree(1);
    return Read(File("e.cdp"));
  }
};

TEST_F(ClipPictureOrderTest, FirstKindInTheFixedOrderWins) {
  std::string cdp = ChemDrawImage();
  struct {
    const char* name;
    std::string comment;
    int format;
  } cases[] = {
      {"ChemDraw image, then a sketch", cdp + Sketch(), FY_SKC},
      {"QVX block, then ChemDraw image", Block("QVX", "qvx data") + cdp, FY_CDP},
      {"QVX block, then MPG block", Block("QVX", "qvx data") + Block("MPG", "mpg data"), FY_MPG},
      {"MPG of one byte, then QVX", Block("MPG", "m") + Block("QVX", "qvx data"), FY_QVX},
      {"QVX of two bytes", Block("QVX", "qv"), FY_QVX},
      {"QVX of one byte", Block("QVX", "q"), 0},
  };
  // In the first four cases the winner lies last, so being first in the data cannot explain the
  // result. The last two differ by one byte: "qv" is found, "q" gives 0.
  for (const auto& c : cases) {
    PutPicture(c.comment);
    EXPECT_EQ(FyClipHas(), c.format) << c.name;
  }
}

}  // namespace
