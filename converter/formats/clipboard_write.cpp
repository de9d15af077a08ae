// Clipboard writing: files offered under the clipboard format of their
// chemical format, structure data carried inside the metafile picture as
// a comment record in front of the drawing, and the transfer file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/depiction/wmf_driver.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/format_table.h"
#include "converter/store/embedded_data.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/mol_store.h"
#include "converter/store/program_dir.h"

namespace {

// Reads in 4096-byte chunks and stops once the limit is passed, so a file that is too long still
// returns true with at most one chunk in excess. Callers must therefore compare the size with
// kFyClipMaxData themselves. A null path counts as a file that cannot be opened.
bool ReadWhole(const char* path, bool binary, std::vector<char>* out) {
  FILE* f = path ? std::fopen(path, binary ? "rb" : "r") : nullptr;
  if (!f) return false;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out->size() <= kFyClipMaxData)
    out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// Joins prefix and data in one movable block with a closing 0 byte: no prefix and 5 data bytes
// give 6 bytes, with p[5] as the terminator. The caller owns the block until SetClipboardData
// accepts it.
HGLOBAL BlockOf(const std::string& prefix, const std::vector<char>& data) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, prefix.size() + data.size() + 1);
  if (!h) return 0;
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, prefix.data(), prefix.size());
  if (!data.empty()) std::memcpy(p + prefix.size(), data.data(), data.size());
  p[prefix.size() + data.size()] = 0;
  GlobalUnlock(h);
  return h;
}

// A data block in the binary stored form, 512 bytes larger than its data.
HGLOBAL EmbeddedBlock(const char* type, const char* second, const char* name, const void* data,
                      uint32_t size) {
  uint32_t total = size + 512;
  // The block must fit in 16 bits with its 512 extra bytes, so the largest data accepted is 65535
  // - 512 = 65023 bytes.
  if (total > 0xFFFF) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  if (!h) return 0;
  // The buffer writes straight into the locked memory, so it is unregistered before the block is
  // unlocked.
  FileBuffer* b = HbRegisterMemBuffer(GlobalLock(h), total);
  if (b) {
    char date[24] = {};
    EmbedDateText(date);
    EmbedPutMarker(b, kEmbedBinaryStored);
    EmbedPutHeader(b, kEmbedBinaryStored, static_cast<int32_t>(size), type, second);
    EmbedPutText(b, kEmbedBinaryStored, name);
    EmbedPutText(b, kEmbedBinaryStored, (std::string("DT=") + date).c_str());
    EmbedPutText(b, kEmbedBinaryStored, "APP=FY");
    EmbedPutEnd(b, kEmbedBinaryStored);
    EmbedPutByte(b, kEmbedBinaryStored, 0);
    EmbedPutData(b, kEmbedBinaryStored, data, size);
    // A second header, with -1 in place of the size, closes the record after the data.
    EmbedPutHeader(b, kEmbedBinaryStored, -1, type, second);
    HbUnregister(b);
  }
  GlobalUnlock(h);
  if (!b) {
    GlobalFree(h);
    return 0;
  }
  return h;
}

UINT FormatFor(uint16_t code) {
  switch (code) {
    case FY_SK1:
    case FY_SKC:
    case FY_SK2: return FyClipFormat(kFyClipQelsk);
    case FY_CDP: return FyClipFormat(kFyClipChemDraw);
    case FY_SLN: return FyClipFormat(kFyClipSln);
    case FY_CHP: return FyClipFormat(kFyClipChemPrint);
    default: return CF_TEXT;
  }
}

// Goes one level deep: entries are unlinked, not descended into, and rmdir succeeds only if
// nothing is left. That is enough for the transfer directory, which is created with a single file.
void RemoveTree(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
        unlink((dir + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
  rmdir(dir.c_str());
}
}  // namespace

int FyFileToClip(const char* path, uint16_t code, int empty_first) {
  std::vector<char> data;
  // Empty files and files too long for the clipboard are not offered.
  if (!ReadWhole(path, true, &data) || data.empty() || data.size() > kFyClipMaxData) return 0;
  // This format does not get a clipboard entry of its own: the data, with a 0 byte added, is
  // wrapped and put into the metafile picture by FyClipEmbed.
  if (code == FY_MPG) {
    data.push_back(0);
    HGLOBAL block = EmbeddedBlock("MPG", "FY", "NAME=TROVAL", data.data(),
                                  static_cast<uint32_t>(data.size()));
    if (OpenClipboard(FyClipboardWindow())) {
      if (empty_first) EmptyClipboard();
      CloseClipboard();
    }
    if (!block) return 0;
    int r = FyClipEmbed(block);
    // FyClipEmbed never hands this block to the clipboard, so it is freed here whether or not the
    // embedding worked.
    GlobalFree(block);
    return r;
  }
  std::string prefix;
  // The text starts with a line of four bounds, which come from ChpWrittenBounds and not from the
  // file just read. A box of 0, 0, 300, 200 gives "0 0 300 200" and a newline.
  if (code == FY_CHP) {
    int32_t box[4];
    ChpWrittenBounds(box);
    char line[64];
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld\n", static_cast<long>(box[0]),
                  static_cast<long>(box[1]), static_cast<long>(box[2]), static_cast<long>(box[3]));
    prefix = line;
  }
  HGLOBAL block = BlockOf(prefix, data);
  if (!block) return 0;
  if (!OpenClipboard(FyClipboardWindow())) {
    GlobalFree(block);
    return 0;
  }
  // FY_SK1 clears the clipboard even when the caller did not ask; for the other codes, empty_first
  // 0 leaves the formats already there beside the new one.
  if (empty_first || code == FY_SK1) EmptyClipboard();
  bool placed = SetClipboardData(FormatFor(code), block) != 0;
  CloseClipboard();
  // Once SetClipboardData succeeds the system owns the block, so it may be freed only after a
  // failure.
  if (!placed) GlobalFree(block);
  return placed ? 1 : 0;
}

int FyClipEmbed(HGLOBAL block) {
  if (!block || !OpenClipboard(FyClipboardWindow())) return 0;
  HANDLE pict = GetClipboardData(CF_METAFILEPICT);
  // The handle from GetClipboardData still belongs to the clipboard, so the changes go into a
  // copy. Without a picture on the clipboard there is nothing to carry the data and the answer is
  // 0.
  HGLOBAL copy = pict ? FyCopyGlobal(pict) : 0;
  HMETAFILE made = 0;
  if (copy && GlobalSize(copy) >= sizeof(METAFILEPICT)) {
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(copy));
    const void* bytes = GlobalLock(block);
    made = HwmfCommentFirst(bytes, static_cast<uint32_t>(GlobalSize(block)), mp->hMF);
    GlobalUnlock(block);
    // The old metafile is not deleted here, since the picture still on the clipboard refers to it.
    // If no new one was made this stores 0, and the copy is discarded below.
    mp->hMF = made;
    GlobalUnlock(copy);
  }
  // No EmptyClipboard comes first, so the picture is replaced while other formats stay. On success
  // the clipboard owns both the copy and the new metafile.
  bool placed = made && SetClipboardData(CF_METAFILEPICT, copy) != 0;
  CloseClipboard();
  if (!placed) {
    if (made) DeleteMetaFile(made);
    if (copy) GlobalFree(copy);
  }
  return placed ? 1 : 0;
}

HGLOBAL FyNuvGraphBlock(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 0;
  uint32_t size = kHeaderImageSize + kCompactImageSize * (h->atom_count + h->bond_count);
  // This limits the image alone; EmbeddedBlock adds 512 bytes and refuses anything above 65023, so
  // an image between the two limits also ends in 0.
  if (size > 0xFFFF) return 0;
  auto* data = static_cast<uint8_t*>(HMemAllocLarge(size));
  if (!data) return 0;
  FileBuffer* b = HbRegisterMemBuffer(data, size);
  HGLOBAL block = 0;
  if (b) {
    // No group records travel with the atoms and bonds, so the group count
    // written is 0: a reader must not look for them.
    QvxSaveSlot(b, slot, 1, 0);
    HbUnregister(b);
    block = EmbeddedBlock("QVX", "NUVGRAPH", "NAME=NuvGraph", data, size);
  }
  HMemFree(data);
  return block;
}

// The id comes back even when the clipboard could not be opened, so a nonzero result does not
// prove that the format was offered.
UINT FyClipSetPrivate() {
  UINT id = FyClipFormat(kFyClipPrivate);
  if (!id || !OpenClipboard(FyClipboardWindow())) return id;
  // A null handle announces the format without data; the system asks the owning window to render
  // it when it is requested.
  SetClipboardData(id, 0);
  CloseClipboard();
  return id;
}

int FyClipTextToFile(const char* path) {
  uint16_t length = 0;
  uint8_t* text = FyPasteClipPtr(CF_TEXT, &length);
  if (!text) return 0;
  // The text ends at its first 0 byte: the block's own terminator is not
  // part of it.
  size_t n = strnlen(reinterpret_cast<const char*>(text), length);
  FILE* f = std::fopen(path, "wb");
  int ok = f != nullptr;
  if (f) {
    if (n && std::fwrite(text, 1, n, f) != n) ok = 0;
    // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write.
    // Empty text still succeeds and leaves an empty file.
    if (std::fclose(f) != 0) ok = 0;
  }
  HMemFree(text);
  return ok;
}

int FyFileToClipText(const char* path) {
  std::vector<char> data;
  if (!ReadWhole(path, false, &data) || data.size() > kFyClipMaxData) return 0;
  // Unlike FyFileToClip, an empty file is accepted here and becomes a block holding just the 0
  // byte.
  HGLOBAL block = BlockOf(std::string(), data);
  if (!block) return 0;
  if (!OpenClipboard(FyClipboardWindow())) {
    GlobalFree(block);
    return 0;
  }
  EmptyClipboard();
  bool placed = SetClipboardData(CF_TEXT, block) != 0;
  CloseClipboard();
  if (!placed) GlobalFree(block);
  return placed ? 1 : 0;
}

bool FyTransferOpen(FyTransfer* t) {
  t->dir.clear();
  t->file.clear();
  std::string base = FyTempDir();
  if (base.empty()) return false;
  std::string tmpl = base + "/clip-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  // mkdtemp overwrites the X characters in place, hence the writable, zero-terminated copy of the
  // template.
  if (!mkdtemp(buf.data())) return false;
  // Stored before the file is created, so that FyTransferClose can remove the directory if open
  // fails.
  t->dir = buf.data();
  t->file = t->dir + "/$clipbrd.fy";
  int fd = open(t->file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    FyTransferClose(t);
    return false;
  }
  close(fd);
  return true;
}

// Clearing both names makes a second call, or one after a failed FyTransferOpen, do nothing.
void FyTransferClose(FyTransfer* t) {
  if (!t->dir.empty()) RemoveTree(t->dir);
  t->dir.clear();
  t->file.clear();
}
