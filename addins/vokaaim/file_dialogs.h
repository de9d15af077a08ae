// The Open, Save and directory dialogs of PL programs and of the manager's
// pages (12064, 12112, 12065), owned by the window the library is attached
// to; the pattern and filter rules are file_dialog_rules'.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace vokaaim {

struct FileDialogRequest {
  std::string title;
  std::string initialDirectory;  // empty: the system's choice
  std::string pattern;           // "*.txt"
  std::string fileName;          // the initial name
  std::string filter;            // "Text|*.txt||"
  int32_t size = 256;            // of the caller's variable
};

// 12064: false after Cancel, for an unusable pattern or filter and for a
// path that does not fit the variable (path untouched then).
bool ShowOpenFileDialog(const FileDialogRequest& request, std::string* path);
// 12112: the chosen filter index (from 1), -1 as above.
int32_t ShowSaveFileDialog(const FileDialogRequest& request, std::string* path);
// 12065: the chosen directory with its trailing separator, cut to size - 1;
// template is the library's directory template (1536) in module.
bool ShowDirectoryDialog(HINSTANCE module, UINT templateId, const std::string& title,
                         const std::string& initialDirectory, int32_t size, std::string* directory);

}  // namespace vokaaim
