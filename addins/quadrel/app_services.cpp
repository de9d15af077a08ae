// The application's services as the add-in's libraries reach them: the
// add-in installs these when it is made, so the worksheet writer and the
// R-group code share its database selection, its error state for 13001,
// its status window, its settings file and its message boxes.
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"

#include "platform/dialogs.h"
#include "platform/profile.h"

namespace quadrel {

// The functions capture nothing and ask TheApp() on each call, so they hold no pointer to an
// application and see its current state, such as homeDb or the profile name.
void InstallApplicationServices() {
  AddInServices s;
  s.refreshActiveDbId = [] { return TheApp().RefreshActiveDbId(); };
  s.switchToDb = [](int32_t db) { return TheApp().SwitchToDb(db); };
  s.closeDb = [](int32_t db) { TheApp().CloseDb(db); };
  s.reportError = [](int16_t category, int32_t id, bool withHelp, int32_t severity) {
    TheApp().ReportError(category, id, withHelp, severity);
  };
  s.reportErrorText = [](int16_t category, int32_t id, const char* text, bool withHelp,
                         int32_t severity) {
    TheApp().ReportErrorText(category, id, text, withHelp, severity);
  };
  // Writes through both pointers unchecked, so callers must pass two valid ones.
  s.getLastError = [](int16_t* category, int32_t* id) {
    *category = static_cast<int16_t>(TheApp().lastCategory);
    *id = TheApp().lastMessageId;
  };
  // Category 1 with message 0 is the state after a reset.
  s.resetLastError = [] {
    TheApp().lastCategory = 1;
    TheApp().lastMessageId = 0;
  };
  s.formatStringId = [](int32_t id, const char* arg) { return TheApp().FormatStringId(id, arg); };
  s.setStatusLineId = [](int32_t line, int32_t id) {
    TheApp().SetStatusLineId(line, static_cast<UINT>(id));
  };
  // An interrupt sticks: once the flag is set, later calls return true without asking the host
  // again. Nothing here clears it, so a new export starts uninterrupted only if the flag was set
  // back to 0.
  s.exportInterrupted = [] {
    CQuadrelApp& app = TheApp();
    if (app.interrupted == 0 && app.QELUserInterrupt()) app.interrupted = 1;
    return app.interrupted != 0;
  };
  s.setStatusLine = [](int32_t line, const char* text) { TheApp().SetStatusLine(line, text); };
  s.getProfileText = [](const char* section, const char* key, const char* fallback) {
    char text[256] = {0};
    // The text is cut to 255 characters, because the buffer also holds the terminator.
    GetPrivateProfileString(section, key, fallback, text, sizeof text, TheApp().ProfileName());
    return std::string(text);
  };
  s.getProfileNumber = [](const char* section, const char* key, int32_t fallback) {
    return static_cast<int32_t>(
        GetPrivateProfileInt(section, key, fallback, TheApp().ProfileName()));
  };
  // Help id -1 makes MessageBoxId pass the string id as the help id. The user's answer is dropped.
  s.messageBoxId = [](int32_t id) { TheApp().MessageBoxId(static_cast<UINT>(id), MB_OK, -1); };
  // Asks about the home database, which need not be the one currently selected.
  s.isDbLocal = [] { return TheApp().IsDbLocal(TheApp().homeDb); };
  s.openDb = [](const char* path) { return TheApp().OpenDb(path); };
  s.getFieldFromPathName = [](const char* path) {
    return TheApp().GetFieldFromPathName(TheApp().homeDb, path);
  };
  s.callPLRoutine = [](const char* module, const char* routine, std::string* argument) {
    return TheApp().CallPLRoutine(module, routine, argument);
  };
  // Installed last, once the members above are filled in, since s is a local that ends with this
  // function.
  SetAddInServices(s);
}

}  // namespace quadrel
