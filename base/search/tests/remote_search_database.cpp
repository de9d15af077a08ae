/*
 * Builds a remote database in two stages between DSInit and DSEnd. The first declares the fields
 * and creates them on the server through a connection block; the second opens the result and
 * stores a default form in it. AnswerHost supplies the password whenever the layer asks for it.
 * Checks use EXPECT, so a failed one still lets the closing calls at the end run.
 */
#include "base/search/tests/remote_search_database.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_store.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Shared with AnswerHost, whose three integers leave no room for a password; set before DSInit
// installs that callback.
std::string g_password;

int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_password.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview ? 1 : 0;
}

}  // namespace

void MakeRemoteSearchDatabase(const std::string& path, const ThrowawayServer& server, const char* role,
                              const char* password) {
  g_password = password;
  DSInit(10, AnswerHost);
  LoadSettingsStore();
  DSConnBlock block = DSAllocConnBlock();
  int32_t status = 0;
  EXPECT_EQ(DSSetConnBlock(block, 3, server.folder.c_str(), "postgres", role, &status), 1);
  DSSetConnBlockTCPPort(block, std::to_string(server.port).c_str());
  int32_t h = WSCreateOpen(path.c_str(), nullptr);
  EXPECT_GE(h, 0);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "MOL", 9, 0, 0, -1);
  WSCreateAddField(h, "RXN", 10, 0, 0, -1);
  // The process id keeps the names of test programs running at the same time apart.
  std::string hview = "search" + std::to_string(getpid());
  EXPECT_EQ(WSCreateRemoteDB(h, hview.c_str(), block), 1);
  DSFreeConnBlock(block);
  EXPECT_EQ(WSCreateClose(h), 1);
  int32_t id = DSOpen(path.c_str());
  EXPECT_GT(id, 0);
  if (id > 0 && DSPushDB(id)) {
    QELGlobalHandle form = NewEmptyForm(3);
    int32_t top = 540;
    // Field 0 is Root, so boxes start at field 1. Tops and bottoms come out as 540 to 900, 1260 to
    // 3420 and 3780 to 5940, with 360 between boxes.
    for (int32_t field = 1; field <= 3; ++field) {
      int32_t height = field == 1 ? 360 : 2160;
      RECT coords{720, top, 720 + 5760, top + height};
      top += height + 360;
      auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
      int32_t index = -1;
      FormObject scratch{};
      scratch.kind = kObjBox;
      InitNewBox(&scratch);
      FormObject* box = AddFormObj(record, kObjBox, &coords, &index, scratch.data);
      if (box && LockFormObj(box)) {
        SetBoxField(box, field);
        UnlockFormObj(box);
      }
      QELGlobalUnlock(form);
    }
    int32_t number = -1;
    EXPECT_EQ(StoreFormByName("Remote", form, &number, 1), 1);
    EXPECT_EQ(DSSetDefaultFormName("Remote"), 1);
    FreeForm(form);
    DSPopDB();
  }
  DSClose(id);
  FreeSettingsStore();
  DSEnd();
}
