// The add-in's application object: start-up, error reports and the sketch
// preview of its dialogs.
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/substituent_services.h"

#include "addins/common/sketch_preview.h"
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/substituent_questions.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "platform/dialogs.h"
#include "platform/modules.h"

namespace quadrel {

CQuadrelApp::CQuadrelApp() : CQuadrelHost("VOKA SAR Table", "VOKASAR.INI", 0) {
  // Virtual field numbers are counted over all trees of the add-in's life.
  CFieldTree::SetNextVirtualNumber(3000);
  // The destructor undoes only what is tied to this object: these readers are installed without it
  // and are not taken back there.
  InstallRgroupReaders();
  InstallSubstituentQuestions(*this);
}

// Takes back what is tied to this object while its host part still exists, since the base class is
// destroyed only after this body.
CQuadrelApp::~CQuadrelApp() {
  RemoveSubstituentQuestions(*this);
  DetachSubstituentHost(*this);
}

// The object is made once and never deleted, so its destructor does not run at exit.
// InstallApplicationServices runs inside the initializer and must not call TheApp, because
// entering the initialization of a static again is undefined.
CQuadrelApp& TheApp() {
  static CQuadrelApp* app = [] {
    auto* a = new CQuadrelApp();
    a->SetModule(GetModuleHandle("quadrel"));
    a->ModuleLoaded();
    InstallApplicationServices();
    return a;
  }();
  return *app;
}

// The lookup goes through the host's callback, so it waits for an intrinsic call and cannot be
// done in the constructor.
void CQuadrelApp::OnFirstIntrinsicCall() { genericAtomType = GetAtomTypeFromSymbol("X"); }

void CQuadrelApp::BeforeIntrinsic() {
  if (Module() == 0) SetModule(GetModuleHandle("quadrel"));
  // The add-in's libraries reach the host through the same callback.
  SetPendingHostCallback(hostCallback);
  // Read anew for each intrinsic, since the PL program may have changed its database in between.
  // It needs the callback of the running call.
  homeDb = RefreshActiveDbId();
  currentDb = homeDb;
}

namespace {

UINT StyleOfSeverity(int32_t severity) {
  switch (severity) {
    case 2: return MB_TASKMODAL | MB_ICONEXCLAMATION;
    case 3: return MB_TASKMODAL | MB_ICONINFORMATION;
    default: return MB_TASKMODAL | MB_ICONHAND;
  }
}

}  // namespace

// The error is recorded before the quiet test, so 13001 can report it after a quiet command too.
// Category and id are kept in 16 bits, while the box gets the full id.
void CQuadrelApp::ReportError(int16_t category, int32_t id, bool, int32_t severity) {
  lastCategory = static_cast<uint16_t>(category);
  lastMessageId = static_cast<uint16_t>(id);
  if (quiet != 0) return;
  MessageBoxId(static_cast<UINT>(id), StyleOfSeverity(severity), id);
}

void CQuadrelApp::ReportErrorText(int16_t category, int32_t id, const char* text, bool withHelp,
                                  int32_t severity) {
  lastCategory = static_cast<uint16_t>(category);
  lastMessageId = static_cast<uint16_t>(id);
  if (quiet != 0) return;
  DoMessageBox(text != nullptr ? text : "", StyleOfSeverity(severity),
               withHelp ? static_cast<UINT>(id) : static_cast<UINT>(-1));
}

std::string CQuadrelApp::FormatStringId(int32_t id, const char* arg) const {
  std::string text = LoadText(static_cast<UINT>(id));
  size_t at = text.find("%1");
  // Only the first "%1" is replaced: "Open %1" with "a.sar" gives "Open a.sar". A null arg removes
  // the mark.
  if (at != std::string::npos) text.replace(at, 2, arg != nullptr ? arg : "");
  return text;
}

int CQuadrelApp::DrawSketchPreview(HWND window, int32_t sketch, bool fit, int32_t align) {
  // The leading :: picks the shared function; without it the name would find this member.
  return ::DrawSketchPreview(PendingHostCallback(), window, sketch, fit, align);
}

}  // namespace quadrel
