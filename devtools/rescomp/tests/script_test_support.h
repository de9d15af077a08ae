// Compiles script text written to a private temporary folder, for the
// compiler's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "devtools/rescomp/compiler.h"

namespace rescomp {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "rescomp_test_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out << bytes;
  }

  // The resources of a script; fails the test on a compile error.
  std::vector<Resource> Compile(const std::string& script) {
    Write("test.rc", script);
    CompileOptions options;
    options.script = dir_ + "/test.rc";
    try {
      return CompileScript(options).resources;
    } catch (const CompileError& e) {
      ADD_FAILURE() << e.what();
      return {};
    }
  }

  // The error of a script, without the folder: "test.rc:3: message"; empty
  // when it compiled.
  std::string Error(const std::string& script) {
    Write("test.rc", script);
    CompileOptions options;
    options.script = dir_ + "/test.rc";
    try {
      CompileScript(options);
      return std::string();
    } catch (const CompileError& e) {
      std::string msg = e.what();
      std::string prefix = dir_ + "/";
      size_t at;
      while ((at = msg.find(prefix)) != std::string::npos) msg.erase(at, prefix.size());
      return msg;
    }
  }

  // The data of the only resource of a script.
  std::vector<uint8_t> Only(const std::string& script) {
    std::vector<Resource> r = Compile(script);
    if (r.size() != 1) {
      ADD_FAILURE() << "expected one resource, got " << r.size();
      return {};
    }
    return r[0].data;
  }

  std::string dir_;
};

// Expected layouts: little-endian words and UTF-16 strings.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& B(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& W(uint16_t v) { return B(static_cast<uint8_t>(v)).B(static_cast<uint8_t>(v >> 8)); }
  Bytes& D(uint32_t v) { return W(static_cast<uint16_t>(v)).W(static_cast<uint16_t>(v >> 16)); }
  Bytes& S(const char* ascii) {
    for (const char* p = ascii; *p; ++p) W(static_cast<uint8_t>(*p));
    return W(0);
  }
  Bytes& Align4() {
    while (b.size() % 4) b.push_back(0);
    return *this;
  }
};

}  // namespace rescomp
