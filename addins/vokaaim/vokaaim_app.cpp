// The add-in manager's application object and its calls of host
// intrinsics.
#include "addins/vokaaim/vokaaim_app.h"

#include "addins/vokaaim/directory_list.h"
#include "addins/vokaaim/system_info_items.h"
#include "addins/vokaaim/network_drives.h"
#include "platform/dialogs.h"
#include "platform/modules.h"
#include "platform/process.h"

#include <vector>

namespace vokaaim {

namespace {
constexpr char kAppName[] = "VOKA Add-In Manager";
constexpr char kProfileName[] = "VOKAAIM.INI";
// The size counts the closing zero, so the longest text that comes back from the host has 255
// characters. CallPLRoutine tells the host that usable length, 255, and not the full size.
constexpr size_t kHostTextSize = 256;
}  // namespace

// The lambda keeps this, so the object must not move or die while programs can still call it;
// TheApp makes it on the heap and never deletes it. ProgramControl() runs at each disabling and
// not here, so this body makes no host call.
CVokaaimApp::CVokaaimApp() : CXILAddInApp(kAppName, kProfileName, kFirstCallIndex) {
  // A set removed by re-registration or by the install engine disables its
  // running members through their own programs, as 12156 does.
  programs.SetRunningAddInDisabler(
      [this](const std::string& id) { return ProgramControl().DisableAddIn(id, false, std::string()); });
}

// Sends the call itself, so the caller must have put its arguments into the record before.
// IntResult has to come before CallHost because it prepares the place the host answers into.
int32_t CVokaaimApp::CallInt(HostCall& call, int32_t number, int32_t preset) {
  call.IntResult(preset);
  CallHost(call, number);
  return call.ReadInt();
}

// With preset 0 an unanswered call counts as not being the draw host, since IsDrawHost tests for
// 1.
int32_t CVokaaimApp::GetVOKAApplication() {
  HostCall call;
  return CallInt(call, 8184, 0);
}

// The buffer starts empty, so a host that writes nothing gives an empty path. The last byte is set
// to zero after the call so that building the string ends inside the buffer even when the host
// filled all of it.
std::string CVokaaimApp::GetVOKADirectoryPath(int32_t code) {
  HostCall call;
  char text[kHostTextSize] = "";
  call.Int(0, code);
  call.StrResult(text);
  CallHost(call, 4045);
  text[kHostTextSize - 1] = '\0';
  return text;
}

// The size is 0 unless the host gave both a pointer and a positive byte count, so a caller may
// rely on the size alone. It is written in every case, hence size must not be null.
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

// The host writes straight into the caller's variables, and no result tells whether it did.
// Callers preset them, as CollectReportFacts does with zeros.
void CVokaaimApp::GetVOKAVersion(int32_t* major, int32_t* minor, int32_t* release, char* letter) {
  HostCall call;
  call.Ref(0, major);
  call.Ref(1, minor);
  call.Ref(2, release);
  call.Ref(3, letter);
  CallHost(call, 74);
}

std::string CVokaaimApp::GetDateString() {
  HostCall call;
  char text[kHostTextSize] = "";
  call.StrResult(text);
  CallHost(call, 56);
  text[kHostTextSize - 1] = '\0';
  return text;
}

std::string CVokaaimApp::GetTimeString() {
  HostCall call;
  char text[kHostTextSize] = "";
  call.StrResult(text);
  CallHost(call, 55);
  text[kHostTextSize - 1] = '\0';
  return text;
}

int32_t CVokaaimApp::RegisterPLBuffer(const void* data, int32_t size) {
  HostCall call;
  int32_t id = 0;
  call.Ref(0, const_cast<void*>(data));
  call.Int(1, size);
  call.Ref(2, &id);
  // The id is both argument 2 and the result, so it arrives whichever of the two the host writes,
  // and stays 0 when it writes neither.
  call.record.result = &id;
  CallHost(call, -4);
  return id;
}

// The text goes both ways: its first 255 characters are handed to the routine, and what the buffer
// holds afterwards replaces it, even when the call returns false.
bool CVokaaimApp::CallPLRoutine(const std::string& program, const std::string& routine, std::string* text) {
  HostCall call;
  char buffer[kHostTextSize] = "";
  // std::string::copy adds no closing zero; the buffer was filled with zeros above and its last
  // byte is left out of the copy, so the text is terminated.
  text->copy(buffer, kHostTextSize - 1);
  call.Str(0, program.c_str());
  call.Str(1, routine.c_str());
  call.Int(2, static_cast<int32_t>(kHostTextSize - 1));
  call.Ref(3, buffer);
  call.BoolResult();
  CallHost(call, 57);
  buffer[kHostTextSize - 1] = '\0';
  *text = buffer;
  return call.ReadBool();
}

bool CVokaaimApp::CallPLFunction(const std::string& name, int32_t* value) {
  HostCall call;
  call.Str(0, name.c_str());
  call.Ref(1, value);
  call.BoolResult();
  CallHost(call, 53);
  return call.ReadBool();
}

bool CVokaaimApp::IsPLProgramLoaded(const std::string& program) {
  HostCall call;
  call.Str(0, program.c_str());
  call.BoolResult();
  CallHost(call, 63);
  return call.ReadBool();
}

int32_t CVokaaimApp::TerminatePLProgram(const std::string& program) {
  HostCall call;
  call.Str(0, program.c_str());
  return CallInt(call, 62, -1);
}

// Walks the list on the shared enumeration member, so no other list walk on it should start inside
// the loop. The order of the list is kept in the result.
std::vector<std::string> CVokaaimApp::ReachableAddInDirectories() {
  AddInDirectoryList list(ProfileName(), IsDrawHost(), GetVOKADirectoryPath(5090), &enumeration);
  std::vector<std::string> directories;
  AddInDirectoryEntry entry;
  for (bool more = list.First(&entry); more; more = list.Next(&entry)) {
    if (entry.service.empty()) {
      directories.push_back(entry.directory);
      continue;
    }
    std::string device;
    // A result of 0 means a connected drive was found, and its name goes before the directory:
    // "X:" and "\ADDINS" give "X:\ADDINS". An entry without a connected drive is left out
    // silently.
    if (FindNetworkDrive(entry.service, kHostTextSize, &device) == 0) directories.push_back(device + entry.directory);
  }
  return directories;
}

// Builds a new control for each use. Programs() brings the host kind up to date at that moment,
// while the services ask the host when they are called. They keep this, so the control must not
// outlive the application.
AddInProgramControl CVokaaimApp::ProgramControl() {
  AddInHostServices services;
  services.callRoutine = [this](const std::string& program, const std::string& routine, std::string* text) {
    return CallPLRoutine(program, routine, text);
  };
  services.isLoaded = [this](const std::string& program) { return IsPLProgramLoaded(program); };
  services.terminate = [this](const std::string& program) { return static_cast<long>(TerminatePLProgram(program)); };
  services.run = [this](const std::string& path) { return static_cast<long>(RunPLProgram(path, true)); };
  services.startupDirectory = [this] { return GetVOKADirectoryPath(5090); };
  services.addInDirectories = [this] { return ReachableAddInDirectories(); };
  services.warn = [this](const std::string& text) { DoMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0); };
  return AddInProgramControl(&Programs(), services);
}

FieldTree CVokaaimApp::DatabaseFields() {
  FieldTree tree;
  // Each closure holds its own copy of the intrinsic number, so the four lookups stay valid after
  // this method returns. An unanswered lookup gives -1.
  auto byNumber = [this](int32_t number) {
    return [this, number](int32_t field) {
      HostCall call;
      call.Int(0, field);
      return CallInt(call, number, -1);
    };
  };
  tree.type = byNumber(9008);
  tree.parent = byNumber(9010);
  tree.sibling = byNumber(9011);
  tree.firstChild = byNumber(9012);
  tree.fromPath = [this](const std::string& path) {
    HostCall call;
    call.Str(0, path.c_str());
    return CallInt(call, 9014, -1);
  };
  tree.name = [this](int32_t field) {
    HostCall call;
    char text[kHostTextSize] = "";
    call.Int(0, field);
    call.StrResult(text);
    CallHost(call, 9007);
    text[kHostTextSize - 1] = '\0';
    return std::string(text);
  };
  return tree;
}

std::string CVokaaimApp::AddInProgramPath(const std::string& id) { return ProgramControl().GetAddInProgramPath(id); }

ReportFacts CVokaaimApp::CollectReportFacts() {
  ReportFacts facts;
  facts.drawHost = IsDrawHost();
  int32_t major = 0, minor = 0, release = 0;
  char letter = 0;
  GetVOKAVersion(&major, &minor, &release, &letter);
  facts.hostMajor = major;
  facts.hostMinor = minor;
  facts.hostRelease = release;
  facts.hostLetter = letter;
  facts.managerVersion = kManagerVersion;
  facts.aboutText = LoadText(9002);
  facts.date = GetDateString();
  facts.time = GetTimeString();
  facts.installFolder = Installer().InstallDirectory();
  AddInPrograms& lists = Programs();
  std::vector<std::string> ids;
  // The ids are gathered before any is looked at, because the loop below reaches ProgramControl,
  // whose directory service walks the same enumeration buffer and could disturb a walk still under
  // way.
  for (std::string id = lists.GetFirstAddIn(); !id.empty(); id = lists.GetNextAddIn()) ids.push_back(id);
  for (const std::string& id : ids) {
    InstalledAddIn addIn;
    addIn.name = lists.GetAddInName(id);
    AddInRecord record;
    // An add-in whose record cannot be read stays in the report, with the version it was
    // constructed with.
    if (lists.ReadRecord(id, &record)) addIn.version = record.number;
    addIn.hasProgram = !AddInProgramPath(id).empty();
    addIn.running = lists.IsAddInRunning(id);
    facts.addIns.push_back(addIn);
  }
  return facts;
}

std::string CVokaaimApp::SystemInfoItem(int32_t code, size_t size) {
  // The folder is looked up just for the disk drive item, since making an installer costs host
  // calls; other items get an empty folder.
  std::string folder = code == kInfoDiskDrives ? Installer().InstallDirectory() : std::string();
  return GetSystemInfoItem(code, size, "\n", folder);
}

// The host kind is fixed when the engine is made, while directories, strings and boxes are fetched
// on demand. The engine holds the address of programs and closures over this, so it must not
// outlive the application.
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
  services.programPath = [this](const std::string& id) { return AddInProgramPath(id); };

  services.unloadRunning = [this](const std::string& id) { return ProgramControl().DeinstallAddIn(id); };
  services.beginWait = [this] { BeginBusy(); };
  services.endWait = [this] { EndBusy(false); };
  services.showStatus = [this] { OpenStatusWindow(); };
  services.hideStatus = [this] { CloseStatusWindow(false); };
  return InstallEngine(&programs, ProfileName(), services);
}

// The static is initialised once, at the first call, and the object is not deleted at exit, so
// references to it stay valid until the process ends.
CVokaaimApp& TheApp() {
  static CVokaaimApp* app = [] {
    auto* made = new CVokaaimApp();
    // Loaded by the host, the library is a module already; linked into a
    // program its resources are a module built in, made on loading.
    HMODULE module = GetModuleHandle("vokaaim");
    // The module is set before ModuleLoaded runs, so the start code already finds it. LoadLibrary
    // is reached just when no module of that name is present yet.
    made->SetModule(module != 0 ? module : LoadLibrary("vokaaim"));
    made->ModuleLoaded();
    return made;
  }();
  return *app;
}

}  // namespace vokaaim
