// Writes seeds for the store's fuzz targets from molfiles: each structure's
// slot image in the compact and the full layout (the slot image target),
// and a picture with the full image embedded twice between other bytes
// (the embedded data target).
// Run: make_seeds OUTPUT_FOLDER FILE...; the files that are molfiles give
// the seeds, in OUTPUT_FOLDER/slot_image and OUTPUT_FOLDER/embedded_data.
#include "converter/formats/molfile.h"
#include "converter/store/embedded_data.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/mol_store.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return bytes;
  uint8_t chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return bytes;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Runs write on a memory buffer; the bytes it wrote.
template <typename F>
std::vector<uint8_t> Written(F write) {
  std::vector<uint8_t> mem(1 << 20);
  FileBuffer* b = HbRegisterMemBuffer(mem.data(), static_cast<uint32_t>(mem.size()));
  if (b == nullptr) return {};
  write(b);
  mem.resize(HbTell(b));
  HbUnregister(b);
  return mem;
}

std::vector<uint8_t> Picture(const std::vector<uint8_t>& image) {
  return Written([&](FileBuffer* b) {
    HbWrite(b, 8, "picture:");
    for (int form : {1, 2}) {
      EmbedPutMarker(b, form);
      EmbedPutHeader(b, form, static_cast<int32_t>(image.size()), "QVX", "SEED");
      EmbedPutText(b, form, "NAME=seed");
      EmbedPutText(b, form, "APP=FY");
      EmbedPutEnd(b, form);
      EmbedPutByte(b, form, 0);
      EmbedPutData(b, form, image.data(), static_cast<uint32_t>(image.size()));
      EmbedPutHeader(b, form, -1, nullptr, nullptr);
    }
    HbWrite(b, 4, "tail");
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  HMemInit();
  const std::string images = std::string(argv[1]) + "/slot_image";
  const std::string pictures = std::string(argv[1]) + "/embedded_data";
  std::error_code ec;
  std::filesystem::create_directories(images, ec);
  std::filesystem::create_directories(pictures, ec);
  int written = 0;
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> mol = ReadAll(argv[i]);
    FileBuffer* in = HbRegisterMemBuffer(mol.data(), static_cast<uint32_t>(mol.size()));
    bool read = in != nullptr && QvxBufferIsMolfile(in) && QvxReadMolfile(in, 1);
    if (in != nullptr) HbUnregister(in);
    if (!read) continue;  // not a molfile
    std::string name = "/" + std::to_string(i - 1);
    auto compact = Written([](FileBuffer* b) { QvxSaveSlot(b, 1, 1, 1); });
    auto full = Written([](FileBuffer* b) { QvxSaveSlot(b, 1, 512, 1); });
    QvxMemFree(1);
    if (WriteAll(images + name + "-compact.slot", compact) && WriteAll(images + name + "-full.slot", full) &&
        WriteAll(pictures + name + "-picture.emb", Picture(full))) {
      ++written;
    }
  }
  return written > 0 ? 0 : 1;
}
