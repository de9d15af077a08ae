// Connection points and memory streams: what a container and an event
// source say to each other.
#include "platform/connection_points.h"
#include "platform/ole_control.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Sink does not answer this id in QueryInterface, yet the tests expect the event point to accept a
// Sink, so the point has to settle for another interface that the sink does answer.
const IID kEvents = {0x38753DA1, 0xEADC, 0x101B, {0xA6, 0x69, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// An event source: a container of one event point and one notice point.
class Source final : public IConnectionPointContainer {
 public:
  // Success hands out a counted reference that the caller must Release; refusal sets *out to null
  // and counts nothing.
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPointContainer)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IConnectionPointContainer*>(this);
    AddRef();
    return S_OK;
  }
  // The count only records balance: reaching zero deletes nothing, because the tests keep a Source
  // on the stack and read refs directly.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  // *out is written before the null check, so an unknown id leaves the caller a null pointer
  // together with CONNECT_E_NOCONNECTION. A point that is found carries one reference that the
  // caller must give back.
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    VokaConnectionPoint* p = IsEqualIID(iid, kEvents) ? &events : IsEqualIID(iid, IID_IPropertyNotifySink) ? &notices : nullptr;
    *out = p;
    if (p == nullptr) return CONNECT_E_NOCONNECTION;
    p->AddRef();
    return S_OK;
  }
  ULONG refs = 0;
  // Both points get a pointer to the source while it is still being built. refs is declared above
  // them, so it is already zero when their constructors run.
  VokaConnectionPoint events{this, kEvents};
  VokaConnectionPoint notices{this, IID_IPropertyNotifySink};
};

// A container's sink: records each event and runs an optional handler.
class Sink final : public IDispatch, public IPropertyNotifySink {
 public:
  // With dispatch false the sink refuses even IID_IUnknown and answers nothing but
  // IID_IPropertyNotifySink.
  explicit Sink(bool dispatch = true) : dispatch_(dispatch) {}
  HRESULT QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    // The casts matter: each base has its own interface pointer inside the object, so the caller
    // must get the one that belongs to the id it asked for.
    if (IsEqualIID(riid, IID_IPropertyNotifySink)) *out = static_cast<IPropertyNotifySink*>(this);
    else if (dispatch_ && (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IUnknown)))
      *out = static_cast<IDispatch*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    // One count serves both bases, so a test can read refs whichever interface a point holds.
    ++refs;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Arguments arrive last first, so the loop reads from the end: rgvarg {10, 3} with id 11 is
  // logged as "11(3,10)". Any type other than VT_I4 is logged as "?".
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT* result, EXCEPINFO*, UINT*) override {
    std::string line = std::to_string(id) + "(";
    for (UINT i = 0; i < p->cArgs; ++i) {
      const VARIANT& a = p->rgvarg[p->cArgs - 1 - i];
      line += (i > 0 ? "," : "") + (a.vt == VT_I4 ? std::to_string(a.lVal) : std::string("?"));
    }
    log.push_back(line + ")");
    // The handler runs after the event is logged, so the entry exists even when the handler
    // detaches this sink. It gets the arguments still in reversed order.
    if (handler) handler(p, result);
    return S_OK;
  }
  HRESULT OnChanged(DISPID id) override {
    log.push_back("changed " + std::to_string(id));
    return S_OK;
  }
  // S_FALSE is a success code that means no, so a caller has to compare with S_OK rather than test
  // for failure. While refuse keeps its default, only id 0 is turned down.
  HRESULT OnRequestEdit(DISPID id) override { return id == refuse ? S_FALSE : S_OK; }

  bool dispatch_;
  ULONG refs = 0;
  std::vector<std::string> log;
  std::function<void(DISPPARAMS*, VARIANT*)> handler;
  DISPID refuse = 0;
};

// The variant holds a plain number and owns no memory, so callers need no VariantClear.
VARIANT Long(LONG v) {
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_I4;
  a.lVal = v;
  return a;
}

TEST(ConnectionPoint, SinksGetEventsInOrderUntilTheyDetach) {
  Source source;
  Sink a, b;
  DWORD ca = 0, cb = 0;
  // The cast picks one base; Sink reaches IUnknown through two, so a direct conversion would be
  // ambiguous.
  ASSERT_EQ(VokaAdvise(&source, kEvents, static_cast<IDispatch*>(&a), &ca), S_OK);
  ASSERT_EQ(VokaAdvise(&source, kEvents, static_cast<IDispatch*>(&b), &cb), S_OK);
  EXPECT_NE(ca, 0u);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(a.refs, 1u);  // the point holds each sink
  // Fire takes its arguments first to last and has to reverse them for Invoke; the log below shows
  // 3 before 10 only if it does.
  VARIANT args[2] = {Long(3), Long(10)};
  EXPECT_EQ(source.events.Fire(11, args, 2, nullptr), S_OK);
  EXPECT_EQ(a.log, std::vector<std::string>{"11(3,10)"});  // declaration order kept
  EXPECT_EQ(b.log, std::vector<std::string>{"11(3,10)"});
  EXPECT_EQ(VokaUnadvise(&source, kEvents, ca), S_OK);
  EXPECT_EQ(a.refs, 0u);
  // A cookie works once: the second use is refused like the cookie 0, which Advise does not give
  // out here.
  EXPECT_EQ(VokaUnadvise(&source, kEvents, ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(VokaUnadvise(&source, kEvents, 0), CONNECT_E_NOCONNECTION);
  source.events.Fire(3, nullptr, 0, nullptr);
  EXPECT_EQ(a.log.size(), 1u);
  EXPECT_EQ(b.log.size(), 2u);
  // Locals are destroyed in reverse order, sinks before source, so b is detached while it still
  // exists.
  source.events.UnadviseAll();
  EXPECT_EQ(b.refs, 0u);
  EXPECT_EQ(source.events.Fire(3, nullptr, 0, nullptr), S_FALSE);  // nobody listened
  EXPECT_EQ(source.refs, 0u);  // every point reference was given back
  IConnectionPoint* none = nullptr;
  const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(source.FindConnectionPoint(other, &none), CONNECT_E_NOCONNECTION);
}

// Fire has to cope with its list of sinks changing under it. The counts of zero at the end also
// show that it keeps no reference taken for the call.
TEST(ConnectionPoint, AHandlerMayDetachItselfAndOthersWhileAnEventRuns) {
  Source source;
  Sink a, b;
  DWORD ca = 0, cb = 0;
  source.events.Advise(static_cast<IDispatch*>(&a), &ca);
  source.events.Advise(static_cast<IDispatch*>(&b), &cb);
  a.handler = [&](DISPPARAMS*, VARIANT*) {
    source.events.Unadvise(ca);
    source.events.Unadvise(cb);
  };
  source.events.Fire(4, nullptr, 0, nullptr);
  EXPECT_EQ(a.log.size(), 1u);
  EXPECT_TRUE(b.log.empty());  // detached before its turn
  EXPECT_EQ(a.refs, 0u);
  EXPECT_EQ(b.refs, 0u);
  EXPECT_EQ(source.events.SinkCount(), 0u);
}

TEST(ConnectionPoint, ByReferenceArgumentsAndTheResultCarryTheAnswerBack) {
  Source source;
  Sink a;
  DWORD c = 0;
  source.events.Advise(static_cast<IDispatch*>(&a), &c);
  // A failed ASSERT leaves only this lambda, not the test, and compiles here because the lambda
  // returns nothing.
  a.handler = [](DISPPARAMS* p, VARIANT* result) {
    // Prompt(promptStr, answerStr by reference): the answer is the first
    // argument from the end.
    ASSERT_EQ(p->cArgs, 2u);
    ASSERT_EQ(p->rgvarg[0].vt, VT_BSTR | VT_BYREF);
    // The old string is freed before it is replaced, or it would leak; here it is null, which
    // SysFreeString accepts.
    SysFreeString(*p->rgvarg[0].pbstrVal);
    *p->rgvarg[0].pbstrVal = VokaSysAllocStringA("yes");
    result->vt = VT_BOOL;
    result->boolVal = VARIANT_TRUE;
  };
  BSTR answer = nullptr;
  VARIANT args[2];
  VariantInit(&args[0]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = VokaSysAllocStringA("Continue?");
  VariantInit(&args[1]);
  args[1].vt = VT_BSTR | VT_BYREF;
  // The variant points at the test's own variable, so the handler's new string lands in answer.
  args[1].pbstrVal = &answer;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(source.events.Fire(4, args, 2, &result), S_OK);
  char text[16];
  VokaBstrToAnsi(answer, text, sizeof text);
  EXPECT_STREQ(text, "yes");
  EXPECT_EQ(result.vt, VT_BOOL);
  // The test now owns the answer and frees it itself. args[0] owns the prompt and is cleared,
  // while args[1] only points at answer and owns nothing.
  SysFreeString(answer);
  VariantClear(&args[0]);
  source.events.Unadvise(c);
}

TEST(ConnectionPoint, SinksWithoutTheInterfaceAreRefusedAndNoticesReachTheirSinks) {
  Source source;
  Sink plain(false);  // answers only IPropertyNotifySink
  // Starting at 7 makes the zero after the refusal proof that Advise wrote to the cookie.
  DWORD c = 7;
  EXPECT_EQ(source.events.Advise(static_cast<IPropertyNotifySink*>(&plain), &c), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(source.events.Advise(nullptr, &c), E_POINTER);
  ASSERT_EQ(VokaAdvise(&source, IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(&plain), &c), S_OK);
  source.notices.NotifyChanged(51);
  EXPECT_EQ(plain.log, std::vector<std::string>{"changed 51"});
  plain.refuse = 23;
  // The sink's S_FALSE for 23 must come back as false; 24 does not match refuse and passes.
  EXPECT_FALSE(source.notices.RequestEdit(23));
  EXPECT_TRUE(source.notices.RequestEdit(24));
  // Events are never sent through the notice point.
  EXPECT_EQ(source.notices.Fire(1, nullptr, 0, nullptr), E_UNEXPECTED);
  source.notices.Unadvise(c);
  EXPECT_EQ(plain.refs, 0u);
}

TEST(MemoryStream, ReadsWritesAndSeeksWithinItsBytes) {
  IStream* s = nullptr;
  ASSERT_EQ(VokaCreateMemoryStream("abc", 3, &s), S_OK);
  char buf[8] = {};
  ULONG done = 0;
  EXPECT_EQ(s->Read(buf, 8, &done), S_FALSE);  // short at the end
  EXPECT_EQ(done, 3u);
  EXPECT_STREQ(buf, "abc");
  // The read left the position at 3, the end, so the write appends and the stream holds five
  // bytes.
  EXPECT_EQ(s->Write("de", 2, &done), S_OK);
  uint64_t pos = 0;
  // One back from the end of five bytes is 4. The three seeks that follow are refused, for a
  // target of 4 - 6 = -2, an unknown origin and a huge offset, and none of them may move the
  // position.
  EXPECT_EQ(s->Seek(-1, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(s->Seek(-6, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Seek(0, 9, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Seek(int64_t{1} << 40, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
  std::vector<uint8_t> all;
  ASSERT_TRUE(VokaStreamContent(s, &all));
  EXPECT_EQ(std::string(all.begin(), all.end()), "abcde");
  EXPECT_EQ(s->Seek(0, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos, 4u);  // the position is kept
  // Writing beyond the end fills the gap with zeros.
  s->Seek(7, STREAM_SEEK_SET, nullptr);
  // With five bytes held and the position at 7, bytes 5 and 6 become zero and "x" is byte 7, which
  // makes eight.
  s->Write("x", 1, &done);
  ASSERT_TRUE(VokaStreamContent(s, &all));
  EXPECT_EQ(all.size(), 8u);
  EXPECT_EQ(all[5], 0);
  EXPECT_EQ(s->SetSize(2), S_OK);
  ASSERT_TRUE(VokaStreamContent(s, &all));
  EXPECT_EQ(all.size(), 2u);
  s->Release();
}

TEST(OleColor, SystemColoursAndRgbValuesTranslate) {
  COLORREF c = 1;
  EXPECT_EQ(OleTranslateColor(0x00336699u, 0, &c), S_OK);
  EXPECT_EQ(c, 0x00336699u);
  // The boxes' default back colour is the window colour.
  EXPECT_EQ(OleTranslateColor(0x80000005u, 0, &c), S_OK);
  // The high byte 0x80 marks a system colour index, here 5, which is COLOR_WINDOW.
  EXPECT_EQ(c, GetSysColor(COLOR_WINDOW));
  c = 7;
  // Index 0x99 names no system colour, and the next value has a high byte that is refused
  // outright.
  EXPECT_EQ(OleTranslateColor(0x80000099u, 0, &c), E_INVALIDARG);
  EXPECT_EQ(OleTranslateColor(0x01000000u, 0, &c), E_INVALIDARG);
  EXPECT_EQ(c, 7u);  // untouched on refusal
}

}  // namespace
