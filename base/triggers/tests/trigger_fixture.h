// A fixture for the database program's PL: a private folder that is the
// settings root, the program, document and temporary folders; the PL
// interpreter started as the program starts it; the data-source layer, and
// helpers that assemble programs and make sample databases.
#pragma once

#include "base/triggers/database_pl.h"
#include "base/triggers/database_trust.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "base/triggers/trigger_services.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/host/host_groups.h"
#include "platform/platform.h"
#include "platform/test_agent.h"
#include "platform/voka_home.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class BasePLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/basepl-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
    setenv("VOKA_HOME", (dir_ + "home").c_str(), 1);
    VokaHomeReset();
    pl::ResetPLInterpreterForTest();
    for (int code : {90, 91, 94, 96}) pl::PLSetDirStr(code, dir_);
    pl::PLInstallHostIntrinsicGroups();
    InstallBaseTriggerServices();
    ForgetDatabasePLAnswersForTest();
    DSInit(10, nullptr);
    if (startInterpreter_) {
      ASSERT_EQ(StartBasePLInterpreter(), 1);
    }
  }

  void TearDown() override {
    VokaTestAgentEnable(false);
    VokaAgentReset();
    CloseBasePLInterpreter();
    pl::ResetPLInterpreterForTest();
    DSEnd();
    ForgetDatabasePLAnswersForTest();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    unsetenv("VOKA_HOME");
    VokaHomeReset();
  }

  std::vector<uint8_t> Asm(const std::string& text) {
    std::string error;
    std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }

  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }

  std::string WriteProgram(const std::string& name, const std::string& text) {
    return WriteBytes(name, Asm(text));
  }

  static std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
  }

  // A database with one field; its path.
  std::string MakeDatabase(const std::string& name) {
    std::string path = dir_ + name;
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    EXPECT_GE(h, 0);
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    EXPECT_EQ(WSCreateClose(h), 1);
    return path;
  }

  // Opens the database and makes it current (the caller pops and closes).
  int32_t OpenCurrent(const std::string& path) {
    int32_t id = DSOpen(path.c_str());
    EXPECT_GE(id, 0);
    EXPECT_EQ(DSPushDB(id), 1);
    return id;
  }

  static void CloseCurrent(int32_t id) {
    DSPopDB();
    DSClose(id);
  }

  // The bytes of an object of the current database, empty when absent.
  static std::vector<uint8_t> ObjectBytes(int32_t type, const char* name) {
    std::vector<uint8_t> bytes;
    int32_t number = DSGetObjNumberFromName(type, name);
    if (number < 0) return bytes;
    int32_t size = 0;
    QELGlobalHandle h = DSGetObjHandle(number, &size);
    if (h == 0) return bytes;
    const uint8_t* p = static_cast<const uint8_t*>(QELGlobalLock(h));
    bytes.assign(p, p + size);
    QELGlobalUnlock(h);
    qelGlobalFree(h);
    return bytes;
  }

  // The names of the "qel*.epl" files left in the temporary folder.
  std::vector<std::string> TemporaryPrograms() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      if (n.rfind("qel", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".epl") names.push_back(n);
    }
    return names;
  }

  bool startInterpreter_ = true;
  std::string dir_;
};

// A program whose main body sets nothing and whose integer function NAME
// answers value.
inline std::string Answering(const std::string& name, int value) {
  return "stack 256\nproc MAIN 0 0\n  ret 0\nproc " + name + " 1 1 result int 4\n  pushi " +
         std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}
