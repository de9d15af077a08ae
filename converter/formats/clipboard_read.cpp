// Clipboard reading: what chemical data the clipboard holds and a copy of
// it in a transfer file. Every fetch is a private copy made while the
// clipboard is open; nothing the clipboard owns is kept after closing.
#include <cstring>
#include <vector>

#include "converter/formats/clipboard.h"
#include "converter/formats/biocad.h"
#include "converter/formats/chemdraw_ct.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/hin.h"
#include "converter/formats/kekule.h"
#include "converter/formats/mol2.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/scf.h"
#include "converter/formats/sln.h"
#include "converter/formats/smiles.h"
#include "converter/formats/xray.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/tgf.h"
#include "converter/store/embedded_data.h"
#include "converter/store/file_buffer.h"
#include "converter/store/file_utils.h"
#include "converter/store/mem_manager.h"
#include "converter/store/messages.h"

namespace {
// Finds out which chemical format the clipboard holds and copies that data into a file. FyClipHas
// returns a format code and FyClipToFile takes one; both fetch through Fetched, which owns a
// private copy made by FyPasteClipPtr. The clipboard is opened and closed for each fetch, so its
// content can change between the two calls, and nothing found by the first is handed to the
// second. The registered format ids and the owner window are file-wide state, so the window should
// be set before the first fetch that is to use it.
const char* const kNames[] = {"FyPrivate", "SLNSTRING", "QELSK", "ChemDraw Structure Data",
                              "ChemPrint Data"};
UINT g_formats[5] = {};
HWND g_owner = 0;

// A fetched copy, freed with its memory buffer when it goes.
class Fetched {
 public:
  explicit Fetched(UINT format) { data_ = FyPasteClipPtr(format, &length_); }
  // The buffer lies over the fetched bytes, so it is unregistered before they are freed.
  ~Fetched() {
    if (buffer_) HbUnregister(buffer_);
    if (data_) HMemFree(data_);
  }
  // A copy would free the same block and buffer a second time.
  Fetched(const Fetched&) = delete;
  Fetched& operator=(const Fetched&) = delete;
  bool ok() const { return data_ != nullptr; }
  const uint8_t* data() const { return data_; }
  // Present but empty data has length 1 and size 0; absent data has 0 for both, so ok() tells them
  // apart.
  uint32_t size() const { return length_ ? length_ - 1u : 0u; }  // without the 0 byte
  uint16_t length() const { return length_; }
  // A buffer over the fetched bytes and their 0 byte, at its start.
  FileBuffer* Buffer() {
    // Registered once on demand and rewound at each call, so a caller never starts where an
    // earlier search stopped.
    if (!buffer_ && data_) buffer_ = HbRegisterMemBuffer(data_, length_);
    if (buffer_) HbSeek(buffer_, 0, 0);
    return buffer_;
  }

 private:
  uint8_t* data_ = nullptr;
  uint16_t length_ = 0;
  FileBuffer* buffer_ = nullptr;
};

// Text formats in the order their tests run.
const uint16_t kTextOrder[] = {FY_HIN, FY_MOL, FY_PCM, FY_STR, FY_SMI, FY_SLN, FY_CDT,
                               FY_TGF, FY_SCF, FY_TPL, FY_SY2, FY_ROS, FY_XRA};

int TextTest(uint16_t code, FileBuffer* b) {
  switch (code) {
    case FY_HIN: return QvxBufferIsHIN(b);
    case FY_MOL: return QvxBufferIsMolfile(b);
    case FY_PCM: return QvxBufferIsPCModel(b);
    case FY_STR: return QvxBufferIsKekule(b);
    case FY_SMI: return QvxBufferIsSmiles(b);
    case FY_SLN: return QvxBufferIsSLN(b);
    case FY_CDT: return QvxBufferIsCDT(b);
    case FY_TGF: return QvxBufferIsTGF(b);
    case FY_SCF: return QvxBufferIsSCF(b);
    case FY_TPL: return QvxBufferIsBioCAD(b);
    case FY_SY2: return QvxBufferIsSybyl(b);
    case FY_ROS: return QvxBufferIsRosdal(b);
    case FY_XRA: return QvxBufferIsXRay(b);
    default: return 0;
  }
}

// The data length of the first block of the type, or 0 (a failed search
// counts as none).
int32_t FirstBlock(Fetched& f, const char* type) {
  FileBuffer* b = f.Buffer();
  if (!b) return 0;
  // With no output buffer the search just reports the length.
  int32_t n = EmbedFind(b, type, 1, nullptr);
  return n > 0 ? n : 0;
}

bool EmbeddedSketch(const Fetched& f, uint32_t* start, uint32_t* length) {
  return f.ok() && QvxSketchFindEmbedded(f.data(), f.size(), start, length) != 0;
}

// Writes bytes to a new file: the file is created only when there is data.
int WriteTransfer(const char* path, const void* data, uint32_t size, bool binary) {
  FILE* file = FILE_open(path, kFileWrite | (binary ? kFileBinary : 0));
  if (!file) return 0;
  FileBuffer* b = HbRegisterFileBuffer(file, 0);
  int ok = b != nullptr;
  if (b) {
    // Data of size 0 still leaves an empty file and counts as success.
    if (size) HbWrite(b, static_cast<int32_t>(size), data);
    ok = HbUnregister(b);
  }
  // The close can fail while writing out the last bytes, so its result counts too.
  if (std::fclose(file) != 0) ok = 0;
  return ok;
}

// Writes length() and not size(), so the closing 0 byte goes into the file: "CCO" is written as
// four bytes.
int WriteFetched(const char* path, Fetched& f, bool binary) {
  return f.ok() ? WriteTransfer(path, f.data(), f.length(), binary) : 0;
}

int WriteBlock(const char* path, Fetched& f, const char* type) {
  // Tested before the file is opened, so a block that is missing or shorter than two bytes creates
  // no file.
  if (FirstBlock(f, type) < 2) return 0;
  FILE* file = FILE_open(path, kFileWrite | kFileBinary);
  if (!file) return 0;
  FileBuffer* out = HbRegisterFileBuffer(file, 0);
  FileBuffer* in = f.Buffer();
  // The second search starts from the rewound buffer and this time copies the block into the file.
  int ok = out && in && EmbedFind(in, type, 1, out) > 0;
  // The output buffer works on the open file, so it must be unregistered before the file is
  // closed.
  if (out && !HbUnregister(out)) ok = 0;
  if (std::fclose(file) != 0) ok = 0;
  return ok;
}
}  // namespace

UINT FyClipFormat(FyClipName name) {
  // The name table follows the order of FyClipName, which indexes both arrays. A failed
  // registration leaves 0, so the next call tries again, and FyPasteClipPtr treats 0 as absent.
  UINT& id = g_formats[name];
  if (!id) id = RegisterClipboardFormatA(kNames[name]);
  return id;
}

void FySetClipboardWindow(HWND window) { g_owner = window; }
HWND FyClipboardWindow() { return g_owner; }

int FyClipNotEmpty() {
  // A clipboard that cannot be opened is reported like an empty one.
  if (!OpenClipboard(g_owner)) return 0;
  UINT first = EnumClipboardFormats(0);
  CloseClipboard();
  return first != 0;
}

uint8_t* FyPasteClipPtr(UINT format, uint16_t* length) {
  *length = 0;
  // Opening comes last among the tests, so an early return leaves nothing to close.
  if (!format || !IsClipboardFormatAvailable(format) || !OpenClipboard(g_owner)) return nullptr;
  std::vector<uint8_t> bytes;
  bool got = false;
  // The handle stays the clipboard's property: it is read but never freed here.
  if (HANDLE h = GetClipboardData(format)) {
    if (format == CF_METAFILEPICT) {
      HMETAFILE mf = 0;
      // The block holds a small header with a metafile handle, not the picture itself, so its size
      // is checked before the handle is read and the bits are fetched separately.
      if (GlobalSize(h) >= sizeof(METAFILEPICT)) {
        mf = static_cast<const METAFILEPICT*>(GlobalLock(h))->hMF;
        GlobalUnlock(h);
      }
      UINT n = mf ? GetMetaFileBitsEx(mf, 0, nullptr) : 0;
      // At the limit of 65534 bytes the added 0 byte makes 65535, the largest length a uint16_t
      // holds.
      if (n > 0 && n <= kFyClipMaxData) {
        bytes.resize(n);
        got = GetMetaFileBitsEx(mf, n, bytes.data()) == n;
      }
    } else {
      SIZE_T n = GlobalSize(h);
      const void* p = GlobalLock(h);
      // Text ends at its terminator; the block may be longer.
      if (p && format == CF_TEXT) n = strnlen(static_cast<const char*>(p), n);
      if (p && n <= kFyClipMaxData) {
        bytes.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        got = true;
      }
      GlobalUnlock(h);
    }
  }
  // Everything needed is in the vector by now, so the clipboard is released before memory is
  // allocated.
  CloseClipboard();
  if (!got) return nullptr;
  auto* out = static_cast<uint8_t*>(HMemAlloc(static_cast<uint16_t>(bytes.size() + 1)));
  if (!out) return nullptr;
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = 0;
  *length = static_cast<uint16_t>(bytes.size() + 1);
  return out;
}

// The first match wins: plain text, then the registered formats, then the metafile picture. Text
// that passes a test therefore hides a sketch lying beside it. Each block scope frees its copy
// before the next fetch.
uint16_t FyClipHas() {
  {
    Fetched text(CF_TEXT);
    if (FileBuffer* b = text.Buffer()) {
      for (uint16_t code : kTextOrder) {
        // The previous test may have moved the position.
        HbSeek(b, 0, 0);
        if (TextTest(code, b)) return code;
      }
    }
  }
  {
    Fetched sketch(FyClipFormat(kFyClipQelsk));
    if (sketch.ok() && QvxSketchDataVersion(sketch.data(), sketch.size())) return FY_SKC;
  }
  {
    Fetched cdp(FyClipFormat(kFyClipChemDraw));
    if (FileBuffer* b = cdp.Buffer(); b && QvxBufferIsCDP(b)) return FY_CDP;
  }
  {
    Fetched chp(FyClipFormat(kFyClipChemPrint));
    if (FileBuffer* b = chp.Buffer(); b && ChpIsChemPrint(b)) return FY_CHP;
  }
  {
    Fetched sln(FyClipFormat(kFyClipSln));
    if (FileBuffer* b = sln.Buffer(); b && QvxBufferIsSLN(b)) return FY_SLN;
  }
  Fetched pict(CF_METAFILEPICT);
  if (!pict.ok()) return 0;
  uint32_t start = 0, length = 0;
  if (EmbeddedSketch(pict, &start, &length)) return FY_SKC;
  if (QvxFindCDPInMetafile(pict.data(), pict.size(), &start)) return FY_CDP;
  // The same minimum of two bytes as in WriteBlock, so a block reported here is not turned down
  // there for its length.
  if (FirstBlock(pict, "MPG") >= 2) return FY_MPG;
  if (FirstBlock(pict, "QVX") >= 2) return FY_QVX;
  return 0;
}

int FyClipToFile(uint16_t code, const char* path) {
  switch (code) {
    case FY_SKC: {
      Fetched sketch(FyClipFormat(kFyClipQelsk));
      // The sketch program's own format is preferred; the picture is searched when that is absent
      // or has no known version.
      if (sketch.ok() && QvxSketchDataVersion(sketch.data(), sketch.size()))
        return WriteFetched(path, sketch, true);
      Fetched pict(CF_METAFILEPICT);
      uint32_t start = 0, length = 0;
      // Checking start first keeps the unsigned subtraction below from wrapping round.
      if (!EmbeddedSketch(pict, &start, &length) || start > pict.size()) return 0;
      // A length running past the picture is cut: with 1000 bytes, start 900 and length 300, 100
      // bytes are written.
      if (length > pict.size() - start) length = pict.size() - start;
      return WriteTransfer(path, pict.data() + start, length, true);
    }
    case FY_CDP: {
      Fetched pict(CF_METAFILEPICT);
      uint32_t at = 0;
      // The position must be at least 1 because the copy begins one byte earlier: a signature at
      // 40 in 1000 bytes gives 961 bytes from 39. A signature at 0 falls through to the registered
      // format.
      if (pict.ok() && QvxFindCDPInMetafile(pict.data(), pict.size(), &at) && at >= 1) {
        // The image is taken from one byte before its signature to the
        // metafile's end: an image of a large drawing runs past 5000 bytes,
        // and the reader stops at the image's own end.
        uint32_t from = at - 1;
        return WriteTransfer(path, pict.data() + from, pict.size() - from, true);
      }
      // The same image as the drawing program puts it under its own name.
      Fetched cdp(FyClipFormat(kFyClipChemDraw));
      FileBuffer* b = cdp.Buffer();
      // The test may move the buffer, but the copy is written from the fetched bytes and not from
      // the buffer position.
      return b && QvxBufferIsCDP(b) ? WriteFetched(path, cdp, true) : 0;
    }
    case FY_CHP: {
      Fetched chp(FyClipFormat(kFyClipChemPrint));
      FileBuffer* b = chp.Buffer();
      return b && ChpIsChemPrint(b) ? WriteFetched(path, chp, true) : 0;
    }
    case FY_SLN: {
      Fetched sln(FyClipFormat(kFyClipSln));
      return WriteFetched(path, sln, false);
    }
    case FY_MPG:
    case FY_QVX: {
      Fetched pict(CF_METAFILEPICT);
      return pict.ok() ? WriteBlock(path, pict, code == FY_MPG ? "MPG" : "QVX") : 0;
    }
    default: {
      // Codes without a case of their own get the plain text as it is, with no test that it
      // matches the code.
      Fetched text(CF_TEXT);
      return WriteFetched(path, text, false);
    }
  }
}

// The caller owns the copy; the source block is left as it was.
HGLOBAL FyCopyGlobal(HGLOBAL block) {
  if (!block) return 0;
  SIZE_T n = GlobalSize(block);
  // A movable block of 0 bytes would be created as a discarded one that cannot be locked, so at
  // least one byte is asked for.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
  if (!copy) {
    FyErrorBox("CVT: Error allocating %ld bytes", static_cast<long>(n));
    return 0;
  }
  const void* from = GlobalLock(block);
  void* to = GlobalLock(copy);
  if (from && to && n) std::memcpy(to, from, n);
  GlobalUnlock(copy);
  GlobalUnlock(block);
  return copy;
}
