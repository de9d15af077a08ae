// Batch runs of fylgar32 over files that once broke a reader: the run's
// standard error is kept, so that a sanitizer report of the Debug build
// fails the test even where the run itself went on to the end.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "program_runner.h"

struct BatchRun {
  int status = -1;     // exit status, -1 when the run crashed
  std::string errors;  // what the run wrote to standard error
  std::string log;     // fy.log
};

// Runs fylgar32 of the program folder as a batch: /I:in /O:out /F:mask.
inline BatchRun RunBatch(const ProgramDir& p, const std::string& in, const std::string& out,
                         const std::string& mask) {
  std::vector<std::string> all = {p.Prog("fylgar32"), "/I:" + in, "/O:" + out, "/F:" + mask};
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string err = p.root() + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  BatchRun r;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) r.status = ProgramDir::Wait(pid);
  posix_spawn_file_actions_destroy(&actions);
  r.errors = ProgramDir::Read(err);
  r.log = ProgramDir::Read(p.Prog("fy.log"));
  return r;
}

// A sanitizer's report in a run's standard error, or an empty text.
inline std::string SanitizerReport(const std::string& errors) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
    size_t at = errors.find(mark);
    if (at != std::string::npos) return errors.substr(at, 600);
  }
  return "";
}
