// Automation calls as a client makes them: DISPIDs reach the built-ins and
// host services, arguments and results cross as VARIANTs, and calls the
// record cannot carry are refused.
#include "pl/automation/tests/automation_test_support.h"

#include "pl/core/pl_buffers.h"
#include "platform/debug_output.h"

#include <cstring>

namespace automation {
namespace {

// The tests drive a started automation server the way a client does and check the HRESULT, the
// result VARIANT and whatever by-reference arguments point at. The fixture opens each TEST_F with
// a fresh server and one object in object_, and its Call turns arguments in declaration order into
// an Invoke. Other tests go around Invoke: they ask for DISPIDs by name, read member records
// directly, or create objects through the class factory. The password test is a plain TEST, since
// it only asks a lookup function and needs no server.
TEST_F(AutomationTest, DispidsAbove20000RunTheNegativeHostServices) {
  static uint8_t bytes[16] = {};
  int32_t id = pl::AddPLBuffer(bytes, sizeof bytes);
  ASSERT_NE(id, 0);
  uint32_t size = 0;
  ASSERT_NE(pl::PLGetPtrFromBufID(id, &size), nullptr);
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(20005, {Long(id)}, &result), S_OK);
  // The id resolved before the call and no longer does, so 20005 really ran on the id the client
  // passed.
  EXPECT_EQ(pl::PLGetPtrFromBufID(id, &size), nullptr);
  // A service without a result leaves the caller's VARIANT as VariantInit set it.
  EXPECT_EQ(result.vt, VT_EMPTY);
}

TEST_F(AutomationTest, APointerResultComesBackAsVtPtrWithItsOutputs) {
  // The test never frees the id, so the buffer table still holds this address when the body ends;
  // static storage keeps it valid through TearDown.
  static uint8_t bytes[24] = {};
  int32_t id = pl::AddPLBuffer(bytes, sizeof bytes);
  LONG size = 0;
  VARIANT sizeRef;
  VariantInit(&sizeRef);
  // The service writes the size through this pointer, so the local variable itself changes and
  // nothing has to be read back from the VARIANT.
  sizeRef.vt = VT_BYREF | VT_I4;
  sizeRef.plVal = &size;
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(20002, {Long(id), sizeRef}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_PTR);
  // The very address that was registered comes back: the table keeps the pointer, not a copy of
  // the 24 bytes.
  EXPECT_EQ(result.byref, bytes);
  EXPECT_EQ(size, 24);
  // The form that replaces the result slot itself gives the same answer.
  size = 0;
  // The VT_PTR result owns nothing, so it can be reused without VariantClear. With size back at 0,
  // the 24 below can only come from this call.
  ASSERT_EQ(Call(20006, {Long(id), sizeRef}, &result), S_OK);
  EXPECT_EQ(result.byref, bytes);
  EXPECT_EQ(size, 24);
}

TEST_F(AutomationTest, Dispid11903RunsItsHostServiceAndAnswersThePreviousFlags) {
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(11903, {Long(4)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);
  EXPECT_EQ(GetAutomationTraceFlags(), 4);
  // Each call sets the new flags and answers the old ones: 4 is stored and 0 returned, then 0 is
  // stored and 4 returned.
  ASSERT_EQ(Call(11903, {Long(0)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 4);
}

TEST_F(AutomationTest, AByReferenceTextComesBackChanged) {
  BSTR text = Text("Hello world");
  VARIANT result;
  VariantInit(&result);
  // DeleteStr(text, index, count)
  ASSERT_EQ(Call(19, {TextRef(&text), Long(1), Long(6)}, &result), S_OK);
  // Positions count from 1: six characters from position 1 are "Hello ", which leaves "world".
  EXPECT_EQ(Ansi(text), "world");
  // InsertStr(source, text, index)
  BSTR source = Text("big ");
  ASSERT_EQ(Call(20, {TextArg(source), TextRef(&text), Long(1)}, &result), S_OK);
  // Inserting at position 1 puts the source in front of the first character.
  EXPECT_EQ(Ansi(text), "big world");
  // The source went by value, so the call must leave the client's string alone.
  EXPECT_EQ(Ansi(source), "big ");
  SysFreeString(source);
  // Each call may have put another string into the variable, so what is freed is its present
  // content, not the string first allocated.
  SysFreeString(text);
}

// One character, handed over as a 16-bit integer, and the Boolean the client must see for it.
struct BoolCase {
  SHORT character;
  VARIANT_BOOL expected;
};

TEST_F(AutomationTest, ABooleanResultIsMinusOneOrZero) {
  for (BoolCase c : {BoolCase{'7', VARIANT_TRUE}, BoolCase{'x', VARIANT_FALSE}, BoolCase{'0', VARIANT_TRUE}}) {
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Call(2, {Short(c.character)}, &result), S_OK);  // IsDigit
    EXPECT_EQ(result.vt, VT_BOOL);
    // VARIANT_TRUE is -1, so a built-in's plain 1 passed through unchanged would fail here. The
    // cast prints the character instead of its code.
    EXPECT_EQ(result.boolVal, c.expected) << static_cast<char>(c.character);
  }
}

TEST_F(AutomationTest, ArgumentsAreConvertedToTheDeclaredTypes) {
  VARIANT result;
  VariantInit(&result);
  // IntToStr(value, width) with a text and a real for the two integers.
  BSTR value = Text("42");
  VARIANT width;
  VariantInit(&width);
  width.vt = VT_R8;
  width.dblVal = 5.0;
  ASSERT_EQ(Call(10, {TextArg(value), width}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  // The text "42" becomes the integer 42 and the real 5.0 the width 5, so three blanks fill up the
  // two digits.
  EXPECT_EQ(Ansi(result.bstrVal), "   42");
  // A returned string belongs to the client; it is freed before the next call reuses result.
  VariantClear(&result);
  SysFreeString(value);
  // RealToStr(value, width, decimals) and StrToInt with its by-reference status.
  VARIANT real;
  VariantInit(&real);
  real.vt = VT_R8;
  real.dblVal = 2.5;
  ASSERT_EQ(Call(11, {real, Long(0), Long(2)}, &result), S_OK);
  // Width 0 adds no blanks, and two decimals turn 2.5 into "2.50".
  EXPECT_EQ(Ansi(result.bstrVal), "2.50");
  VariantClear(&result);
}

TEST_F(AutomationTest, TextsAreCutAt256Bytes) {
  std::string longText(300, 'a');
  BSTR text = Text(longText.c_str());
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(22, {TextArg(text)}, &result), S_OK);  // StrLength
  // The two limits differ by one: of 300 characters StrLength sees 256, while the text StrToUpper
  // gives back holds 255.
  EXPECT_EQ(result.lVal, 256);
  ASSERT_EQ(Call(9, {TextArg(text)}, &result), S_OK);  // StrToUpper
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(result.bstrVal), 255u);
  EXPECT_EQ(Ansi(result.bstrVal), std::string(255, 'A'));
  VariantClear(&result);
  SysFreeString(text);
}

TEST_F(AutomationTest, RefusedCallsGiveTheirErrorsAndRunNothing) {
  VARIANT result;
  VariantInit(&result);
  VARIANT arg = Short('7');
  DISPID named = 0;
  // One argument in all, and it is named. Call passes no named arguments, so this case has to
  // build its own DISPPARAMS.
  DISPPARAMS dp{&arg, &named, 1, 1};
  EXPECT_EQ(object_->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  EXPECT_EQ(Call(9999, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(2, {}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(2, {Short('1'), Short('2')}, &result), DISP_E_BADPARAMCOUNT);
  BSTR word = Text("seven");
  UINT argErr = 0;
  // The count is right, but "seven" is no number, so the conversion to the declared integer fails
  // before the built-in runs.
  EXPECT_EQ(Call(10, {TextArg(word), Long(3)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  // The array handed over is {3, "seven"}, so the bad first argument has index 1.
  EXPECT_EQ(argErr, 1u);  // the first argument is the last in the array
  // A value where a reference is declared would hand the built-in a wild
  // pointer.
  EXPECT_EQ(Call(19, {TextArg(word), Long(1), Long(1)}, &result, &argErr), DISP_E_TYPEMISMATCH);
  // With three arguments the first one declared sits at index 2.
  EXPECT_EQ(argErr, 2u);
  // All the refusals shared this VARIANT, so one check shows that none of them left a result in
  // it.
  EXPECT_EQ(result.vt, VT_EMPTY);
  SysFreeString(word);
}

TEST_F(AutomationTest, NamesMapToDispidsInAnyLetterCase) {
  OLECHAR* names[1];
  // GetIDsOfNames takes pointers to writable characters, so the name lives in a string object
  // rather than a literal.
  std::u16string name = u"isdigit";
  names[0] = reinterpret_cast<OLECHAR*>(name.data());
  DISPID id = 0;
  ASSERT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 2);
  std::u16string host = u"FreePLBuffer";
  names[0] = reinterpret_cast<OLECHAR*>(host.data());
  ASSERT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 20005);
  std::u16string none = u"NoSuchMember";
  names[0] = reinterpret_cast<OLECHAR*>(none.data());
  EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(object_->GetTypeInfo(0, 0, &info), S_OK);
  BSTR got = nullptr;
  UINT n = 0;
  // With room for one name, GetNames gives the method's own name and no parameter names. The
  // string and the type info are the caller's to release.
  ASSERT_EQ(info->GetNames(19, &got, 1, &n), S_OK);
  EXPECT_EQ(Ansi(got), "DeleteStr");
  SysFreeString(got);
  info->Release();
}

TEST_F(AutomationTest, TheMemberRecordMarksOutParametersByReference) {
  AutomationMember m;
  ASSERT_TRUE(LookupAutomationMember(19, &m));  // DeleteStr: the capacity is the server's
  EXPECT_EQ(m.paramCount, 3);
  // By-reference parameters carry VT_BYREF in the record; the invoke tests show that a plain value
  // in such a place is refused.
  EXPECT_EQ(m.paramTypes[0], VT_BYREF | VT_BSTR);
  EXPECT_EQ(m.paramTypes[1], VT_I4);
  EXPECT_EQ(m.returnType, VT_VOID);
  ASSERT_TRUE(LookupAutomationMember(12, &m));  // StrToInt(text, status)
  EXPECT_EQ(m.paramTypes[1], VT_BYREF | VT_I4);
  EXPECT_EQ(m.returnType, VT_I4);
}

TEST_F(AutomationTest, TraceFlagOneDumpsArgumentsAndResult) {
  SetAutomationTraceFlags(kTraceDumps);
  VokaDebugCaptureStart();
  VARIANT result;
  VariantInit(&result);
  BSTR text = Text("abcdef");
  ASSERT_EQ(Call(19, {TextRef(&text), Long(2), Long(3)}, &result), S_OK);
  ASSERT_EQ(Call(2, {Short('5')}, &result), S_OK);
  std::string out = VokaDebugCaptureStop();
  // The flags go off before the checks, so a failing check cannot leave tracing on.
  SetAutomationTraceFlags(0);
  // The head line gives DISPID, name, argument count and result type, 24 being VT_VOID. The
  // arguments follow in declaration order as they were before the call, then the by-reference text
  // as it is afterwards: "abcdef" without three characters from position 2 is "aef".
  EXPECT_NE(out.find("19 DeleteStr 3 24\nVS: abcdef\nI_: 2\nI_: 3\nVS: aef\n"), std::string::npos) << out;
  // Type 11 is VT_BOOL. The character '5' is shown by its code 53, and the true result as 1, not
  // as the client's -1.
  EXPECT_NE(out.find("2 IsDigit 1 11\nC_: 53\nRB: 1\n"), std::string::npos) << out;
  SysFreeString(text);
}

TEST_F(AutomationTest, ObjectsAndLocksAreCountedAndAggregationIsLimited) {
  EXPECT_EQ(GetAutomationObjectCount(), 1);
  EXPECT_EQ(IsAutomationActive(), 1);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(GetAutomationClassObject(kOtherServerClsid, IID_IUnknown, reinterpret_cast<void**>(&factory)), S_OK);
  void* out = nullptr;
  FakeClient outer;
  // COM lets an outer object ask only for IUnknown at creation, because it needs the inner
  // object's own, non-delegating one. The refusal must leave no object behind, hence the count of
  // 1 below.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(GetAutomationObjectCount(), 1);
  IUnknown* inner = nullptr;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
  EXPECT_EQ(GetAutomationObjectCount(), 2);
  // The dispatch part of an aggregated object counts on its outer object.
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(inner->QueryInterface(kBaseDispatchIid, reinterpret_cast<void**>(&dispatch)), S_OK);
  // Read after QueryInterface, so that the difference below measures AddRef alone.
  ULONG outerRefs = outer.refs;
  dispatch->AddRef();
  EXPECT_EQ(outer.refs, outerRefs + 1);
  dispatch->Release();
  // The inner IUnknown keeps its own count; releasing it ends the aggregated object whatever the
  // outer count is.
  inner->Release();
  EXPECT_EQ(GetAutomationObjectCount(), 1);
  factory->LockServer(TRUE);
  object_->Release();
  // TearDown releases object_ unless it is null, so a test that releases it must clear it.
  object_ = nullptr;
  EXPECT_EQ(GetAutomationObjectCount(), 0);
  // No object is left, so the lock alone keeps the server in use.
  EXPECT_EQ(AutomationServerInUse(), 1);
  factory->LockServer(FALSE);
  // The factory is still held here: a reference to it does not count as use.
  EXPECT_EQ(AutomationServerInUse(), 0);
  factory->Release();
  const CLSID refused = {0xDF5BE8C0, 0x4ED9, 0x101B, {0xB9, 0x96, 0x02, 0x60, 0x8C, 0x9D, 0x45, 0xB1}};
  // The interface asked for is one a class object has, so it is the class id that is refused.
  EXPECT_EQ(GetAutomationClassObject(refused, IID_IClassFactory, &out), E_FAIL);
  EXPECT_EQ(GetAutomationClassObject(kBaseServerClsid, IID_IDispatch, &out), E_NOINTERFACE);
}

// Indexes count from 0 in declaration order. Each member with a hidden argument also has a row for
// a neighbour that stays visible, so hiding too much fails as well.
TEST(AutomationTrace, PasswordArgumentsAreTheOnesTheTraceHides) {
  struct Case {
    DISPID id;
    int index;
    bool hidden;
  } cases[] = {
      {8182, 0, true}, {8182, 4, true}, {8182, 3, false},  // OpenDbWithFullInfo
      {8090, 4, true}, {8090, 3, false},                   // SetRemoteDbConnection
      {8083, 1, true}, {8083, 0, false},                   // DbCreateBegin
      {9000, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPasswordArgument(c.id, c.index), c.hidden) << c.id << " " << c.index;
}


// The program-object built-ins are no members of BaseType: a client's lookup
// fails, so its wrapper makes no call. The host services carry the names
// the controls' wrappers look up.
TEST_F(AutomationTest, LeftOutNamesFailTheirLookupAndHostServicesGoByTheirClientNames) {
  // The expected outcome of one name lookup, with the name spelled as a client spells it.
  struct Case {
    const char16_t* name;
    DISPID id;  // 0: the lookup fails
  };
  const Case cases[] = {
      {u"ExecutePLProgram", 0}, {u"UnloadPLProgram", 0}, {u"IsPLProgramLoaded", 0},
      {u"GetPLStartupProgramName", 0}, {u"GetPLStartupLock", 0}, {u"GetTotalPLObjs", 0},
      {u"GetPLObjIndex", 0}, {u"GetPLObjName", 0}, {u"GetPLObjDescription", 0},
      {u"UnloadPLObj", 0}, {u"IsPLObjLoaded", 0},
      {u"BufIDToVoidPtr", 20006}, {u"PLBuffIDToHandle", 11900},
      {u"GetSketchFromMSMetaFileHandle", 11902}, {u"OLSetDefaultMolFont", 11909},
      {u"GetSketchFromSketchPtr", 11910}, {u"GetSketchPtrFromSketch", 11911},
      {u"GetPLBufferData", 0}, {u"PLBufferToSharedMemory", 0},
      // Neighbours of the left-out numbers stay members.
      {u"OpenDbWithFullInfo", 8182}};
  for (const Case& c : cases) {
    std::u16string name = c.name;
    OLECHAR* names[1] = {reinterpret_cast<OLECHAR*>(name.data())};
    // No row expects -7, so a matching id must have been written by the lookup.
    DISPID id = -7;
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (c.id == 0) {
      EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
    } else {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(id, c.id);
    }
  }
  AutomationMember member;
  // A left-out member is missing by number too, not just by name.
  EXPECT_EQ(LookupAutomationMember(51, &member), 0);
  ASSERT_NE(LookupAutomationMember(11909, &member), 0);
  ASSERT_EQ(member.paramCount, 3);
  EXPECT_EQ(member.paramTypes[0], VT_BSTR);
  EXPECT_EQ(member.returnType, VT_VOID);
}

}  // namespace
}  // namespace automation
