// The form box: one field of the current record, or one term of a query, of
// the database that the database control has open. This holds its state,
// reset values, persisted property set and the connection to the core;
// drawing, editing, events and the rest of the property table come with the
// presentation work.
#pragma once

#include "controls/common/client_site.h"
#include "controls/common/field_path.h"
#include "controls/common/vokadispatch.h"
#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoxFormLink;

class CVOKACtrl final : public IDispatch {
 public:
  CVOKACtrl();

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  void SetClientSite(IVokaClientSite* site) { site_ = site; }
  void OnResetState();
  // The persisted property set: saving fills the exchange; loading reads it
  // and then runs the steps after loading (connection first).
  bool DoPropExchange(CPropExchange* px);
  void Connect();

  // Form-link operations on the box (the fill work answers them).
  void LinkDataFill(int32_t dbId, int32_t index, int32_t clearIfMissing);
  void LinkSetDBID(int32_t dbId);

  // State a container and tests read.
  struct State {
    int32_t dbId = -1;
    std::string fieldName;
    int32_t fieldNumber = -1;
    int32_t fieldType = -1;
    int32_t cursorContext = 0;
    int32_t cursorIndex = 0;
    bool dataOrQuery = true;
    int32_t currentHolder = 1;
    std::string queryOperator;
    std::string queryText;
    int32_t scaleType = 1;
    double stdBondLength = 0.3;
    int32_t hydrogens = 0, atomNumbers = 0, rxnCenter = 0;
    int32_t alignment = 0;
    bool textWrap = true;
    int32_t digits = 2;
    bool scientific = false;
    bool queryHighlight = true;
    bool orientToQuery = false;
    int32_t highlightColor = 255;
    VokaFontDesc textFont, moleculeFont;
    std::string name, sameRecordName, nextRecordName, parentOfName, dbControlName;
    bool deferExternalLinking = false;
    bool linkingPending = false;
    bool enableDataEdit = false, enableQueryEdit = true, autoPaste = true, enableDrag = true;
    int32_t eventReturnValue = 0;
    bool eventHandled = false;
    bool swapMenus = true;
    int16_t scrollBarWidth = 17;
    bool allowScrollBars = false;
    int32_t navigationButtons = 0;
    std::string applicationName = "QEL Form Box Control";
    int32_t debug = 0;
    std::string progId = "vokabase32";
    int32_t backColor = static_cast<int32_t>(0x80000005u);
    int32_t foreColor = static_cast<int32_t>(0x80000008u);
    int16_t borderStyle = 0;
  };
  State& state() { return state_; }
  CVOKADispatch* client() { return client_.get(); }
  CBoxFormLink* formLink() { return link_; }
  bool modified() const { return modified_; }

 private:
  ~CVOKACtrl();
  void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
  HRESULT GetProperty(DISPID id, VARIANT* result);
  HRESULT PutProperty(DISPID id, const VARIANT& value);
  void SetName(const std::string& name);
  static const char* kBoxTypeName();

  ULONG refs_ = 0;
  State state_;
  std::unique_ptr<CVOKADispatch> client_;
  CBoxFormLink* link_ = nullptr;
  CPath path_;
  IVokaClientSite* site_ = nullptr;
  bool modified_ = false;
};
