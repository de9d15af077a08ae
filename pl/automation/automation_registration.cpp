// "/regserver": the server's ProgID and class-id keys and its type library
// in the registry. Each failed step is reported in a box and the next step
// still runs.
#include "pl/automation/automation_state.h"

#include "core/files/resource_strings.h"
#include "platform/charset.h"
#include "platform/control_registration.h"
#include "platform/dialogs.h"
#include "platform/modules.h"
#include "platform/registry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace automation {

// Writes and removes the registry entries through which clients find the server.
// RegisterAutomationServer checks and starts OLE around WriteAutomationRegistry, which registers
// the type library first, then deletes the old ProgID and class keys and writes new ones. A type
// library failure ends the run before any key is touched, while a failed value is only reported.
// UnregisterAutomationServer works from the registration name alone, so it does not see ids that
// were given on a command line.
const CLSID kBaseServerClsid = {0xD090F402, 0x67C2, 0x11CE, {0x8E, 0x00, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const CLSID kOtherServerClsid = {0xD090F403, 0x67C2, 0x11CE, {0x8E, 0x00, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

constexpr char kTitle[] = "Registration Error";

void Report(const char* text) { MessageBoxA(0, text, kTitle, MB_OK); }

std::string ModuleFile() {
  char path[MAX_PATH + 1] = {};
  // Falls back to the running program's path when the resource module yields none. The buffer is
  // zeroed and one byte longer than the size passed, so the text stays terminated.
  if (GetModuleFileNameA(QELGetResourceModule(), path, MAX_PATH) == 0) GetModuleFileNameA(0, path, MAX_PATH);
  return path;
}

// The text after a switch: to the next blank, or with toEnd to the end of
// the command line.
bool SwitchText(const char* commandLine, const char* name, bool toEnd, std::string* out) {
  if (commandLine == nullptr) return false;
  // Matches the first occurrence anywhere in the line, in any letter case.
  const char* at = strcasestr(commandLine, name);
  if (at == nullptr) return false;
  at += strlen(name);
  // From "/progid=Foo32 /guid={...}" the first form takes "Foo32". The toEnd form takes all that
  // follows, so such a switch has to come last.
  size_t n = toEnd ? strlen(at) : strcspn(at, " \t");
  *out = std::string(at, n);
  while (!out->empty() && (out->back() == ' ' || out->back() == '\t')) out->pop_back();
  // A switch with nothing after it counts as absent, which lets the caller's default apply.
  return !out->empty();
}

bool CreateKey(const std::string& key, HKEY* out) {
  LONG rc = RegCreateKey(HKEY_CLASSES_ROOT, key.c_str(), out);
  if (rc == ERROR_SUCCESS) return true;
  char text[400];
  snprintf(text, sizeof text, "RegCreateKey(%s) failed: %ld\n", key.c_str(), static_cast<long>(rc));
  Report(text);
  return false;
}

void SetValue(HKEY key, const char* sub, const char* value, const char* what) {
  LONG rc = RegSetValue(key, sub, REG_SZ, value, static_cast<DWORD>(strlen(value)));
  if (rc == ERROR_SUCCESS) return;
  char text[400];
  snprintf(text, sizeof text, "RegSetValue(%s) failed: %ld\n", what, static_cast<long>(rc));
  Report(text);
}

// Removes a key and everything below it.
void DeleteTree(HKEY root, const std::string& key) {
  HKEY k = 0;
  if (RegOpenKey(root, key.c_str(), &k) != ERROR_SUCCESS) return;
  char sub[300];
  // Asks for index 0 each time, because deleting a subkey moves the next one into its place.
  while (RegEnumKey(k, 0, sub, sizeof sub) == ERROR_SUCCESS) {
    std::string before = sub;
    DeleteTree(k, before);
    // The same name still in first place means its deletion failed; without this test the loop
    // would never end.
    if (RegEnumKey(k, 0, sub, sizeof sub) == ERROR_SUCCESS && before == sub) break;
  }
  RegCloseKey(k);
  RegDeleteKey(root, key.c_str());
}

}  // namespace

HRESULT RegisterModuleTypeLib(const char*, const char* moduleFile) {
  // An in-process library registers the library it carries under its own
  // file name, which any process that loads the library resolves; a
  // program registers its own file.
  bool library = moduleFile != nullptr && moduleFile[0] != '\0';
  std::string path = library ? std::string(moduleFile) : ModuleFile();
  std::u16string wide = VokaToUtf16(path);
  if (path.empty()) {
    Report("Error in converting module path to Unicode");
    return E_FAIL;
  }
  ITypeLib* typeLib = nullptr;
  HRESULT hr = LoadTypeLib(reinterpret_cast<LPCOLESTR>(wide.c_str()), &typeLib);
  char text[200];
  if (FAILED(hr)) {
    // The cast through uint32_t stops sign extension where long has 64 bits: E_FAIL prints as
    // 80004005, not ffffffff80004005.
    snprintf(text, sizeof text, "Type libarary load failed with %lx", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    Report(text);
    return hr;
  }
  // The help files lie beside the module.
  std::string help = path;
  if (library) {
    char file[MAX_PATH + 1] = {};
    // A library may be given by bare file name, which has no directory, so the loaded module's
    // full path is used where it can be had.
    if (GetModuleFileNameA(GetModuleHandleA(moduleFile), file, MAX_PATH) != 0) help = file;
  }
  // Accepts both separators: "C:\app\core.dll" gives "C:\app", and a name without a separator
  // gives an empty help directory.
  size_t cut = help.find_last_of("/\\");
  help = cut == std::string::npos ? std::string() : help.substr(0, cut);
  std::u16string wideHelp = VokaToUtf16(help);
  hr = RegisterTypeLib(typeLib, reinterpret_cast<LPCOLESTR>(wide.c_str()),
                       reinterpret_cast<LPCOLESTR>(wideHelp.c_str()));
  // Released before the result is tested, so both outcomes free it.
  typeLib->Release();
  if (FAILED(hr)) {
    snprintf(text, sizeof text, "Type libarary registration failed with %lx", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    Report(text);
  }
  return hr;
}

int32_t WriteAutomationRegistry(const char* registrationName, const char* commandLine) {
  const char* name = registrationName != nullptr ? registrationName : "";
  // An in-process library names its own file; a program names itself.
  std::string server;
  bool library = SwitchText(commandLine, "/inprocserver=", false, &server);
  if (FAILED(RegisterModuleTypeLib(name, library ? server.c_str() : nullptr))) return 0;
  CLSID clsid = strcasecmp(name, "vokabase") == 0 ? kBaseServerClsid : kOtherServerClsid;
  std::string text;
  if (SwitchText(commandLine, "/guid=", true, &text)) {
    CLSID given{};
    // Text that does not parse leaves the class id chosen by name in force.
    if (SUCCEEDED(CLSIDFromStringA(text.c_str(), &given))) clsid = given;
  }
  char guid[40];
  StringFromGUID2A(clsid, guid, sizeof guid);
  std::string progId;
  // Without the switch, "vokabase" becomes "vokabase32".
  if (!SwitchText(commandLine, "/progid=", false, &progId)) progId = std::string(name) + "32";
  std::string classKey = std::string("CLSID\\") + guid;
  // Both trees go first, so that no value or subkey of an earlier registration survives beside the
  // new ones.
  DeleteTree(HKEY_CLASSES_ROOT, progId);
  DeleteTree(HKEY_CLASSES_ROOT, classKey);

  char value[400];
  HKEY key = 0;
  // A failure here is reported but does not stop the run; the class key decides the result.
  if (CreateKey(progId, &key)) {
    snprintf(value, sizeof value, "%s OLE Automation Server", progId.c_str());
    SetValue(key, nullptr, value, progId.c_str());
    SetValue(key, "CLSID", guid, "APP\\CLSID");
    RegCloseKey(key);
  }
  if (!CreateKey(classKey, &key)) return 0;
  snprintf(value, sizeof value, "IDispatch %s", progId.c_str());
  SetValue(key, nullptr, value, "IDispatch");
  // With the default name this gives "vokabase32.v202", while the version-independent value stays
  // "vokabase32".
  snprintf(value, sizeof value, "%s.%s", progId.c_str(), "v202");
  SetValue(key, "ProgID", value, "ProgID");
  SetValue(key, "VersionIndependentProgID", progId.c_str(), "VersionIndependentProgID");
  // For a library, server already holds the path from the switch.
  if (!library) server = ModuleFile();
  SetValue(key, "InProcServer32", server.c_str(), "InProcServer32");
  return RegCloseKey(key) == ERROR_SUCCESS ? 1 : 0;
}

int32_t RegisterAutomationServer(const char* registrationName, const char* commandLine) {
  // The high word of the build version is the major version, which has to match exactly.
  if ((OleBuildVersion() >> 16) != 23) {
    Report("OLE library version mismatch");
    return 0;
  }
  HRESULT hr = OleInitialize(nullptr);
  if (FAILED(hr)) {
    char text[100];
    snprintf(text, sizeof text, "OLEInitialize failed with %lx", static_cast<unsigned long>(static_cast<uint32_t>(hr)));
    Report(text);
    return 0;
  }
  // Runs between OleInitialize and OleUninitialize, and its result is kept so that OLE is closed
  // on failure too.
  int32_t ok = WriteAutomationRegistry(registrationName, commandLine);
  OleUninitialize();
  return ok;
}

HRESULT UnregisterAutomationServer(const char* registrationName) {
  const char* name = registrationName != nullptr ? registrationName : "";
  // The type library goes first; if that fails, the class keys are left alone.
  if (FAILED(UnRegisterTypeLib(kBaseTypeLibId, 0, 0, 0, SYS_WIN32))) return SELFREG_E_TYPELIB;
  CLSID clsid = strcasecmp(name, "vokabase") == 0 ? kBaseServerClsid : kOtherServerClsid;
  std::string progId = std::string(name) + "32";
  return FAILED(VokaUnregisterClass(clsid, progId.c_str())) ? SELFREG_E_CLASS : S_OK;
}

}  // namespace automation
