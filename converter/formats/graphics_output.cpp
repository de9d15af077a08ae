// Graphics write steps. The intermediate files of the EPS-with-preview
// output are created exclusively in the private temporary directory with
// names of their own per process, and removed whether the step succeeds or
// fails. The metafile length in the binary EPS header is 32 bits wide, so
// a metafile of 64 KiB or more is kept whole.
#include "converter/formats/graphics_output.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "converter/depiction/depiction.h"
#include "converter/depiction/eps_driver.h"
#include "converter/depiction/graphics_drivers.h"
#include "converter/depiction/wmf_driver.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/out_file.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"
#include "platform/byte_order.h"

namespace {
constexpr char kEpsError[] = "Error writing the EPS file.";

// A new empty file of our own in the temporary directory; "" when none.
std::string TempFile() {
  char path[1024];
  FILE* f = FILE_temp(path, sizeof path, kFileBinary);
  if (!f) return std::string();
  std::fclose(f);
  return path;
}

// Takes the finished metafile from the device: its bits, and frees it.
bool TakeMetafileBits(std::vector<uint8_t>* bits) {
  HGLOBAL pict = HwmfTakePicture();
  if (!pict) return false;
  HMETAFILE mf = 0;
  if (auto* mp = static_cast<METAFILEPICT*>(GlobalLock(pict))) {
    mf = mp->hMF;
    GlobalUnlock(pict);
  }
  GlobalFree(pict);
  if (!mf) return false;
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  bits->resize(size);
  bool ok = size > 0 && GetMetaFileBitsEx(mf, size, bits->data()) == size;
  DeleteMetaFile(mf);
  return ok;
}

bool WriteBytes(const std::string& path, const uint8_t* head, size_t head_size,
               const std::vector<uint8_t>& body) {
  FILE* f = FILE_open(path.c_str(), kFileWrite | kFileBinary);
  if (!f) return false;
  bool ok = (head_size == 0 || std::fwrite(head, 1, head_size, f) == head_size) &&
            std::fwrite(body.data(), 1, body.size(), f) == body.size();
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

void SetEpsProlog() { EpsSetPrologPath((FyProgramDir() + "/eps.ini").c_str()); }

const char* WriteEpsWithPreview(const ConversionState& st) {
  SetEpsProlog();
  std::string eps = TempFile();
  if (eps.empty()) return kEpsError;
  if (!QvxDraw(1, static_cast<int16_t>(HD_EPS), eps.c_str())) {
    unlink(eps.c_str());
    return kEpsError;
  }
  std::string wmf = TempFile();
  const char* failure = nullptr;
  std::vector<uint8_t> bits;
  if (wmf.empty() || !QvxDraw(1, static_cast<int16_t>(HD_WMF), wmf.c_str()) || !HwmfHasPicture()) {
    failure = "Error writing the WMF file.";
  } else {
    HWMF_EmbedNuvFile(st.input_name.c_str());
    if (!TakeMetafileBits(&bits) || !WriteBytes(wmf, nullptr, 0, bits))
      failure = "Error writing the WMF file.";
    else if (!FyAssembleEpsWmf(eps.c_str(), wmf.c_str(), st.output_name.c_str()))
      failure = "Error assembling the EPS/WMF file.";
  }
  unlink(eps.c_str());
  if (!wmf.empty()) unlink(wmf.c_str());
  return failure;
}

// The metafile is recorded in memory; the device's file is a scratch file
// of our own, so the output name is never touched by the drawing. A
// memory picture leaves nothing at the output name; the disk form is
// written whole through a checked file, so a failure leaves nothing there
// (or the older file as it was).
const char* WriteMetafile(const ConversionState& st) {
  static constexpr char kError[] = "Error writing the Windows metafile.";
  bool to_disk = st.output_format == FY_WMFILE;
  if (to_disk) HwmfSetMappingMode(7);
  std::string scratch = TempFile();
  if (scratch.empty()) return kError;
  HmTrace("FyConvertFile: About to draw WMF");
  bool drawn = QvxDraw(1, static_cast<int16_t>(HD_WMF), scratch.c_str()) && HwmfHasPicture();
  unlink(scratch.c_str());
  if (!drawn) return kError;
  HmTrace("FyConvertFile: About to call HWMF_EmbedNuvFile()");
  HWMF_EmbedNuvFile(st.input_name.c_str());
  if (!to_disk) return nullptr;
  HmTrace("FyConvertFile: FY_WMFILE; creating APM file");
  std::vector<uint8_t> bits;
  if (!TakeMetafileBits(&bits)) return kError;
  fyfmt::OutFile out;
  if (!out.Open(st.output_name.c_str(), true)) return kError;
  out.Write(HwmfPlaceableHeader(), kPlaceableHeaderSize);
  out.Write(bits.data(), bits.size());
  return out.Close() == 0 ? nullptr : kError;
}

// Copies the finished file `from` whole to `path` through a checked file:
// the older file at `path` is replaced only once the copy is complete.
bool CopyToOutput(const std::string& from, const char* path) {
  FILE* in = FILE_open(from.c_str(), kFileRead | kFileBinary);
  if (!in) return false;
  fyfmt::OutFile out;
  bool ok = out.Open(path, true);
  char buf[8192];
  size_t n;
  while (ok && !out.failed() && (n = std::fread(buf, 1, sizeof buf, in)) > 0) out.Write(buf, n);
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  // A file not closed is removed: the older one stays as it was.
  return ok && out.Close() == 0;
}

// The drivers write straight to the file they are given, so they draw
// into a scratch file of our own; the output name gets the picture only
// when it is whole, and a failed drawing leaves the older file as it was.
const char* Draw(uint16_t device, const char* message) {
  std::string scratch = TempFile();
  if (scratch.empty()) return message;
  bool ok = QvxDraw(1, static_cast<int16_t>(device), scratch.c_str()) &&
            CopyToOutput(scratch, FyState().output_name.c_str());
  unlink(scratch.c_str());
  return ok ? nullptr : message;
}
}  // namespace

bool FyIsGraphicsFormat(uint16_t format) {
  switch (format) {
    case FY_WPG:
    case FY_EPS:
    case FY_EPW:
    case FY_HPG:
    case FY_CGM:
    case FY_WMF:
    case FY_WMFILE: return true;
    default: return false;
  }
}

const char* FyWriteGraphics() {
  HdInstallDrivers();
  const ConversionState& st = FyState();
  switch (st.output_format) {
    case FY_WPG: return Draw(HD_WPG, "Error writing the WPG file.");
    case FY_EPS: SetEpsProlog(); return Draw(HD_EPS, kEpsError);
    case FY_HPG: return Draw(HD_HPGL, "Error writing the HP-GL file.");
    case FY_CGM: return Draw(HD_CGM, "Error writing the CGM metafile.");
    case FY_EPW: return WriteEpsWithPreview(st);
    case FY_WMF:
    case FY_WMFILE: return WriteMetafile(st);
    default: return "Output format not supported.";
  }
}

int FyAssembleEpsWmf(const char* eps_path, const char* wmf_path, const char* out_path) {
  FILE* eps = FILE_open(eps_path, kFileRead | kFileBinary);
  FILE* wmf = FILE_open(wmf_path, kFileRead | kFileBinary);
  // Written through a checked file: a failure leaves the older output as
  // it was and gives the system's reason.
  fyfmt::OutFile out;
  bool opened = eps && wmf && out.Open(out_path, true);
  auto length = [](FILE* f) -> long {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long n = std::ftell(f);
    std::rewind(f);
    return n;
  };
  long eps_len = eps ? length(eps) : -1, wmf_len = wmf ? length(wmf) : -1;
  bool ok = opened && eps_len >= 0 && wmf_len >= 0 &&
            eps_len + wmf_len + 30 <= 0xFFFFFFFFL;
  if (ok) {
    uint8_t head[30] = {0xC5, 0xD0, 0xD3, 0xC6};
    voka::PutLE32(head + 4, static_cast<uint32_t>(30 + wmf_len));
    voka::PutLE32(head + 8, static_cast<uint32_t>(eps_len));
    voka::PutLE32(head + 12, 30);
    voka::PutLE32(head + 16, static_cast<uint32_t>(wmf_len));
    head[28] = head[29] = 0xFF;
    out.Write(head, 30);
    char buf[8192];
    for (FILE* in : {wmf, eps}) {
      size_t n;
      while (ok && !out.failed() && (n = std::fread(buf, 1, sizeof buf, in)) > 0) out.Write(buf, n);
      if (std::ferror(in)) ok = false;
    }
  }
  if (eps) std::fclose(eps);
  if (wmf) std::fclose(wmf);
  // Not closed when anything failed: the new file is removed.
  if (ok && out.Close() != 0) ok = false;
  return ok ? 1 : 0;
}
