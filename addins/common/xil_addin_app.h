// The application framework of an extension library of the PL: one object
// per loaded add-in that the library's XILDispatcherProc enters. It keeps
// the host's callback for the outermost intrinsic call, attaches a hidden
// main window to the host's top-level window for that call (so dialogs are
// owned by the host), and offers the busy cursor, the host's status window,
// message boxes and the dialog-set offset of the Japanese resources.
// The add-in decides which intrinsic index runs its first-call hook and
// what it asks the host before each call.
#pragma once

#include "addins/common/host_call.h"
#include "platform/windows.h"

#include <cstdint>
#include <string>

class CXILAddInApp {
 public:
  CXILAddInApp(const char* appName, const char* profileName, uint16_t firstCallIndex);
  virtual ~CXILAddInApp();
  CXILAddInApp(const CXILAddInApp&) = delete;
  CXILAddInApp& operator=(const CXILAddInApp&) = delete;

  // Start-up and shut-down of the library.
  virtual bool InitInstance();
  virtual int ExitInstance();
  // The library's load and unload as its module hears of them: start-up
  // once per load, shut-down once per unload. A reload gives the module a
  // new handle (0: keep the one set).
  void ModuleLoaded(HMODULE module = 0);
  void ModuleUnloaded();
  // Every message box of the add-in: default icon, busy cursor and status
  // window put aside while the box is up.
  virtual int DoMessageBox(const char* text, UINT style, UINT helpId);

  // The entry: what XILDispatcherProc does with each call.
  void Dispatch(uint16_t index, XILArgs* args, XILCallbackProc callback);

  // Calls a host intrinsic with the call's own record; nothing (the presets
  // stay) when no intrinsic call of the host is running.
  void CallHost(HostCall& call, int32_t number);

  void BeginBusy();
  void EndBusy(bool force);
  void ResumeBusy();
  // Cursor mode of the host (0 normal, 1 wait, 2 cross, 3 next wait frame,
  // 4 normal with changes left allowed).
  void SetHostCursorMode(int32_t mode);
  // The same call through a given callback, for code outside the application.
  static void SetHostCursorMode(XILCallbackProc host, int32_t mode);

  void OpenStatusWindow();
  void SetStatusLine(int line, const char* text);
  void SetStatusLineId(int line, UINT stringId);
  void CloseStatusWindow(bool suspend);
  void RestoreStatusWindow();

  // Loads the string; 0 without a box when it does not exist. A help id of
  // -1 stands for the string id.
  int MessageBoxId(UINT stringId, UINT style, int32_t helpId);

  // The text of a string resource of the add-in, empty when missing.
  std::string LoadText(UINT stringId) const;

  // The add-in's module (its resources).
  HMODULE Module() const { return module_; }
  void SetModule(HMODULE module) { module_ = module; }

  const char* AppName() const { return appName_.c_str(); }
  const char* ProfileName() const { return profileName_.c_str(); }
  void SetProfileName(const char* name);

  int32_t dialogOffset = 0;
  int32_t statusDialog = 0;
  std::string statusLines[3];
  XILCallbackProc hostCallback = nullptr;
  int32_t busyCount = 0;
  // The hidden main window: the host's top-level window during an
  // outermost call, else 0.
  HWND mainWindow = 0;

 protected:
  virtual void OnFirstIntrinsicCall() = 0;
  // What the add-in asks the host before each call (quadrel: its active
  // database); nothing by default.
  virtual void BeforeIntrinsic() {}
  virtual void DispatchIntrinsic(uint16_t index, XILArgs* args) = 0;
  // Shows the box; tests replace it.
  virtual int ShowMessageBox(const char* text, UINT style);

 private:
  std::string appName_;
  std::string profileName_;
  std::string savedProfileName_;
  uint16_t firstCallIndex_;
  HMODULE module_ = 0;
  bool started_ = false;
};
