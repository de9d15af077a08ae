// BSTRs, VARIANT conversions, DispGetParam, GUID text and type libraries.
#include "platform/com.h"
#include "platform/typelib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// Copies through a fixed buffer, so text beyond 511 characters would be cut. A null BSTR gives an
// empty string.
std::string Ansi(BSTR b) {
  char out[512];
  VokaBstrToAnsi(b, out, sizeof out);
  return out;
}

TEST(Bstr, KeepsItsLengthAndConvertsTheAnsiCodePage) {
  BSTR b = VokaSysAllocStringA("caf\xe9");
  EXPECT_EQ(SysStringLen(b), 4u);
  // The byte 0xe9 of the ANSI code page has the same number as a UTF-16 unit, so the value
  // survives in both directions.
  EXPECT_EQ(b[3], 0xe9);
  EXPECT_EQ(Ansi(b), "caf\xe9");
  char small[3];
  // Three bytes hold two characters and the NUL. The text is cut to fit, and the returned count
  // leaves the NUL out.
  EXPECT_EQ(VokaBstrToAnsi(b, small, sizeof small), 2u);
  EXPECT_STREQ(small, "ca");
  SysFreeString(b);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(Ansi(nullptr), "");
}

// One row of the conversion table. The expected number is compared only when the row expects S_OK.
struct ChangeCase {
  const char* what;
  VARIANT from;
  VARTYPE to;
  HRESULT hr;
  double expected;  // for numeric targets
};

// Builds a variant of the given type from a double. Types without a number, such as VT_EMPTY and
// VT_NULL, keep just the type tag.
VARIANT V(VARTYPE vt, double n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2: v.iVal = static_cast<SHORT>(n); break;
    case VT_I4: v.lVal = static_cast<LONG>(n); break;
    case VT_R8: v.dblVal = n; break;
    case VT_BOOL: v.boolVal = n != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: break;
  }
  return v;
}

// Reads the member that the variant's own type tag selects. A conversion that produced some other
// type gives -999, which no row expects, so it fails the comparison.
double Number(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    case VT_BOOL: return v.boolVal;
    default: return -999;
  }
}

TEST(VariantChangeType, ConvertsNumbersAndRefusesWhatDoesNotFit) {
  // 2.5 lies halfway between 2 and 3 and goes to the even one; -3.6 goes to the nearest, -4. 40000
  // is above the SHORT limit of 32767. True is -1 because VARIANT_TRUE has all bits set.
  const ChangeCase cases[] = {
      {"real rounds to even", V(VT_R8, 2.5), VT_I4, S_OK, 2},
      {"real rounds", V(VT_R8, -3.6), VT_I2, S_OK, -4},
      {"too big for I2", V(VT_I4, 40000), VT_I2, DISP_E_OVERFLOW, 0},
      {"bool is -1", V(VT_BOOL, 1), VT_I4, S_OK, -1},
      {"nonzero is true", V(VT_I4, 7), VT_BOOL, S_OK, -1},
      {"empty is zero", V(VT_EMPTY, 0), VT_I4, S_OK, 0},
      {"null refused", V(VT_NULL, 0), VT_I4, DISP_E_TYPEMISMATCH, 0},
  };
  for (const ChangeCase& c : cases) {
    VARIANT out;
    // VariantChangeType releases what the destination held before, so the destination has to be a
    // valid variant first.
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.hr) << c.what;
    if (c.hr == S_OK) {
      EXPECT_EQ(Number(out), c.expected) << c.what;
    }
  }
}

TEST(VariantChangeType, ReadsTextsAndReferences) {
  struct TextCase {
    const char* text;
    HRESULT hr;
    LONG value;
  };
  // Blanks around a number are ignored, but a trailing letter or an empty text is a type mismatch
  // rather than zero. 1e12 does read as a number and then exceeds the LONG limit of 2147483647, so
  // its error is overflow.
  for (TextCase c : {TextCase{"42", S_OK, 42}, TextCase{" 17 ", S_OK, 17}, TextCase{"4x", DISP_E_TYPEMISMATCH, 0},
                     TextCase{"", DISP_E_TYPEMISMATCH, 0}, TextCase{"True", S_OK, -1},
                     TextCase{"1e12", DISP_E_OVERFLOW, 0}}) {
    VARIANT in, out;
    VariantInit(&in);
    VariantInit(&out);
    in.vt = VT_BSTR;
    in.bstrVal = VokaSysAllocStringA(c.text);
    EXPECT_EQ(VariantChangeType(&out, &in, 0, VT_I4), c.hr) << c.text;
    if (c.hr == S_OK) {
      EXPECT_EQ(out.lVal, c.value) << c.text;
    }
    // The input owns its string and is cleared on each round. The output is a number or still
    // empty and has nothing to free.
    VariantClear(&in);
  }
  LONG held = 123;
  VARIANT ref;
  VariantInit(&ref);
  // A by-reference variant points at a LONG that belongs to the test. The conversion reads through
  // the pointer, and nothing here may free it.
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &held;
  VARIANT text;
  VariantInit(&text);
  ASSERT_EQ(VariantChangeType(&text, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Ansi(text.bstrVal), "123");
  // In place: the old text is freed.
  ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_R8), S_OK);
  EXPECT_EQ(text.dblVal, 123.0);
  ref.plVal = nullptr;
  // A by-reference variant without a target is refused as a type mismatch instead of being read.
  EXPECT_EQ(VariantChangeType(&text, &ref, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

TEST(DispGetParam, TakesArgumentsInDeclarationOrderAndNamesTheBadOne) {
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[1].vt = VT_I4;  // the first declared argument comes last
  args[1].lVal = 5;
  args[0].vt = VT_BSTR;
  args[0].bstrVal = VokaSysAllocStringA("no");
  DISPPARAMS dp{args, nullptr, 2, 0};
  VARIANT out;
  // 99 is no valid index here, so the 0 expected below must have been written by the call.
  UINT bad = 99;
  // Arguments are stored in reverse: position p is at cArgs - 1 - p, so position 0 of two is
  // args[1], the 5.
  ASSERT_EQ(DispGetParam(&dp, 0, VT_R8, &out, &bad), S_OK);
  EXPECT_EQ(out.dblVal, 5.0);
  EXPECT_EQ(DispGetParam(&dp, 1, VT_I4, &out, &bad), DISP_E_TYPEMISMATCH);
  // The reported index counts in the stored array, not in declaration order: position 1 failed and
  // lies in args[0].
  EXPECT_EQ(bad, 0u);
  // With two arguments the positions are 0 and 1. Position 2 counts as absent, which is a
  // different error from one that does not convert.
  EXPECT_EQ(DispGetParam(&dp, 2, VT_I4, &out, &bad), DISP_E_PARAMNOTFOUND);
  VariantClear(&args[0]);
}

TEST(Guid, TextRoundTripsAndBadTextIsRefused) {
  CLSID g{};
  ASSERT_EQ(CLSIDFromStringA("{D090F402-67C2-11CE-8E00-444553540000}", &g), S_OK);
  char text[40];
  // 32 digits, 4 dashes, 2 braces and the NUL make 39; the returned count includes the NUL.
  ASSERT_EQ(StringFromGUID2A(g, text, sizeof text), 39);
  EXPECT_STREQ(text, "{D090F402-67C2-11CE-8E00-444553540000}");
  ASSERT_EQ(CLSIDFromStringA("d090f402-67c2-11ce-8e00-444553540000", &g), S_OK);
  EXPECT_EQ(g.Data1, 0xD090F402u);
  // In turn: no text, one digit short, a letter that is not hexadecimal, a missing closing brace,
  // and a wrong separator. Braces may be left out as a pair, as above, but not singly.
  for (const char* bad : {"", "{D090F402-67C2-11CE-8E00-44455354000}", "{D090F402-67C2-11CE-8E00-44455354000G}",
                          "{D090F402-67C2-11CE-8E00-444553540000", "{D090F402+67C2-11CE-8E00-444553540000}"})
    EXPECT_EQ(CLSIDFromStringA(bad, &g), E_INVALIDARG) << bad;
}

// The smallest library the tests share: one function with an in and an out parameter, one with
// none, and neither events nor enumerations. Tests that need those add them to their own copy.
VokaTypeLibDesc Sample() {
  VokaTypeLibDesc d;
  d.libid = {0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
  d.major = 2;
  d.name = "Sample";
  d.interfaceName = "sample";
  d.funcs.push_back({7, "Twice", VT_I4, 0, {{VT_I4, PARAMFLAG_FIN}, {VT_BSTR, PARAMFLAG_FOUT}}});
  d.funcs.push_back({20005, "Free", VT_VOID, 0, {}});
  return d;
}

TEST(TypeLib, EveryCutOrPaddedLibraryIsRefused) {
  std::vector<uint8_t> bytes = VokaWriteTypeLib(Sample());
  VokaTypeLibDesc back;
  ASSERT_TRUE(VokaReadTypeLib(bytes.data(), bytes.size(), &back));
  EXPECT_EQ(back.funcs.size(), 2u);
  EXPECT_EQ(back.funcs[0].params[1].flags, PARAMFLAG_FOUT);
  // Each proper prefix has to fail, down to no bytes at all, so the reader must check its length
  // before every field.
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(VokaReadTypeLib(bytes.data(), n, &back)) << n;
  // One byte too many is refused as well: the content has to end exactly where the data ends.
  bytes.push_back(0);
  EXPECT_FALSE(VokaReadTypeLib(bytes.data(), bytes.size(), &back));
  // A function count far beyond the bytes is refused before anything grows.
  bytes.pop_back();
  // The empty library ends with the function count, an empty event
  // interface name and the enumeration count.
  std::vector<uint8_t> huge = VokaWriteTypeLib(VokaTypeLibDesc{});
  // Damages a count in a library without entries, whose tail has a known layout. The enumeration
  // count is treated the same way below, through the very last byte.
  huge[huge.size() - 4] = 0x7f;
  EXPECT_FALSE(VokaReadTypeLib(huge.data(), huge.size(), &back));
  std::vector<uint8_t> enums = VokaWriteTypeLib(VokaTypeLibDesc{});
  enums[enums.size() - 1] = 0x7f;
  EXPECT_FALSE(VokaReadTypeLib(enums.data(), enums.size(), &back));
}

TEST(TypeLib, ALibraryOfTheFirstLayoutStillReads) {
  // Layout 1: no invoke kinds, no event interface, no enumerations.
  std::vector<uint8_t> v1 = {'V', 'T', 'L', 'B', 1, 0};
  v1.insert(v1.end(), 16, 0);                // LIBID
  v1.insert(v1.end(), {1, 0, 0, 0, 1, 'L'});  // 1.0, "L"
  v1.insert(v1.end(), 16, 0);                // IID
  v1.insert(v1.end(), {1, 'I', 1, 0, 0, 0});  // "I", one function
  // The member id comes first with its low byte leading, then the name behind its length, then the
  // return type; the fields left over are zero.
  v1.insert(v1.end(), {7, 0, 0, 0, 1, 'F', VT_I4, 0, 0, 0, 0});
  VokaTypeLibDesc back;
  ASSERT_TRUE(VokaReadTypeLib(v1.data(), v1.size(), &back));
  ASSERT_EQ(back.funcs.size(), 1u);
  // A layout without invoke kinds must read as plain methods, so that callers binding with
  // INVOKE_FUNC still find them.
  EXPECT_EQ(back.funcs[0].invkind, INVOKE_FUNC);
  EXPECT_TRUE(back.events.name.empty());
}

TEST(TypeLib, AControlLibraryHoldsItsEventsPropertiesAndEnumerations) {
  VokaTypeLibDesc d = Sample();
  // One entry with both property flags serves reading and writing under the same member id, 5.
  d.funcs.push_back({5, "DataOrQuery", VT_BOOL, 0, {}, INVOKE_PROPERTYGET | INVOKE_PROPERTYPUT});
  d.events.iid = {0x38753DA1, 0xEADC, 0x101B, {0xA6, 0x69, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
  d.events.name = "_DSampleEvents";
  d.events.funcs.push_back({11, "Progress", VT_VOID, 0, {{VT_I4, PARAMFLAG_FIN}, {VT_I4, PARAMFLAG_FIN}, {VT_BSTR, PARAMFLAG_FIN}}});
  d.enums.push_back({"ScaleTypeConstants", {{"SCALE_FITBOX", 0}, {"SCALE_IFNEEDED", 1}, {"SCALE_ASDRAWN", 2}}});
  std::vector<uint8_t> bytes = VokaWriteTypeLib(d);
  VokaTypeLibDesc back;
  ASSERT_TRUE(VokaReadTypeLib(bytes.data(), bytes.size(), &back));
  for (size_t n = 0; n < bytes.size(); ++n) ASSERT_FALSE(VokaReadTypeLib(bytes.data(), n, &back)) << n;
  // The process id keeps test runs that go on at the same time from sharing a file.
  std::string path = "/tmp/com-test-events-" + std::to_string(getpid()) + ".tlb";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  ITypeLib* lib = nullptr;
  // Widens the path one char at a time, which is right only while the path is plain ASCII.
  std::u16string wide(path.begin(), path.end());
  ASSERT_EQ(LoadTypeLib(reinterpret_cast<LPCOLESTR>(wide.c_str()), &lib), S_OK);
  // The library is loaded by now, and the calls below have to work without the file.
  remove(path.c_str());
  // One dispatch interface, one event interface and one enumeration. The first has index 0 and the
  // enumeration index 2.
  ASSERT_EQ(lib->GetTypeInfoCount(), 3u);
  // The event interface: found by its IID, marked as an outgoing one.
  ITypeInfo* events = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(d.events.iid, &events), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(events->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FSOURCE, 0);
  EXPECT_EQ(attr->cFuncs, 1);
  // A description goes back to the type info that handed it out, and has to do so before that type
  // info is released.
  events->ReleaseTypeAttr(attr);
  BSTR name = nullptr;
  // Documentation is looked up by member id, here 11, whereas GetFuncDesc below takes a position
  // counted from 0.
  ASSERT_EQ(events->GetDocumentation(11, &name), S_OK);
  char text[40];
  VokaBstrToAnsi(name, text, sizeof text);
  EXPECT_STREQ(text, "Progress");
  SysFreeString(name);
  FUNCDESC* fd = nullptr;
  ASSERT_EQ(events->GetFuncDesc(0, &fd), S_OK);
  EXPECT_EQ(fd->cParams, 3);
  events->ReleaseFuncDesc(fd);
  events->Release();
  // The dispatch interface binds a property for reading, not as a method.
  ITypeInfo* main = nullptr;
  ASSERT_EQ(lib->GetTypeInfo(0, &main), S_OK);
  ASSERT_EQ(main->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->wTypeFlags & TYPEFLAG_FSOURCE, 0);
  main->ReleaseTypeAttr(attr);
  ITypeComp* comp = nullptr;
  ASSERT_EQ(main->GetTypeComp(&comp), S_OK);
  std::u16string prop = u"dataorquery";
  ITypeInfo* bound = nullptr;
  DESCKIND kind = DESCKIND_NONE;
  BINDPTR ptr{};
  ASSERT_EQ(comp->Bind(reinterpret_cast<LPOLESTR>(prop.data()), 0, INVOKE_FUNC, &bound, &kind, &ptr), S_OK);
  // Bind succeeds even when nothing matches. The kind tells the outcome, so a caller has to test
  // it before using bound or ptr.
  EXPECT_EQ(kind, DESCKIND_NONE);
  // The same name in lower case now matches DataOrQuery, because the flags ask for a property
  // instead of a method.
  ASSERT_EQ(comp->Bind(reinterpret_cast<LPOLESTR>(prop.data()), 0, INVOKE_PROPERTYPUT, &bound, &kind, &ptr), S_OK);
  ASSERT_EQ(kind, DESCKIND_FUNCDESC);
  EXPECT_EQ(ptr.lpfuncdesc->memid, 5);
  // The bound type info owns the description, so the description is given back first and the type
  // info released after it.
  bound->ReleaseFuncDesc(ptr.lpfuncdesc);
  bound->Release();
  comp->Release();
  main->Release();
  // The enumeration: its constants with their values and names.
  ITypeInfo* en = nullptr;
  ASSERT_EQ(lib->GetTypeInfo(2, &en), S_OK);
  ASSERT_EQ(en->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  EXPECT_EQ(attr->cVars, 3);
  en->ReleaseTypeAttr(attr);
  VARDESC* vd = nullptr;
  ASSERT_EQ(en->GetVarDesc(2, &vd), S_OK);
  // A constant's value sits in a variant behind a pointer that belongs to the VARDESC, so it is
  // read before ReleaseVarDesc.
  EXPECT_EQ(vd->lpvarValue->lVal, 2);
  ASSERT_EQ(en->GetDocumentation(vd->memid, &name), S_OK);
  VokaBstrToAnsi(name, text, sizeof text);
  EXPECT_STREQ(text, "SCALE_ASDRAWN");
  SysFreeString(name);
  en->ReleaseVarDesc(vd);
  EXPECT_EQ(en->GetVarDesc(3, &vd), TYPE_E_ELEMENTNOTFOUND);
  // MEMBERID_NIL asks for the name of the type itself instead of one of its members.
  ASSERT_EQ(en->GetDocumentation(MEMBERID_NIL, &name), S_OK);
  VokaBstrToAnsi(name, text, sizeof text);
  EXPECT_STREQ(text, "ScaleTypeConstants");
  SysFreeString(name);
  en->Release();
  ITypeInfo* none = nullptr;
  EXPECT_EQ(lib->GetTypeInfo(3, &none), TYPE_E_ELEMENTNOTFOUND);
  lib->Release();
}

TEST(TypeLib, BindsNamesAndHandsOutFunctionDescriptions) {
  std::vector<uint8_t> bytes = VokaWriteTypeLib(Sample());
  std::string path = "/tmp/com-test-" + std::to_string(getpid()) + ".tlb";
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  ITypeLib* lib = nullptr;
  std::u16string wide(path.begin(), path.end());
  ASSERT_EQ(LoadTypeLib(reinterpret_cast<LPCOLESTR>(wide.c_str()), &lib), S_OK);
  remove(path.c_str());
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
  ITypeInfo* none = nullptr;
  EXPECT_EQ(lib->GetTypeInfo(1, &none), TYPE_E_ELEMENTNOTFOUND);  // no events, no enumerations
  ITypeComp* comp = nullptr;
  ASSERT_EQ(info->GetTypeComp(&comp), S_OK);
  std::u16string name = u"TWICE";
  ITypeInfo* bound = nullptr;
  DESCKIND kind = DESCKIND_NONE;
  BINDPTR ptr{};
  LPOLESTR n = reinterpret_cast<LPOLESTR>(name.data());
  // The name is in capitals while the library says "Twice". The hash passed along has to ignore
  // case too, or the lookup would miss; the comparison further down pins that.
  ASSERT_EQ(comp->Bind(n, LHashValOfNameSys(SYS_WIN32, 0, n), INVOKE_FUNC, &bound, &kind, &ptr), S_OK);
  ASSERT_EQ(kind, DESCKIND_FUNCDESC);
  EXPECT_EQ(ptr.lpfuncdesc->memid, 7);
  EXPECT_EQ(ptr.lpfuncdesc->cParams, 2);
  EXPECT_EQ(ptr.lpfuncdesc->lprgelemdescParam[1].tdesc.vt, VT_BSTR);
  bound->ReleaseFuncDesc(ptr.lpfuncdesc);
  bound->Release();
  std::u16string other = u"Thrice";
  n = reinterpret_cast<LPOLESTR>(other.data());
  // Another name that is not there: success with DESCKIND_NONE, so there is nothing to release
  // afterwards.
  ASSERT_EQ(comp->Bind(n, 0, INVOKE_FUNC, &bound, &kind, &ptr), S_OK);
  EXPECT_EQ(kind, DESCKIND_NONE);
  EXPECT_EQ(LHashValOfNameSys(SYS_WIN32, 0, reinterpret_cast<LPCOLESTR>(u"twice")),
            LHashValOfNameSys(SYS_WIN32, 0, reinterpret_cast<LPCOLESTR>(u"TWICE")));
  comp->Release();
  info->Release();
  lib->Release();
  std::u16string missing = u"/tmp/no-such-library.tlb";
  EXPECT_EQ(LoadTypeLib(reinterpret_cast<LPCOLESTR>(missing.c_str()), &lib), TYPE_E_CANTLOADLIBRARY);
  // No registry entry exists for version 9.9 of this library id, which gives a different error
  // from a file that cannot be opened.
  EXPECT_EQ(LoadRegTypeLib(Sample().libid, 9, 9, 0, &lib), TYPE_E_LIBNOTREGISTERED);
}

}  // namespace
