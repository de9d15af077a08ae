// Activation by ProgID through the registry and the module table, and the
// automation arrays that cursor paths and packed structures travel in.
#include "platform/com_activation.h"

#include "platform/module_registry.h"
#include "platform/registry.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Must stay equal to the GUID text that Register writes: the eight bytes 1 to 8 appear there as
// 0102-030405060708.
const CLSID kThing = {0x5A1D0001, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
// Runs on across the tests, so a test compares it with the value it had before its own call.
int g_created = 0;

// Starts with no references and deletes itself when Release brings the count to zero, so whoever
// creates one must take a reference before handing it on.
class Thing final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IUnknown)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 private:
  ULONG refs_ = 0;
};

// Has a single static instance, so its reference counts are constants and Release never deletes
// it.
class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ++g_created;
    Thing* t = new Thing;
    // Holds the object while it is queried. On success the count goes 1, 2, 1 and the caller keeps
    // the last reference; on a refused interface it goes 1, 0 and Release deletes the object,
    // which would otherwise leak.
    t->AddRef();
    HRESULT hr = t->QueryInterface(riid, out);
    t->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;

// The entry point of the test module: answers for kThing alone and hands out the static factory.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!IsEqualCLSID(clsid, kThing)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

// The export name is the one COM looks up in a server module. The function pointer passes through
// void* because its signature differs from FARPROC.
const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&GetClassObject))},
};
// Its constructor registers the module during static initialisation, before a test can run. It has
// to stand after kExports, since globals of one source file are built in order of definition, and
// the count 1 has to follow the table's length.
struct RegisterServerModule {
  RegisterServerModule() { VokaRegisterBuiltinModule("vokatestcom", kExports, 1); }
} const kRegisterServerModule;

class Activation : public ScratchHome {
 protected:
  // Writes the two links activation follows: from ProgID to class id, then from class id to the
  // server file. 38 is the length of the GUID text with its braces and without the NUL.
  void Register(const char* inproc) {
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Voka.TestThing\\CLSID", REG_SZ, "{5A1D0001-1111-2222-0102-030405060708}", 38),
              ERROR_SUCCESS);
    std::string key = "CLSID\\{5A1D0001-1111-2222-0102-030405060708}\\InprocServer32";
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, inproc, static_cast<DWORD>(strlen(inproc))),
              ERROR_SUCCESS);
  }
};

TEST_F(Activation, CreatesARegisteredClassByItsProgId) {
  Register("vokatestcom.dll");
  CLSID id{};
  ASSERT_EQ(CLSIDFromProgIDA("voka.testthing", &id), S_OK);  // names ignore case
  EXPECT_TRUE(IsEqualCLSID(id, kThing));
  int before = g_created;
  IUnknown* thing = nullptr;
  ASSERT_EQ(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&thing)), S_OK);
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(g_created, before + 1);
  // The caller's reference is the last one, so zero here shows that activation kept none for
  // itself.
  EXPECT_EQ(thing->Release(), 0u);
  // An interface the object lacks leaves nothing behind.
  void* none = reinterpret_cast<void*>(1);
  // The preset value of 1 makes it visible that a refused interface also clears the out pointer.
  EXPECT_EQ(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Activation, UnknownNamesAndClassesAreRefused) {
  CLSID id{};
  EXPECT_EQ(CLSIDFromProgIDA("Voka.NotThere", &id), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgIDA("", &id), CO_E_CLASSSTRING);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Voka.Bad\\CLSID", REG_SZ, "not-a-guid", 10), ERROR_SUCCESS);
  EXPECT_EQ(CLSIDFromProgIDA("Voka.Bad", &id), CO_E_CLASSSTRING);
  void* out = nullptr;
  // The class has no registry entry yet. After Register it has an in-process entry, which does not
  // satisfy a request for a local server, so the second call fails with the same code.
  EXPECT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  Register("vokatestcom.dll");
  EXPECT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, TheServerModuleIsTakenByFileNameNeverByPath) {
  // A directory in the entry is dropped: the module of that name is ours.
  Register("/tmp/elsewhere/vokatestcom.dll");
  void* out = nullptr;
  ASSERT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
  // A file the suite does not ship is never loaded, wherever it lies.
  std::string fake = Scratch("libvokaforeign.so");
  // The empty file makes the registered path exist, so the refusal below cannot be put down to a
  // missing file.
  FILE* f = fopen(fake.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  Register(fake.c_str());
  EXPECT_EQ(CoCreateInstance(kThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out), CO_E_DLLNOTFOUND);
  // out still held the pointer released above, so null here shows that a failed call clears it.
  EXPECT_EQ(out, nullptr);
}

TEST(SafeArray, VectorBoundsElementsAndCopies) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, 4);
  ASSERT_NE(a, nullptr);
  // Starting at -1 shows that both bounds are really written. The upper bound is inclusive: 0 + 4
  // - 1 = 3.
  LONG lo = -1, hi = -1;
  EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);
  // Dimensions are numbered from 1 and a vector has just one.
  EXPECT_EQ(SafeArrayGetUBound(a, 2, &hi), DISP_E_BADINDEX);
  for (LONG i = 0; i < 4; ++i) {
    LONG v = 10 * i;
    ASSERT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
  }
  // One step past each end: 4 for reading and -1 for writing, where 0 to 3 are valid.
  LONG outside = 4, value = 0;
  EXPECT_EQ(SafeArrayGetElement(a, &outside, &value), DISP_E_BADINDEX);
  outside = -1;
  EXPECT_EQ(SafeArrayPutElement(a, &outside, &value), DISP_E_BADINDEX);

  VARIANT v, copy;
  VariantInit(&v);
  VariantInit(&copy);
  v.vt = VT_ARRAY | VT_I4;
  // From here v owns the array, and clearing v at the end is what frees it.
  v.parray = a;
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  ASSERT_NE(copy.parray, a);
  LONG two = 2;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &two, &value), S_OK);
  // Element 2 was stored as 10 * 2. Reading it from an array with another address shows that the
  // copy has its own elements.
  EXPECT_EQ(value, 20);

  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
  EXPECT_EQ(static_cast<LONG*>(data)[3], 30);
  // An array whose data is being accessed is locked, and the refused destroy leaves it alive. The
  // access has to end before VariantClear, or the array could not be freed there either.
  EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
  VariantClear(&v);
  VariantClear(&copy);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, nullptr), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_DISPATCH, 0, 1), nullptr);
}

TEST(SafeArray, VariantElementsOwnTheirStrings) {
  // The arguments are lower bound 1 and two elements, so the valid indices are 1 and 2.
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  ASSERT_NE(a, nullptr);
  VARIANT s;
  VariantInit(&s);
  s.vt = VT_BSTR;
  s.bstrVal = VokaSysAllocStringA("held");
  LONG one = 1;
  ASSERT_EQ(SafeArrayPutElement(a, &one, &s), S_OK);
  // The array took its own copy of the string, so clearing the source must not disturb the element
  // read back below. That element is again a separate copy with its own VariantClear.
  VariantClear(&s);
  VARIANT back;
  ASSERT_EQ(SafeArrayGetElement(a, &one, &back), S_OK);
  char text[16];
  VokaBstrToAnsi(back.bstrVal, text, sizeof text);
  EXPECT_STREQ(text, "held");
  VariantClear(&back);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);  // ASan reports the string if it leaked
}

}  // namespace
