// A private folder per test that is also the program folder (FY.CFG) and
// the current directory, with a fresh configuration and molecule store.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/mol_store.h"
#include "converter/store/program_dir.h"

// Isolates each test by moving the process into a new temporary directory and resetting global
// converter state, then undoing both afterwards. A derived fixture that overrides SetUp or
// TearDown has to call these versions too, the setup first and the teardown last. Input reaches a
// reader either as a file made by Write or as bytes held in a MemBuffer, and the text builders
// below compose molfiles for both.
class FormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cvpipe-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, zero-terminated copy
    // of the template.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    HMemInit();
    HbClearAll();
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_);
    FyConfigOpen("FY.CFG");
    FyResetConversionStateForTest();
  }
  void TearDown() override {
    for (int s = 1; s <= 4; ++s) QvxMemFree(static_cast<int16_t>(s));
    FyConfigResetForTest();
    HbClearAll();
    // With an error code these calls report failure without throwing, and the old directory is
    // restored before the temporary one is deleted.
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  std::string dir_;
  std::filesystem::path old_cwd_;
};

// A buffer over bytes held by the test.
class MemBuffer {
 public:
  explicit MemBuffer(const std::string& bytes) : data_(bytes.begin(), bytes.end()) {
    // The buffer is registered over data_, which must stay unchanged until the destructor body
    // unregisters it; members are destroyed only after that.
    b_ = HbRegisterMemBuffer(data_.data(), static_cast<uint32_t>(data_.size()));
  }
  ~MemBuffer() {
    if (b_) HbUnregister(b_);
  }
  FileBuffer* get() { return b_; }

 private:
  std::vector<uint8_t> data_;
  FileBuffer* b_;
};

// Molfile text helpers.
inline std::string AtomLine(double x, double y, const char* sym, int charge_code = 0) {
  char line[128];
  // Columns are fixed: symbol "R" gives " R   0", the symbol padded to three places before the
  // next field.
  std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0%3d  0  0  0  0\n", x, y, 0.0, sym,
                charge_code);
  return line;
}
inline std::string BondLine(int a, int b, int type, int stereo = 0) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d%3d%3d%3d\n", a, b, type, stereo);
  return line;
}
inline std::string Molfile(const std::string& name, const std::vector<std::string>& atoms,
                           const std::vector<std::string>& bonds,
                           const std::string& props = "M  END\n") {
  char counts[64];
  std::snprintf(counts, sizeof counts, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", atoms.size(),
                bonds.size());
  // Three header lines, the last empty, must precede the counts.
  std::string s = name + "\n  test\n\n" + counts;
  for (auto& a : atoms) s += a;
  for (auto& b : bonds) s += b;
  return s + props;
}
inline std::string Ethanol(const std::string& name = "ethanol") {
  // Bonds number atoms from 1, giving C-C-O.
  return Molfile(name, {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C"), AtomLine(2.25, 1.3, "O")},
                 {BondLine(1, 2, 1), BondLine(2, 3, 1)});
}
