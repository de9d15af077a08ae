// A fixture for interpreter tests: a fresh interpreter, a private folder
// for program files, and helpers that assemble and load programs.
#pragma once

#include "devtools/plasm/plasm.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_message_box.h"
#include "pl/core/program_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pl {

// Gives each test a freshly reset interpreter and a temporary folder of its own, so loaded
// programs, buffers and recorded errors do not carry over. SetUp points the program directories at
// that folder before it starts the interpreter. Load then assembles a program text, writes the
// bytes into the folder and passes the loader the bare file name, not the path. A derived fixture
// that overrides TearDown must still call this one.
class PLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPLInterpreterForTest();
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char pattern[] = "/tmp/pltest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    for (int code : {90, 91, 94}) PLSetDirStr(code, dir_);
    ASSERT_TRUE(InitPLInterpreter());
    // Cleared last, so a test sees only the messages and errors it causes itself.
    PLClearMessageBoxLog();
    PLDebugClearOutputForTest();
    PLClearLastError();
  }

  void TearDown() override {
    ResetPLInterpreterForTest();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::vector<uint8_t> Asm(const std::string& text) {
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
    // A failed assembly is recorded with its message, but the empty vector is still returned.
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }

  // Writes an assembled program into the test folder; its path.
  std::string WriteProgram(const std::string& name, const std::string& text) {
    return WriteBytes(name, Asm(text));
  }

  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }

  int Load(const std::string& name, const std::string& text) {
    WriteProgram(name, text);
    return LoadPLProgram(name.c_str());
  }

  std::string BufferText(int32_t id) {
    uint32_t size = 0;
    uint8_t* b = PLGetPtrFromBufID(id, &size);
    if (b == nullptr) return "<no buffer>";
    // The buffer size bounds the search, since a text may fill its buffer without a final zero.
    return std::string(reinterpret_cast<char*>(b), strnlen(reinterpret_cast<char*>(b), size));
  }

  std::string dir_;
};

}  // namespace pl
