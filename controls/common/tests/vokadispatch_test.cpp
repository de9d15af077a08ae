// The automation client: connection and level, the module's DISPID cache,
// argument and result conversion, failures giving empty values.
#include "controls/common/vokadispatch.h"

#include "controls/common/ole1_server_library.h"

#include "platform/byte_order.h"
#include "platform/call_lock.h"
#include "platform/clipboard.h"
#include "platform/debug_output.h"
#include "platform/file_mapping.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/modules.h"
#include "recording_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace voka_controls;
using testcore::RecordingServer;

namespace {

// Gives each test its own scratch settings, a fresh recording server behind the test ProgID and a
// client module without leftovers. Clients are locals of the test bodies, so they are gone before
// TearDown deletes the server.
class Client : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    // The DISPID cache belongs to the module and not to a client, so ids found by an earlier test
    // would otherwise survive and upset the lookup counts.
    ResetClientModuleForTest();
    // The constructor makes this object RecordingServer::current, which is what the class factory
    // hands to a connecting client.
    server_ = new RecordingServer;
  }
  void TearDown() override {
    ResetClientModuleForTest();
    delete server_;
    ScratchHome::TearDown();
  }
  RecordingServer& server() { return *server_; }
  // A client connected to the recording server.
  void Connect(CVOKADispatch& client) {
    client.SetServer("Voka.TestCore", 0);
    // A failed ASSERT leaves only this helper; the calling test goes on with a client that is not
    // connected.
    ASSERT_EQ(client.ConnectToServer(), 1);
  }

 private:
  RecordingServer* server_ = nullptr;
};

TEST_F(Client, AnUnregisteredProgIdGivesEmptyValuesAndTracesEachLookup) {
  CVOKADispatch client;
  EXPECT_EQ(client.GetServer(), "vokabase32");
  client.SetServer("Voka.NotRegistered", 0);
  SetClientTrace(1);
  VokaDebugCaptureStart();
  // A failed connection answers -1 where a good one answers 1, so the result must not be tested as
  // a plain truth value.
  EXPECT_EQ(client.ConnectToServer(), -1);
  EXPECT_NE(client.GetLastResult(), S_OK);
  EXPECT_EQ(client.GetFieldName(3), "");
  EXPECT_EQ(client.GetTotalFields(), 0);
  EXPECT_EQ(client.GetMolWeight(1), 0.0);
  EXPECT_EQ(client.GetOCXPointerFromName("Box1_1"), nullptr);
  int32_t kept = 77;
  EXPECT_EQ(client.GetFieldInteger(1, &kept), 0);
  EXPECT_EQ(kept, 77);  // a by-reference argument keeps the caller's value
  // The same call a second time is there for the trace: the search below needs two failures of one
  // name.
  EXPECT_EQ(client.GetFieldName(3), "");
  std::string trace = VokaDebugCaptureStop();
  EXPECT_NE(trace.find("OLE connection failed in CLSIDFromProgID: 800401f3\n"), std::string::npos) << trace;
  // Failures are not cached: each lookup is traced again.
  size_t first = trace.find("Translation of GetFieldName failed\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(trace.find("Translation of GetFieldName failed\n", first + 1), std::string::npos);
  // The fixture's server exists all along, but the unknown ProgID never leads to it.
  EXPECT_EQ(server().calls.size(), 0u);
}

// The OLE 1 server library step comes after a connection succeeds and
// loads the library once per module, for the life of the process.
TEST_F(Client, TheFirstConnectionLoadsTheOle1ServerLibrary) {
  // Another test in the same process may already have loaded the library, so the failing
  // connection is checked against this state and not against false.
  bool before = Ole1ServerLibraryStepDoneForTest();
  CVOKADispatch failing;
  failing.SetServer("Voka.NotRegistered", 0);
  ASSERT_EQ(failing.ConnectToServer(), -1);
  EXPECT_EQ(Ole1ServerLibraryStepDoneForTest(), before);
  EXPECT_EQ(GetModuleHandleA("olesvr32.dll") != 0, before);
  CVOKADispatch client;
  Connect(client);
  EXPECT_TRUE(Ole1ServerLibraryStepDoneForTest());
  EXPECT_NE(GetModuleHandleA("olesvr32.dll"), 0u);
  // Resetting the module drops its client state but must leave the library loaded.
  ResetClientModuleForTest();
  EXPECT_NE(GetModuleHandleA("olesvr32.dll"), 0u);
}

TEST_F(Client, TheLevelFollowsTheNamesTheServerKnows) {
  struct Case {
    const char* name;
    int32_t level;
    const char* trace;
  } cases[] = {
      {"getremotedbserviceinfo", 2, "Connected to 2.1 server\n"},  // the core ignores case
      {"GetVOKAVersion", 1, "Connected to 2.0 server\n"},
      {"SomethingElse", 0, "Connected to 1.2 server\n"},
  };
  // Each round offers the server a single name, and the level comes from which names it finds. An
  // id found in one round must not count in the next: the second round expects level 1 although
  // the first has just found the level 2 name.
  for (const Case& c : cases) {
    server().methods.clear();
    server().Method(c.name, 5);
    CVOKADispatch client;
    SetClientTrace(1);
    VokaDebugCaptureStart();
    Connect(client);
    // The comparison is exact, so a connection may trace this one line and nothing more.
    EXPECT_EQ(VokaDebugCaptureStop(), c.trace);
    EXPECT_EQ(client.ServerLevelForTest(), c.level) << c.name;
    EXPECT_EQ(client.IsServerLevel2(), c.level > 0);
    client.ReleaseServer();
  }
}

TEST_F(Client, AMethodTheServerDoesNotKnowFailsReadably) {
  server().Method("GetTotalFields", 9004, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 12);
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  EXPECT_FALSE(client.WriteListFile("/tmp/list.txt"));
  EXPECT_EQ(client.GetLastResult(), DISP_E_UNKNOWNNAME);
  // The name fails at GetIDsOfNames, before Invoke, so the server records no call at all.
  EXPECT_TRUE(server().calls.empty());
  // The next call that reaches the server starts clean.
  EXPECT_EQ(client.GetTotalFields(), 12);
  EXPECT_EQ(client.GetLastResult(), S_OK);
}

TEST_F(Client, ASecondClientOfTheModuleTakesFoundIdsFromTheCache) {
  server().Method("GetTotalFields", 9004, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 12);
    return S_OK;
  });
  CVOKADispatch a, b;
  Connect(a);
  Connect(b);
  EXPECT_EQ(a.GetTotalFields(), 12);
  // The count is taken after the first client's call, which had to look the name up; from here on
  // neither client may ask the server again.
  int lookups = server().lookups;
  EXPECT_EQ(b.GetTotalFields(), 12);
  EXPECT_EQ(a.GetTotalFields(), 12);
  EXPECT_EQ(server().lookups, lookups);
  // Only GetTotalFields is counted: the names probed while connecting are unknown to this server,
  // and failed lookups are not cached.
  EXPECT_EQ(ClientCachedDispIdCountForTest(), 1);
}

TEST_F(Client, ArgumentsTravelLastFirstWithTheirTypes) {
  server().Method("OpenDbWithFullInfo", 8182);
  server().Method("AddMolMultipleQueryInfo", 8152);
  // Of the four arguments the atom id sits at index 3, x at 2, y at 1 and z at 0. The handler
  // leaves y alone, so the caller's 9 must survive the call.
  server().Method("GetAtomCoords", 5039, [](DISPPARAMS* p, VARIANT*) {
    *p->rgvarg[2].pdblVal = 1.5;  // x (arguments arrive last first)
    *p->rgvarg[0].pdblVal = -2.0;  // z
    return S_OK;
  });
  server().Method("GetPLStartupLock", 7025, [](DISPPARAMS* p, VARIANT*) {
    // The tag is checked before the write, so a flag sent by value fails the call instead of being
    // used as a pointer.
    if (p->rgvarg[0].vt != (VT_BOOL | VT_BYREF)) return DISP_E_TYPEMISMATCH;
    *p->rgvarg[0].pboolVal = VARIANT_TRUE;
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  client.AddMolMultipleQueryInfo(7, 8, 1);
  // This reference points into the server's vector of calls and is good only until the next call
  // is recorded.
  const testcore::Call& add = server().calls.back();
  ASSERT_EQ(add.args.size(), 3u);
  EXPECT_EQ(add.args[2].vt, VT_I4);
  EXPECT_EQ(add.args[2].lVal, 7);
  EXPECT_EQ(add.args[1].lVal, 8);
  EXPECT_EQ(add.args[0].vt, VT_BOOL);
  EXPECT_EQ(add.args[0].boolVal, 1);  // a true flag of 1 stays 1

  double x = 0, y = 9, z = 0;
  client.GetAtomCoords(4, &x, &y, &z);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(z, -2.0);
  // A flag by reference comes back through it.
  VARIANT_BOOL locked = VARIANT_FALSE;
  client.GetPLStartupLock(&locked);
  EXPECT_EQ(locked, VARIANT_TRUE);

  client.OpenDbWithFullInfo("db;pw", 2, "node", "user", "secret", "svc", "e1", "e2");
  const testcore::Call& open = server().calls.back();
  // With eight arguments, the one at position n arrives at index 7 - n: the database text at 7,
  // the number 2 at 6 and the last text at 0.
  ASSERT_EQ(open.args.size(), 8u);
  EXPECT_EQ(testcore::Text(open.args[7]), "db;pw");
  EXPECT_EQ(open.args[6].lVal, 2);
  EXPECT_EQ(testcore::Text(open.args[0]), "e2");
}

TEST_F(Client, ATextBufferGoesOutWholeAndComesBackCut) {
  std::string seen;
  // The handler stands for a core that replaces the string behind the reference: it frees the one
  // it was given and leaves a longer one, which the client has to fit into the caller's buffer.
  server().Method("GetRemoteDBUserInfo", 8206, [&](DISPPARAMS* p, VARIANT* r) {
    seen = testcore::Text(p->rgvarg[0]);
    SysFreeString(*p->rgvarg[0].pbstrVal);
    *p->rgvarg[0].pbstrVal = VokaSysAllocStringA(std::string(400, 'u').c_str());
    r->vt = VT_BOOL;
    r->boolVal = VARIANT_TRUE;
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  char user[300];
  // All 300 bytes are filled, so the client has to stop by its own limit: 255 characters go out,
  // and of the 400 that come back 255 are kept, with a terminator after them.
  memset(user, 'q', sizeof user);  // no terminator within 256 bytes
  EXPECT_EQ(client.GetRemoteDBUserInfo("x.raf", user), -1);  // true arrives as -1
  EXPECT_EQ(seen, std::string(255, 'q'));
  EXPECT_EQ(strlen(user), 255u);
  EXPECT_EQ(user[0], 'u');
}

TEST_F(Client, AFailedCallKeepsItsResultAndGivesTheEmptyValue) {
  server().Method("GetCursorMaxIndex", 9033, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 40);
    // The result is filled in even when failAll is an error, so the later checks prove that the
    // client goes by the HRESULT and ignores a value delivered with a failure.
    return RecordingServer::current->failAll;
  });
  server().Method("GetFieldName", 9007, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultText(r, "Name");
    return RecordingServer::current->failAll;
  });
  CVOKADispatch client;
  Connect(client);
  EXPECT_EQ(client.GetCursorMaxIndex(), 40);
  EXPECT_EQ(client.GetFieldName(1), "Name");
  server().failAll = DISP_E_EXCEPTION;
  EXPECT_EQ(client.GetCursorMaxIndex(), -1);  // not 0
  EXPECT_EQ(client.GetLastResult(), DISP_E_EXCEPTION);
  EXPECT_EQ(client.GetFieldName(1), "");
}

// A metafile picture goes to the core through "QELMeta": the picture's
// header, then the metafile's bits, while the call runs; the core gets the
// size of the bits. A null handle makes no call and no block.
TEST_F(Client, AMetafilePictureReachesTheCoreThroughItsSharedBlock) {
  static std::vector<uint8_t> seen;
  static int32_t sizeArgument = -1;
  // The statics let the handler work without a capture, but they outlive a run of the test, so the
  // bytes are cleared first.
  seen.clear();
  server().Method("GetSketchFromMSMetaFileHandle", 11902, [](DISPPARAMS* p, VARIANT* r) {
    sizeArgument = p->rgvarg[0].lVal;
    // The handler opens the block by name as another process would, and copies the bytes at once
    // because the block is gone when the call returns.
    HANDLE block = OpenFileMappingA(FILE_MAP_READ, FALSE, "QELMeta");
    if (block != 0) {
      const auto* bytes = static_cast<const uint8_t*>(MapViewOfFile(block, FILE_MAP_READ, 0, 0, 0));
      // The header is four 32-bit values, 16 bytes in all; the size argument counts only the
      // metafile's bits after it.
      seen.assign(bytes, bytes + 16 + sizeArgument);
      UnmapViewOfFile(bytes);
      CloseHandle(block);
    }
    testcore::SetResultLong(r, 42);
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  EXPECT_EQ(client.GetSketchFromMSMetaFileHandle(0), 0);
  EXPECT_TRUE(server().calls.empty());

  HDC recorder = CreateMetaFileA(nullptr);
  Rectangle(recorder, 0, 0, 100, 50);
  HMETAFILE metafile = CloseMetaFile(recorder);
  // Without a buffer the function only returns the size needed.
  UINT bits = GetMetaFileBitsEx(metafile, 0, nullptr);
  ASSERT_GT(bits, 0u);
  HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(picture));
  *mfp = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, metafile};
  GlobalUnlock(picture);

  EXPECT_EQ(client.GetSketchFromMSMetaFileHandle(picture), 42);
  EXPECT_EQ(sizeArgument, static_cast<int32_t>(bits));
  ASSERT_EQ(seen.size(), 16u + bits);
  // The header holds the mapping mode, the two extents and the metafile handle, little-endian at
  // offsets 0, 4, 8 and 12.
  EXPECT_EQ(voka::GetLE32(seen.data()), static_cast<uint32_t>(MM_ANISOTROPIC));
  EXPECT_EQ(voka::GetLE32(seen.data() + 4), 2540u);
  EXPECT_EQ(voka::GetLE32(seen.data() + 8), 1270u);
  EXPECT_EQ(voka::GetLE32(seen.data() + 12), static_cast<uint32_t>(metafile));
  std::vector<uint8_t> expected(bits);
  GetMetaFileBitsEx(metafile, bits, expected.data());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), seen.begin() + 16));
  // The block went with the call.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "QELMeta"), 0u);
  // Freeing the global block does not free the metafile that its METAFILEPICT names, so both are
  // released here, by the caller who made them.
  GlobalFree(picture);
  DeleteMetaFile(metafile);
}

TEST_F(Client, InterfaceArgumentsCarryTheirOwnReference) {
  server().Method("SetIDispatchCallback", 11904);
  server().Method("SetOCXNameAndPointer", 11906);
  server().Method("GetOCXPointerFromName", 11907, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_DISPATCH;
    r->pdispVal = RecordingServer::current;
    // By COM's rule a returned interface carries a reference for its receiver. The client gives it
    // back, as the unchanged count below shows, so the caller gets a bare pointer and must not
    // release it.
    RecordingServer::current->AddRef();
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  RecordingServer other;  // becomes "current"; the client keeps its server
  RecordingServer::current = &other;
  ULONG refs = other.refs;
  size_t before = server().calls.size();
  // A null interface or an empty name is refused inside the client, before anything is sent.
  client.SetIDispatchCallback(nullptr);
  client.SetOCXNameAndPointer("", &other);
  client.SetOCXNameAndPointer("Box1_1", nullptr);
  EXPECT_EQ(client.GetOCXPointerFromName(""), nullptr);
  EXPECT_EQ(server().calls.size(), before);  // none of these made a call
  client.SetIDispatchCallback(&other);
  client.SetOCXNameAndPointer("Box1_1", &other);
  EXPECT_EQ(other.refs, refs);  // the references added for the calls went with them
  EXPECT_EQ(client.GetOCXPointerFromName("Box1_1"), &other);
  EXPECT_EQ(other.refs, refs);  // a found pointer carries no reference of its own
  // The three are the two setters with valid arguments and the one lookup by a real name.
  EXPECT_EQ(server().calls.size(), before + 3);
}

TEST_F(Client, APlBufferComesBackAsAGlobalCopyOfTheNamedBlock) {
  server().Method("PLBuffIDToHandle", 11900, [](DISPPARAMS* p, VARIANT* r) {
    // The core's side: copy the buffer into a new block of the given name.
    std::string name = testcore::Text(p->rgvarg[0]);
    // Ten characters and the terminator make 11 bytes, the size expected below.
    const char text[] = "field text";
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof text, name.c_str());
    void* view = MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0);
    memcpy(view, text, sizeof text);
    UnmapViewOfFile(view);
    // A named block lives only while a handle or view is open. Closing it here would destroy it
    // before the client could open it by name, so the handle is kept until the next call replaces
    // it.
    static HANDLE kept = 0;  // the core keeps the last block open
    if (kept != 0) CloseHandle(kept);
    kept = h;
    *p->rgvarg[1].plVal = p->rgvarg[2].lVal == 9 ? 1000 : static_cast<LONG>(sizeof text);
    testcore::SetResultLong(r, 1);
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  int32_t size = 0;
  // The handler sees the buffer id at index 2, the size by reference at 1 and the block's name at
  // 0. The copy that comes back belongs to the caller, who frees it with GlobalFree.
  HGLOBAL copy = client.PLBuffIDToHandle(4, &size, "QELData");
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(size, 11);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(copy)), "field text");
  GlobalUnlock(copy);
  GlobalFree(copy);
  // A count beyond the block is not read.
  EXPECT_EQ(client.PLBuffIDToHandle(9, &size, "QELData"), 0u);
  EXPECT_EQ(size, 1000);
}

// A small field tree: 0 Structure, 1 ID, 2 Data, 3 Name under Data, 4 name
// at the top, 5 Sub under Data, 6 Name under Sub, 7 "2nd" under Sub.
struct FieldTree {
  const char* names[8] = {"Structure", "ID", "Data", "Name", "name", "Sub", "Name", "2nd"};
  // Each entry is the index of the field's parent, with -1 at the top level.
  int32_t parents[8] = {-1, -1, -1, 2, -1, 2, 5, 5};
  std::string Path(int32_t f) const {
    std::string p = names[f];
    // Puts each ancestor in front while climbing: field 6 gives "Name", then "Sub>Name", then
    // "Data>Sub>Name", and the slash is added last.
    for (int32_t up = parents[f]; up >= 0; up = parents[up]) p = std::string(names[up]) + ">" + p;
    return "/" + p;
  }
};

TEST_F(Client, ShortPathNamesAndAncestorsFollowTheFieldTree) {
  static FieldTree tree;
  server().Method("GetTotalFields", 9004, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 8);
    return S_OK;
  });
  server().Method("GetFieldName", 9007, [](DISPPARAMS* p, VARIANT* r) {
    testcore::SetResultText(r, tree.names[p->rgvarg[0].lVal]);
    return S_OK;
  });
  server().Method("GetFieldParent", 9010, [](DISPPARAMS* p, VARIANT* r) {
    testcore::SetResultLong(r, tree.parents[p->rgvarg[0].lVal]);
    return S_OK;
  });
  server().Method("GetFieldPathName", 9013, [](DISPPARAMS* p, VARIANT* r) {
    testcore::SetResultText(r, tree.Path(p->rgvarg[0].lVal).c_str());
    return S_OK;
  });
  server().Method("PushDb", 9002, [](DISPPARAMS* p, VARIANT* r) {
    // Only database 1 can be pushed, which lets the last check below see what happens on a
    // refusal.
    r->vt = VT_BOOL;
    r->boolVal = p->rgvarg[0].lVal == 1 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
  server().Method("PopDb", 9003);
  CVOKADispatch client;
  Connect(client);
  // The core's full path where the unique ancestor is at the top level.
  EXPECT_EQ(client.GetShortFieldPathName(1), "/ID");
  // The name alone would also match fields 4 and 6, so the parent is needed; Data is unique and at
  // the top, which gives the full path.
  EXPECT_EQ(client.GetShortFieldPathName(3), "/Data>Name");
  EXPECT_EQ(client.GetShortFieldPathName(4), "/name");       // twice (any case) at the top
  EXPECT_EQ(client.GetShortFieldPathName(5), "Sub");         // unique below the top: the name alone
  EXPECT_EQ(client.GetShortFieldPathName(6), "Sub>Name");    // twice, under a unique parent
  EXPECT_EQ(client.GetShortFieldPathName(7), "/Data>Sub>2nd");  // begins with a digit

  // Climbing from field 6 passes 5 and then 2, so field 2 is an ancestor, while field 3 is not on
  // that way.
  EXPECT_EQ(client.IsFieldAncestor(1, 2, 6), 1);
  EXPECT_EQ(client.IsFieldAncestor(1, 3, 6), 0);
  EXPECT_EQ(client.IsFieldAncestor(1, 6, 6), 0);  // not its own ancestor
  size_t calls = server().calls.size();
  EXPECT_EQ(client.IsFieldAncestor(2, 2, 6), 0);  // refused database: no PopDb
  // The one call is the refused PushDb. A PopDb without a successful push would unbalance the
  // core's stack of databases.
  EXPECT_EQ(server().calls.size(), calls + 1);
}

TEST_F(Client, ASketchOnTheClipboardCountsOnlyForStructureFields) {
  static bool available = false;
  server().Method("IsClipboardTypeAvailable", 4063, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_BOOL;
    r->boolVal = available ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
  server().Method("CreateSketch", 2000, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 5);
    return S_OK;
  });
  server().Method("PasteSketchFromClipboard", 2044);
  server().Method("IsSketchMolecule", 5166, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_BOOL;
    r->boolVal = VARIANT_TRUE;
    return S_OK;
  });
  server().Method("IsSketchReaction", 5148, [](DISPPARAMS*, VARIANT* r) {
    r->vt = VT_BOOL;
    r->boolVal = VARIANT_FALSE;
    return S_OK;
  });
  server().Method("GetTotalSkObjs", 2026, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 2);
    return S_OK;
  });
  int deleted = 0;
  // The handler captures the counter by reference, so both must live as long as the server can
  // still be called in this test.
  server().Method("DeleteSketch", 2001, [&](DISPPARAMS*, VARIANT*) {
    ++deleted;
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  available = false;
  EXPECT_EQ(client.ClipboardHasSketchKind(9), 0);
  EXPECT_EQ(deleted, 0);  // nothing on the clipboard: no sketch made
  available = true;
  struct Case {
    int32_t type;
    // The trial sketch reports itself as a molecule and not as a reaction, with two objects in it;
    // the expected answers depend on those replies.
    bool has;
  } cases[] = {{9, true}, {10, false}, {15, true}, {0, true}, {3, false}};
  for (const Case& c : cases) EXPECT_EQ(client.ClipboardHasSketchKind(c.type) != 0, c.has) << c.type;
  // Five cases make five deletions: the sketch is removed also when the answer is no, as for types
  // 10 and 3.
  EXPECT_EQ(deleted, 5);  // the trial sketch goes every time
}

TEST_F(Client, TheCoreMayCallBackIntoTheClientDuringACall) {
  static CVOKADispatch* self = nullptr;
  static int depthSeen = 0;
  server().Method("GetTotalFields", 9004, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 3);
    return S_OK;
  });
  server().Method("SetInterruptedFlag", 4080, [](DISPPARAMS*, VARIANT*) {
    // An event handler on the calling thread calls the core again.
    depthSeen = VokaCallLockDepth();
    // This call starts while SetInterruptedFlag is still running on the same thread, so the call
    // lock must let its own holder in again; otherwise the test would hang here.
    EXPECT_EQ(self->GetTotalFields(), 3);
    return S_OK;
  });
  CVOKADispatch client;
  Connect(client);
  self = &client;
  client.SetInterruptedFlag();
  EXPECT_EQ(depthSeen, 1);
  // Each level has to give the lock back, or the depth would stay above zero after the outer call.
  EXPECT_EQ(VokaCallLockDepth(), 0);
  // The static would otherwise keep pointing at a client that ends with this test.
  self = nullptr;
}

TEST(VariantConversion, LongsAndDoublesAcrossTypes) {
  VARIANT v;
  VariantInit(&v);
  int32_t n = -1;
  double d = -1;
  EXPECT_EQ(CVOKADispatch::VariantToLong(&v, &n, true), 0);  // empty
  v.vt = VT_R8;
  v.dblVal = -7.9;
  // The last argument decides whether a real may become a whole number: -7.9 is refused with false
  // and gives -7 with true.
  EXPECT_EQ(CVOKADispatch::VariantToLong(&v, &n, false), 0);
  EXPECT_EQ(CVOKADispatch::VariantToLong(&v, &n, true), 1);
  EXPECT_EQ(n, -7);  // toward zero
  // A 32-bit value ends at 2147483647, so this one is refused instead of being cut or wrapped.
  v.dblVal = 1e12;
  EXPECT_EQ(CVOKADispatch::VariantToLong(&v, &n, true), 0);  // no 32-bit value
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I2;
  inner.iVal = -3;
  // A reference to another variant is followed to the value inside, here a 16-bit -3. Widening it
  // to a double loses nothing, so it passes even with false.
  v.vt = VT_VARIANT | VT_BYREF;
  v.pvarVal = &inner;
  EXPECT_EQ(CVOKADispatch::VariantToDouble(&v, &d, false), 1);
  EXPECT_EQ(d, -3.0);
  v.vt = VT_I4 | VT_BYREF;
  // A by-reference tag with a null pointer has to be refused before it is read.
  v.plVal = nullptr;
  EXPECT_EQ(CVOKADispatch::VariantToLong(&v, &n, true), 0);
}

}  // namespace
