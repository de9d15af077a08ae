// Calls from the server back into its client: the client hands in its own
// dispatch interface (host service 11904) and switches the calls on (11905);
// DISPID 3 is the client's general callback, DISPID 4 its event.
#include "pl/automation/automation_objects.h"
#include "pl/automation/automation_state.h"

namespace automation {
namespace {

constexpr LCID kCallbackLocale = 2048;

CAutomationDispatch* Invoked() { return State().invoked; }

int32_t CallClient(DISPID id, VARIANT* args, UINT count) {
  CAutomationDispatch* object = Invoked();
  if (State().nesting == 0 || object == nullptr || object->clientCallback == nullptr ||
      object->clientEvents == 0)
    return 0;
  DISPPARAMS dp{args, nullptr, count, 0};
  VARIANT result;
  VariantInit(&result);
  IDispatch* client = object->clientCallback;
  client->AddRef();
  HRESULT hr = client->Invoke(id, IID_NULL, kCallbackLocale, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
  client->Release();
  VARIANT asLong;
  VariantInit(&asLong);
  int32_t answer = 0;
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&asLong, &result, 0, VT_I4))) answer = asLong.lVal;
  VariantClear(&result);
  return answer;
}

}  // namespace

void SetClientCallback(IDispatch* callback) {
  CAutomationDispatch* object = Invoked();
  if (object == nullptr) return;
  if (callback != nullptr) callback->AddRef();
  if (object->clientCallback != nullptr) object->clientCallback->Release();
  object->clientCallback = callback;
}

void EnableClientCallback(int32_t flag) {
  if (CAutomationDispatch* object = Invoked()) object->clientEvents = flag & 0xff;
}

int32_t InvokeClientCallback(int32_t a, int32_t b, int32_t c, int32_t* address) {
  int32_t scratch = 0;
  VARIANT args[4];
  for (VARIANT& v : args) VariantInit(&v);
  // The parameter array holds them as listed: the clients' sinks read the
  // event code at position 0 and answer through position 3.
  args[0].vt = VT_I4;
  args[0].lVal = a;
  args[1].vt = VT_I4;
  args[1].lVal = b;
  args[2].vt = VT_I4;
  args[2].lVal = c;
  args[3].vt = VT_BYREF | VT_I4;
  args[3].plVal = address != nullptr ? address : &scratch;
  return CallClient(3, args, 4);
}

int32_t InvokeClientEvent(int32_t code, char* texts[6], int32_t* number) {
  int32_t scratch = 0;
  BSTR strings[6] = {};
  VARIANT args[8];
  for (VARIANT& v : args) VariantInit(&v);
  // Position 0 the code, 1 to 6 the texts, 7 the answer.
  args[0].vt = VT_I4;
  args[0].lVal = code;
  for (int i = 0; i < 6; ++i) {
    strings[i] = VokaSysAllocStringA(texts != nullptr && texts[i] != nullptr ? texts[i] : "");
    args[1 + i].vt = VT_BYREF | VT_BSTR;
    args[1 + i].pbstrVal = &strings[i];
  }
  args[7].vt = VT_BYREF | VT_I4;
  args[7].plVal = number != nullptr ? number : &scratch;
  int32_t answer = CallClient(4, args, 8);
  for (int i = 0; i < 6; ++i) {
    if (texts != nullptr && texts[i] != nullptr) VokaBstrToAnsi(strings[i], texts[i], kTextLimit);
    SysFreeString(strings[i]);
  }
  return answer;
}

}  // namespace automation
