// The link object through which controls call one another: an IDispatch
// without a type library whose operations have fixed dispatch ids and take
// their arguments first-first. Every argument's type is checked before any
// operation runs; a call with a wrong count or type changes nothing.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <string>

class CFormLink : public IDispatch {
 public:
  CFormLink() = default;
  CFormLink(const CFormLink&) = delete;
  CFormLink& operator=(const CFormLink&) = delete;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  // The operations; the base answers each with nothing.
  virtual void DataFill(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag);
  virtual std::string GetDisplayString(int32_t dbId, int32_t structureNumber, int32_t* context);
  virtual void SetDataOrQuery(int32_t flag);
  virtual void SetDBID(int32_t dbId);
  virtual void ClearData(int32_t clear);
  virtual void RefreshBox(int32_t dbId);
  // path: the cursor path array (VT_ARRAY | VT_I4; its array may be null).
  virtual void DataSync(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag, VARIANT* path);
  virtual void GetDBID(int32_t* dbId);
  virtual int32_t Operation9(int32_t a, VARIANT* out);
  virtual int32_t Operation10(int32_t* out, int32_t a);
  virtual int32_t Operation11(int32_t* out);
  virtual int32_t Operation12(int32_t a);
  virtual int32_t Operation13(int32_t a);

  HRESULT LastResult() const { return result_; }

 protected:
  virtual ~CFormLink() = default;

 private:
  ULONG refs_ = 0;
  HRESULT result_ = S_OK;
};
