// The drawing program serving OLE 1 to itself: a class of this process
// alone is registered, the benzene window's sketch becomes an embedded
// object, and activating it opens a server window that edits it.
#pragma once

#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/ole_documents.h"
#include "draw/tests/draw_program.h"
#include "platform/ddeml.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

// Runs a command on a class's System topic as a container's OLE library
// would; with no command, only whether a server of the class answers.
inline bool ExecuteOnSystemTopic(const std::string& cls, const std::string* command) {
  DWORD inst = 0;
  if (DdeInitializeA(&inst, [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) -> HDDEDATA { return 0; },
                     APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
    return false;
  HSZ service = DdeCreateStringHandleA(inst, cls.c_str(), CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(inst, "System", CP_WINANSI);
  HCONV conv = DdeConnect(inst, service, topic, nullptr);
  bool ok = conv != 0;
  if (conv != 0 && command != nullptr) {
    std::string text = *command;
    ok = DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()), static_cast<DWORD>(text.size() + 1), conv, 0,
                              CF_TEXT, XTYP_EXECUTE, 5000, nullptr) != 0;
  }
  if (conv != 0) DdeDisconnect(conv);
  DdeFreeStringHandle(inst, service);
  DdeFreeStringHandle(inst, topic);
  DdeUninitialize(inst);
  return ok;
}

// The atoms of the sketch an object's "Native" data holds; -1 when it has
// none.
inline int32_t NativeAtoms(LPOLEOBJECT object) {
  HANDLE data = 0;
  if (OleGetData(object, RegisterClipboardFormatA("Native"), &data) != OLE_WARN_DELETE_DATA) return -1;
  Sketch* s = UnpackSketchFromRawHandle(data, static_cast<int32_t>(GlobalSize(data)));
  GlobalFree(data);
  if (s == nullptr) return -1;
  int32_t atoms = CountAtomsInTree(s, 0, 1);
  DisposeSketch(s);
  return atoms;
}

class OleSessionTest : public BenzeneWindowTest {
 protected:
  std::string class_;
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    // Other test processes serve the program's own class at the same time.
    QELOle1Shutdown();
    class_ = "VOKAServerTest" + std::to_string(getpid());
    WriteOle1ServerKeys("/usr/bin/vokadraw", class_.c_str(), "VOKA/Draw Sketch", ".skc");
    ASSERT_EQ(QELRegisterOle1Server(class_.c_str(), DrawOle1DocCallback, 1), 1);
  }
  void TearDown() override {
    QELOle1Shutdown();
    BenzeneWindowTest::TearDown();
    SetOle1ServerClassName("VOKAServer");
  }
  // The whole sketch of the window copied to the Windows clipboard, and an
  // embedded object made from it.
  QELGlobalHandle CopyAsObject(RECT* size) {
    Menu(776);  // Select All
    Menu(772);  // Copy
    PushSketchWindow(window_);
    FlushClipSketch();
    PopSketchWindow();
    if (!OpenClipboard(0)) return 0;
    QELGlobalHandle h = CreateOle1ObjectFromClipboard(size, 0);
    CloseClipboard();
    return h;
  }
  // Writes the window's sketch as a sketch file; 1 when written.
  int SaveWindowAs(QELWindowRecord* w, const std::string& file) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    PushSketchWindow(w);
    SketchWindowData* d = LockSketchWindowData();
    int ok = d != nullptr ? SaveFileOfType(name.data(), d->sketch, 30) : 0;
    if (d != nullptr) UnlockSketchWindowData();
    PopSketchWindow();
    return ok;
  }
  // The OLE items of a window's sketch.
  std::vector<QELGlobalHandle> OleItems(QELWindowRecord* w) {
    std::vector<QELGlobalHandle> out;
    PushSketchWindow(w);
    if (SketchWindowData* d = LockSketchWindowData()) {
      for (int32_t i = 0; d->sketch != nullptr && i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].rec != nullptr && !(d->sketch->items[i].flags & kItemDeleted) &&
            d->sketch->items[i].type == kObjOle)
          out.push_back(GetObjExtHandle(d->sketch, i));
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    return out;
  }
  // Makes the object as Insert Object leaves it (new, owned by the
  // window's sketch) and activates it; the server window, or none.
  QELWindowRecord* Activate(QELGlobalHandle h) {
    Ole1ClientObject* rec = Ole1Client(h);
    if (rec == nullptr) return nullptr;
    PushSketchWindow(window_);
    if (SketchWindowData* d = LockSketchWindowData()) {
      rec->owner = static_cast<int32_t>(d->sketchHandle);
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    rec->isNew = 1;
    RECT bounds{0, 0, 100, 100};
    ActivateOle1Object(window_, h, &bounds, 0);
    Pump();
    std::vector<QELWindowRecord*> windows = Windows();
    if (windows.size() != 2u) return nullptr;
    return windows[0] == window_ ? windows[1] : windows[0];
  }
};

// A picture of the window in the folder VOKA_PNG_DIR names, when it names
// one.
inline void KeepPicture(HWND window, const std::string& name) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  if (keep == nullptr) return;
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(VokaWriteWindowPng(window, (std::string(keep) + "/" + name).c_str()));
}
