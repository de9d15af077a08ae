// The storage of an embedded object and the class id of an OLE 1 server
// class: streams keep what was written for the next opening, and a server
// class gets one class id that every spelling of its name finds again.
#include "platform/com_activation.h"
#include "platform/ole_embedding.h"
#include "platform/ole_storage.h"
#include "platform/registry.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OleEmbedding : public ScratchHome {};

TEST_F(OleEmbedding, StreamsOfAStorageKeepTheirBytes) {
  IStorage* storage = nullptr;
  EXPECT_EQ(StgCreateDocfile("named.stg", STGM_CREATE | STGM_READWRITE, 0, &storage), STG_E_INVALIDFUNCTION);
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage), S_OK);
  IStream* stream = nullptr;
  EXPECT_EQ(storage->OpenStream(kOle10NativeStream, STGM_READ, &stream), STG_E_FILENOTFOUND);
  ASSERT_EQ(storage->CreateStream(kOle10NativeStream, STGM_READWRITE, &stream), S_OK);
  ULONG done = 0;
  ASSERT_EQ(stream->Write("abcdef", 6, &done), S_OK);
  stream->Release();
  IStream* again = nullptr;
  EXPECT_EQ(storage->CreateStream(kOle10NativeStream, STGM_READWRITE, &again), STG_E_FILEALREADYEXISTS);
  ASSERT_EQ(storage->OpenStream(kOle10NativeStream, STGM_READ, &again), S_OK);
  char back[8] = {};
  ASSERT_EQ(again->Read(back, sizeof back, &done), S_OK);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(std::string(back, done), "abcdef");
  // The stream keeps its storage: released first, the storage lives on.
  EXPECT_EQ(storage->Release(), 1u);  // the stream's reference
  ASSERT_EQ(again->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(again->Read(back, 2, &done), S_OK);
  EXPECT_EQ(std::string(back, done), "cd");
  again->Release();
}

TEST_F(OleEmbedding, AServerClassGetsOneClassIdUnderEveryCase) {
  CLSID none{};
  EXPECT_EQ(CLSIDFromProgIDA("VokaOle1Class", &none), CO_E_CLASSSTRING);
  RegSetValue(HKEY_CLASSES_ROOT, "VokaOle1Class\\protocol\\StdFileEditing\\server", REG_SZ, "server", 6);
  CLSID first{}, second{};
  ASSERT_EQ(CLSIDFromProgIDA("VokaOle1Class", &first), S_OK);
  ASSERT_EQ(CLSIDFromProgIDA("vokaole1class", &second), S_OK);
  EXPECT_TRUE(IsEqualCLSID(first, second));
  EXPECT_EQ(first.Data1 & 0xFFFF0000u, 0x00030000u);
  // The embedding layer finds the class again from the id: a storage of
  // it loads (the object runs only when it is edited).
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE, 0, &storage), S_OK);
  ASSERT_EQ(WriteClassStg(storage, first), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(storage->CreateStream(kOle10NativeStream, STGM_READWRITE, &stream), S_OK);
  const unsigned char bytes[] = {3, 0, 0, 0, 'x', 'y', 'z'};
  stream->Write(bytes, sizeof bytes, nullptr);
  stream->Release();
  IOleObject* object = nullptr;
  ASSERT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), S_OK);
  // Its data goes back into a storage as it came.
  IPersistStorage* persist = nullptr;
  ASSERT_EQ(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)), S_OK);
  IStorage* saved = nullptr;
  ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE, 0, &saved), S_OK);
  ASSERT_EQ(OleSave(persist, saved, FALSE), S_OK);
  CLSID savedClass{};
  ReadClassStg(saved, &savedClass);
  EXPECT_TRUE(IsEqualCLSID(savedClass, first));
  ASSERT_EQ(saved->OpenStream(kOle10NativeStream, STGM_READ, &stream), S_OK);
  unsigned char back[16] = {};
  ULONG got = 0;
  stream->Read(back, sizeof back, &got);
  stream->Release();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), got), std::string(reinterpret_cast<const char*>(bytes), 7));
  persist->Release();
  object->Release();
  saved->Release();
  // A stream that says more than it holds is refused.
  ASSERT_EQ(storage->CreateStream(kOle10NativeStream, STGM_CREATE | STGM_READWRITE, &stream), S_OK);
  const unsigned char shorter[] = {9, 0, 0, 0, 'x'};
  stream->Write(shorter, sizeof shorter, nullptr);
  stream->Release();
  EXPECT_EQ(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), STG_E_READFAULT);
  storage->Release();
}

}  // namespace
