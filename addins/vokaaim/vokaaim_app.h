// The add-in manager's application: the framework of the PL's extension
// libraries with the manager's host calls, its state between calls (the
// enumeration buffer shared by the lists) and the dispatch of its 175
// intrinsics (12000 to 12174).
#pragma once

#include "addins/common/xil_addin_app.h"
#include "addins/vokaaim/addin_enabling.h"
#include "addins/vokaaim/addin_programs.h"
#include "addins/vokaaim/enumeration_buffer.h"
#include "addins/vokaaim/field_paths.h"
#include "addins/vokaaim/help_lists.h"
#include "addins/vokaaim/install_engine.h"
#include "addins/vokaaim/system_report.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokaaim {

// The version 12000 returns (2.0.2).
constexpr int32_t kManagerVersion = 202;
// 12169: the intrinsic whose call runs the first-call hook.
constexpr uint16_t kFirstCallIndex = 169;
constexpr int32_t kIntrinsicCount = 175;

class CVokaaimApp : public CXILAddInApp {
 public:
  CVokaaimApp();

  // Host calls (each with its own call record; the preset is the result
  // when the host writes none).
  int32_t GetVOKAApplication();                         // 8184, preset 0
  std::string GetVOKADirectoryPath(int32_t code);       // 4045
  // -2: the buffer's data and size; null without data.
  const char* GetPLBufferData(int32_t buffer, int32_t* size);
  bool IsDrawHost() { return GetVOKAApplication() == 1; }
  int32_t RunPLProgram(const std::string& path, bool keepLoaded);  // 51, preset -1

  void GetVOKAVersion(int32_t* major, int32_t* minor, int32_t* release, char* letter);  // 74
  std::string GetDateString();  // 56
  std::string GetTimeString();  // 55
  // -4: a new PL buffer with a copy of the data; its id, 0 when none.
  int32_t RegisterPLBuffer(const void* data, int32_t size);

  bool CallPLRoutine(const std::string& program, const std::string& routine, std::string* text);  // 57
  bool CallPLFunction(const std::string& name, int32_t* value);  // 53
  bool IsPLProgramLoaded(const std::string& program);            // 63
  int32_t TerminatePLProgram(const std::string& program);        // 62, preset -1

  // The directory of an installed add-in's program, empty when none.
  std::string AddInProgramPath(const std::string& id);
  // Enabling, disabling and unloading through the add-ins' programs.
  AddInProgramControl ProgramControl();
  // The active database's field tree through the database program.
  FieldTree DatabaseFields();
  // The help lists of VOKAAIHP.INI over the shared enumeration.
  AddInHelpLists HelpLists() { return AddInHelpLists(&Programs(), &enumeration); }
  // The add-in directories reachable now (network entries through their
  // connected drive letters).
  std::vector<std::string> ReachableAddInDirectories();
  // The facts of the system-information report.
  ReportFacts CollectReportFacts();
  // One item of the report for a PL program (12126, 12127): its entries
  // end with "\n", the drive list names the add-ins' install folder.
  std::string SystemInfoItem(int32_t code, size_t size);

  // The install engine with this application's host, strings and boxes.
  InstallEngine Installer();

  EnumerationBuffer enumeration;
  // The add-in lists of VOKAAIM.INI; the host kind is set before each use.
  AddInPrograms programs{"VOKAAIM.INI", &enumeration};
  AddInPrograms& Programs() {
    programs.SetHost(IsDrawHost());
    return programs;
  }
  // How often the first-call hook ran (tests look).
  int32_t firstCalls = 0;

 protected:
  void OnFirstIntrinsicCall() override { ++firstCalls; }
  void DispatchIntrinsic(uint16_t index, XILArgs* args) override;

 private:
  int32_t CallInt(HostCall& call, int32_t number, int32_t preset);
  // 12160-12168: the database program's host services -200 to -208.
  void ForwardDatabaseService(uint16_t index, XILArgs* args);
};

// The library's one application object (made at the first call).
CVokaaimApp& TheApp();

}  // namespace vokaaim
