// The add-in manager's application object and its calls of host
// intrinsics.
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/modules.h"
#include "platform/process.h"

namespace vokaaim {

namespace {
constexpr char kAppName[] = "VOKA Add-In Manager";
constexpr char kProfileName[] = "VOKAAIM.INI";
constexpr size_t kHostTextSize = 256;
}  // namespace

CVokaaimApp::CVokaaimApp() : CXILAddInApp(kAppName, kProfileName, kFirstCallIndex) {}

int32_t CVokaaimApp::CallInt(HostCall& call, int32_t number, int32_t preset) {
  call.IntResult(preset);
  CallHost(call, number);
  return call.ReadInt();
}

int32_t CVokaaimApp::GetVOKAApplication() {
  HostCall call;
  return CallInt(call, 8184, 0);
}

std::string CVokaaimApp::GetVOKADirectoryPath(int32_t code) {
  HostCall call;
  char text[kHostTextSize] = "";
  call.Int(0, code);
  call.StrResult(text);
  CallHost(call, 4045);
  text[kHostTextSize - 1] = '\0';
  return text;
}

const char* CVokaaimApp::GetPLBufferData(int32_t buffer, int32_t* size) {
  HostCall call;
  int32_t bytes = 0;
  call.Int(0, buffer);
  call.Ref(1, &bytes);
  call.PointerResult();
  CallHost(call, -2);
  *size = call.pointerResult != nullptr && bytes > 0 ? bytes : 0;
  return static_cast<const char*>(call.pointerResult);
}

int32_t CVokaaimApp::RunPLProgram(const std::string& path, bool keepLoaded) {
  HostCall call;
  call.Str(0, path.c_str());
  call.Bool(1, keepLoaded);
  return CallInt(call, 51, -1);
}

InstallEngine CVokaaimApp::Installer() {
  InstallServices services;
  services.drawHost = IsDrawHost();
  services.directory = [this](int code) { return GetVOKADirectoryPath(code); };
  services.loadText = [this](unsigned id) { return LoadText(id); };
  services.show = [this](unsigned id, unsigned style, const std::string& text) {
    return DoMessageBox(text.c_str(), style, id);
  };
  services.runProgram = [this](const std::string& path) { RunPLProgram(path, true); };
  services.openReadMe = [](const std::string& path, const std::string& directory) {
    ShellExecute(0, "open", path.c_str(), nullptr, directory.c_str(), SW_SHOWNORMAL);
  };
  services.status = [this](int line, const std::string& text) { SetStatusLine(line, text.c_str()); };
  // Until the program search over the add-in directories is here, an
  // add-in's program is looked for in the install directory only.
  services.programPath = [this, services](const std::string& id) {
    AddInRecord record;
    if (!Programs().ReadRecord(id, &record)) return std::string();
    std::string directory = InstallEngine(&programs, ProfileName(), services).InstallDirectory();
    return PathExists(directory + record.program + ".EPL") ? directory : std::string();
  };
  // Asking a running add-in's program to unload itself is not here yet:
  // its files go and the user is told to restart the host.
  services.unloadRunning = [](const std::string&) { return -1L; };
  return InstallEngine(&programs, ProfileName(), services);
}

CVokaaimApp& TheApp() {
  static CVokaaimApp* app = [] {
    auto* made = new CVokaaimApp();
    // Loaded by the host, the library is a module already; linked into a
    // program its resources are a module built in, made on loading.
    HMODULE module = GetModuleHandle("vokaaim");
    made->SetModule(module != 0 ? module : LoadLibrary("vokaaim"));
    made->InitInstance();
    return made;
  }();
  return *app;
}

}  // namespace vokaaim
