// The form link's dispatch and the link calls that reach it: arguments
// first-first, every type checked before an operation runs, the display
// string tagged so that its receiver frees it.
#include "controls/common/form_link.h"
#include "controls/common/link_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class RecordingLink : public CFormLink {
 public:
  void DataFill(int32_t d, int32_t i, int32_t c, int32_t f) override { log += Fmt("fill", {d, i, c, f}); }
  std::string GetDisplayString(int32_t d, int32_t n, int32_t* context) override {
    log += Fmt("text", {d, n});
    *context = 33;
    return display;
  }
  void SetDataOrQuery(int32_t f) override { log += Fmt("doq", {f}); }
  void SetDBID(int32_t d) override { log += Fmt("setdb", {d}); }
  void ClearData(int32_t c) override { log += Fmt("clear", {c}); }
  void RefreshBox(int32_t d) override { log += Fmt("refresh", {d}); }
  void DataSync(int32_t d, int32_t i, int32_t c, int32_t f, VARIANT* path) override {
    log += Fmt("sync", {d, i, c, f});
    LONG n = -1;
    if (path->parray != nullptr) SafeArrayGetUBound(path->parray, 1, &n);
    log += "[" + std::to_string(n + 1) + "]";
  }

  static std::string Fmt(const char* name, std::initializer_list<int32_t> values) {
    std::string s = name;
    for (int32_t v : values) s += " " + std::to_string(v);
    return s + ";";
  }
  std::string log;
  std::string display;
};

class FormLink : public ::testing::Test {
 protected:
  void SetUp() override { link_->AddRef(); }
  void TearDown() override { EXPECT_EQ(link_->Release(), 0u); }
  RecordingLink* link_ = new RecordingLink;
};

TEST_F(FormLink, LinkCallsArriveFirstArgumentFirst) {
  EXPECT_TRUE(LinkDataFill(link_, 3, 5, 1, 0));
  EXPECT_TRUE(LinkDataOrQuery(link_, 1));
  EXPECT_TRUE(LinkSetDBID(link_, 4));
  EXPECT_TRUE(LinkClearData(link_, 0));
  EXPECT_TRUE(LinkRefreshBox(link_, 2));
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, 4);
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_ARRAY | VT_I4;
  path.parray = a;
  EXPECT_TRUE(LinkDataSync(link_, 3, 2, 0, 1, &path));
  EXPECT_TRUE(LinkDataSync(link_, 3, 2, 0, 1, nullptr));  // an empty path
  VariantClear(&path);
  EXPECT_EQ(link_->log,
            "fill 3 5 1 0;doq 1;setdb 4;clear 0;refresh 2;sync 3 2 0 1;[4]sync 3 2 0 1;[0]");
  // A form box's link leaves an asked database id alone.
  int32_t db = 42;
  EXPECT_TRUE(LinkGetDBID(link_, &db));
  EXPECT_EQ(db, 42);
}

TEST_F(FormLink, TheDisplayStringIsTaggedAndAnEmptyOneCountsAsNone) {
  int32_t context = 0;
  std::string text = "old";
  EXPECT_FALSE(LinkGetDisplayString(link_, 1, 101, &context, &text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(context, 33);
  link_->display = "Structure sss mol101 ";
  EXPECT_TRUE(LinkGetDisplayString(link_, 1, 101, &context, &text));
  EXPECT_EQ(text, "Structure sss mol101 ");

  // Called directly, the result carries its type, so the caller can free it.
  VARIANT args[3];
  VariantInit(&args[0]);
  args[0].vt = VT_I4;
  args[1] = args[0];
  args[2].vt = VT_I4 | VT_BYREF;
  args[2].plVal = &context;
  DISPPARAMS p{args, nullptr, 3, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(link_->Invoke(2, IID_NULL, 0x800, DISPATCH_METHOD, &p, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  VariantClear(&result);  // ASan reports the string if the tag were missing
}

TEST_F(FormLink, WrongCountsAndTypesChangeNothing) {
  LONG out = 0;
  SAFEARRAY* twoDims = SafeArrayCreateVector(VT_I4, 0, 2);
  twoDims->cDims = 2;  // no array a caller may send
  struct Case {
    DISPID id;
    std::vector<VARTYPE> types;
    HRESULT expected;
  } cases[] = {
      {1, {VT_I4, VT_I4, VT_BOOL}, DISP_E_MEMBERNOTFOUND},          // id 1 with three arguments
      {6, {VT_I4}, DISP_E_MEMBERNOTFOUND},                          // no such operation
      {1, {VT_I4, VT_BSTR, VT_BOOL, VT_I4}, DISP_E_TYPEMISMATCH},   // a string for a long
      {1, {VT_I4, VT_I4, VT_R8, VT_I4}, DISP_E_TYPEMISMATCH},       // a real for a flag
      {5, {VT_I4}, DISP_E_TYPEMISMATCH},                            // an out long by value
      {5, {VT_I4 | VT_BYREF}, DISP_E_TYPEMISMATCH},                 // ... by a null reference
      {14, {VT_I4, VT_I4, VT_BOOL, VT_I4, VT_I4}, DISP_E_TYPEMISMATCH},  // a path that is no array
      {14, {VT_I4, VT_I4, VT_BOOL, VT_I4, VT_ARRAY | VT_R8}, DISP_E_TYPEMISMATCH},
      {14, {VT_I4, VT_I4, VT_BOOL, VT_I4, VT_ARRAY | VT_I4}, DISP_E_TYPEMISMATCH},  // two dimensions
      {9, {VT_I4, VT_I4}, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    std::vector<VARIANT> args(c.types.size());
    for (size_t i = 0; i < args.size(); ++i) {
      VariantInit(&args[i]);
      args[i].vt = c.types[i];
      args[i].plVal = nullptr;
      if (c.types[i] == (VT_ARRAY | VT_I4)) args[i].parray = twoDims;
    }
    if (c.id == 5 && c.types[0] == VT_I4) args[0].lVal = 1;
    DISPPARAMS p{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(link_->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, &p, &result, nullptr, nullptr), c.expected)
        << c.id;
    EXPECT_EQ(result.vt, VT_EMPTY);
  }
  EXPECT_EQ(link_->log, "");
  EXPECT_EQ(out, 0);
  twoDims->cDims = 1;
  SafeArrayDestroy(twoDims);
  DISPPARAMS none{nullptr, nullptr, 1, 0};
  EXPECT_EQ(link_->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_TYPEMISMATCH);
}

TEST_F(FormLink, TheBaseAnswersTheNumberedOperationsWithZeroAndNamesWithNothing) {
  VARIANT args[1];
  VariantInit(&args[0]);
  args[0].vt = VT_I4;
  args[0].lVal = 7;
  DISPPARAMS p{args, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(link_->Invoke(12, IID_NULL, 0, DISPATCH_METHOD, &p, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
  // Each numbered operation is found by its id with its own arguments
  // (an out long is a reference, an out value a variant reference).
  LONG outLong = 0;
  VARIANT outValue;
  VariantInit(&outValue);
  struct Numbered {
    DISPID id;
    std::vector<VARTYPE> types;
  } numbered[] = {{9, {VT_I4, VT_VARIANT | VT_BYREF}},
                  {10, {VT_I4 | VT_BYREF, VT_I4}},
                  {11, {VT_I4 | VT_BYREF}},
                  {12, {VT_I4}},
                  {13, {VT_I4}}};
  for (const Numbered& n : numbered) {
    std::vector<VARIANT> a(n.types.size());
    for (size_t i = 0; i < a.size(); ++i) {
      VariantInit(&a[i]);
      a[i].vt = n.types[i];
      if (n.types[i] == (VT_I4 | VT_BYREF)) a[i].plVal = &outLong;
      else if (n.types[i] == (VT_VARIANT | VT_BYREF)) a[i].pvarVal = &outValue;
      else a[i].lVal = 1;
    }
    DISPPARAMS np{a.data(), nullptr, static_cast<UINT>(a.size()), 0};
    VariantInit(&result);
    EXPECT_EQ(link_->Invoke(n.id, IID_NULL, 0, DISPATCH_METHOD, &np, &result, nullptr, nullptr), S_OK) << n.id;
    EXPECT_EQ(result.vt, VT_I4) << n.id;
  }
  DISPID ids[1] = {-77};
  EXPECT_EQ(link_->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), S_OK);
  EXPECT_EQ(ids[0], -77);
  UINT count = 5;
  EXPECT_EQ(link_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  void* out = nullptr;
  EXPECT_EQ(link_->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
}

TEST(LinkCalls, ANullTargetMakesNoCall) {
  std::string text = "x";
  int32_t db = 5;
  EXPECT_FALSE(LinkDataFill(nullptr, 1, 1, 1, 1));
  EXPECT_FALSE(LinkGetDisplayString(nullptr, 1, 1, &db, &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(LinkGetDBID(nullptr, &db));
  EXPECT_EQ(db, 5);
  EXPECT_FALSE(LinkDataSync(nullptr, 1, 1, 1, 1, nullptr));
}

// A link that answers every call with a set result and notes the locale.
class AnsweringLink : public CFormLink {
 public:
  HRESULT Invoke(DISPID, REFIID, LCID lcid, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    locale = lcid;
    if (result != nullptr) {
      result->vt = VT_BSTR;
      result->bstrVal = VokaSysAllocStringA("text");
    }
    return answer;
  }
  HRESULT answer = S_OK;
  LCID locale = 0;
};

// Only S_OK is success: another success code fails the call as an error
// does, and every call goes out in the system's default locale.
TEST(LinkCalls, OnlySOkCountsAndCallsGoOutInTheSystemLocale) {
  AnsweringLink* link = new AnsweringLink;
  link->AddRef();
  std::string text;
  int32_t value = 0;
  EXPECT_TRUE(LinkGetDisplayString(link, 1, 1, &value, &text));
  EXPECT_EQ(text, "text");
  EXPECT_EQ(link->locale, 0x0800u);
  for (HRESULT answer : {S_FALSE, DISP_E_MEMBERNOTFOUND}) {
    link->answer = answer;
    EXPECT_FALSE(LinkDataFill(link, 1, 1, 1, 1)) << answer;
    EXPECT_FALSE(LinkGetDisplayString(link, 1, 1, &value, &text)) << answer;
    EXPECT_EQ(text, "") << answer;
    EXPECT_FALSE(LinkDataOrQuery(link, 1)) << answer;
    EXPECT_FALSE(LinkSetDBID(link, 1)) << answer;
    EXPECT_FALSE(LinkGetDBID(link, &value)) << answer;
    EXPECT_FALSE(LinkRefreshBox(link, 1)) << answer;
    EXPECT_FALSE(LinkClearData(link, 1)) << answer;
    EXPECT_FALSE(LinkDataSync(link, 1, 1, 1, 1, nullptr)) << answer;
  }
  EXPECT_EQ(link->Release(), 0u);
}

TEST(SharedName, ContainerOrProcessAndACutBaseName) {
  EXPECT_EQ(MakeSharedName(0xABCDEF, "Box1"), "Box1_abcdef");
  // Two forms of one process: the same box name, two shared names.
  EXPECT_NE(MakeSharedName(0x1000, "Structure"), MakeSharedName(0x2000, "Structure"));
  EXPECT_EQ(MakeSharedName(0, "Box1"), "Box1_" + [] {
    char b[20];
    snprintf(b, sizeof b, "%x", static_cast<unsigned>(getpid()));
    return std::string(b);
  }());
  std::string longName(100, 'n');
  std::string shared = MakeSharedName(UINTPTR_MAX, longName.c_str());
  EXPECT_EQ(shared.size(), 79u);
  EXPECT_EQ(shared, std::string(62, 'n') + "_ffffffffffffffff");
}

}  // namespace
