// The form box: one field of the current record, or one term of a query, of
// the database that the database control has open. This holds its state,
// reset values, persisted property set and the connection to the core;
// drawing, editing, events and the rest of the property table come with the
// presentation work.
#pragma once

#include "controls/common/client_site.h"
#include "controls/common/control_object.h"
#include "controls/common/field_path.h"
#include "controls/common/vokadispatch.h"
#include "controls/qelbox/box_browsing.h"
#include "controls/qelbox/box_drop_target.h"
#include "controls/qelbox/box_embedding.h"
#include "controls/qelbox/box_scroll_bars.h"
#include "controls/qelbox/navigation_bar.h"
#include "controls/qelbox/value_holder.h"
#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoxFormLink;

class VokaFontObject;

class CVOKACtrl final : public IDispatch, private voka_controls::ControlOwner {
 public:
  // Dialog 100, the about box: its two texts carry these ids.
  static constexpr int kAboutNameId = 1001, kAboutVersionId = 1002;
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
  // Events of _DQelboxEvents to the container's sinks (args in declaration
  // order), and the bound-property notices.
  HRESULT FireEvent(DISPID id, const VARIANT* args = nullptr, UINT count = 0, VARIANT* result = nullptr) {
    return object_.FireEvent(id, args, count, result);
  }
  voka_controls::ControlObject& controlObjectForTest() { return object_; }
  void OnResetState();
  // The persisted property set: saving fills the exchange; loading reads it
  // and then runs the steps after loading (connection first).
  bool DoPropExchange(CPropExchange* px);
  void Connect();

  // Form-link operations on the box.
  void LinkDataFill(int32_t dbId, int32_t index, int32_t clearIfMissing);
  void LinkSetDBID(int32_t dbId);
  void LinkSetDataOrQuery(int32_t flag);
  void LinkClearData(int32_t clear);
  void LinkRefreshBox(int32_t dbId);
  void LinkDataSync(int32_t dbId, int32_t clearIfMissing, int32_t flag, VARIANT* path);

  // Names and links between boxes.
  void SetName(const std::string& name);
  void SetSameRecordName(const std::string& name);
  void SetNextRecordName(const std::string& name);
  void SetParentOfName(const std::string& name);
  void SetDBControlName(const std::string& name);
  void ResolveLinks();
  void LinkAfterLoad();
  void LinkBeforeUse();
  std::string SharedName(const std::string& name) const;
  uintptr_t ContainerIdentity() const { return site_ != nullptr ? site_->ContainerIdentity() : 0; }
  // The properties verb: the pages work on this box while the frame shows.
  bool OnProperties(HWND owner);
  // A new display name from the container renames the box.
  void OnAmbientPropertyChange(DISPID id);

  // Filling from the database and keeping boxes in step; a fill passes on
  // as a fill or as a record-path sync.
  static constexpr int kModeFill = 1;
  static constexpr int kModeSync = 14;
  bool EnsureDatabase();
  // Whether a field path name names a field of the box's database (asked
  // of the database control, which opens it); true for an empty name and
  // while no database is known to check against.
  bool FieldExists(const std::string& name);
  // Whether a database control of that name is on the form; true for an
  // empty name and while the box has no connection to look it up.
  bool DatabaseControlExists(const std::string& name);
  bool Fill(int32_t index, bool passOn, bool clearIfMissing, int mode, VARIANT* path);
  void PassFill(int32_t index);
  void PassSync(int32_t index, VARIANT* path);
  void PassClear(bool clear);
  void Refill(bool passOn);
  void Sync(int32_t dbId, bool clearIfMissing, int32_t flag, VARIANT* path);
  void SetPathIndex(VARIANT* path, int32_t index);
  void MoveTo(int32_t index);
  void ClearBox(bool clear);
  std::string DisplayString();
  CValueHolder& dataHolderForTest() { return data_; }
  CValueHolder& queryHolderForTest() { return query_; }

  // Query text: the box's own term, and that term joined to the terms of
  // the linked boxes (the form link's GetDisplayString).
  bool BuildQueryTerm(int32_t n);
  std::string BuildQueryText(int32_t n, int32_t* context);
  std::string LinkGetDisplayString(int32_t dbId, int32_t n, int32_t* context);

  // Query highlighting and orientation of a new data sketch d (the box's
  // own copy); answers the sketch to keep (the core may hand a new one).
  int32_t HighlightAndOrient(int32_t d);
  void HighlightQuery(int32_t q);
  static double TurnDegrees(double tq, double td);

  // Value writes and the events they fire to the container's event sink.
  void SetDataValue(const VARIANT& v);
  void SetQueryValue(const VARIANT& v);
  // An event with its arguments last first (as Invoke takes them).
  void RaiseEvent(DISPID id, VARIANT* args, UINT count);
  int redrawsForTest() const { return redraws_; }
  // The box's window on a form: drawing, layout, scrolling, the mouse, the
  // navigation buttons and the context menu.
  HWND CreateControlWindow(HWND parent, const RECT& r);
  void DestroyControlWindow();
  HWND window() const { return hwnd_; }
  void OnDraw(HDC dc, const RECT& bounds);
  void OnDrawMetafile(HDC dc, const RECT& bounds);
  // The size a stand-alone bar needs, in pixels (0, 0 when not stand-alone).
  SIZE StandaloneSize();
  // The container's size for the box (HIMETRIC); a stand-alone bar
  // replaces it by its own.
  bool OnSetExtent(SIZEL* size);
  RECT ContentRect();
  void Redraw();
  void InvalidateControl();
  void OnBackColorChanged();
  void OnBorderStyleChanged();
  // The bar's and scroll bars' windows made again by the next paint.
  void ResetLayout();
  void SetNavigationButtons(int32_t value);
  static constexpr int kStandaloneRequest = 50;
  void OnScroll(bool vertical, int code, int thumb);
  // Mouse messages (WM_xBUTTONDOWN ...), key flags and the window point.
  void OnMouse(UINT message, WPARAM flags, POINT pt);
  void OnCommand(int id);
  void NavigationCommand(int id);
  void OnKey(UINT message, WPARAM wp, LPARAM lp);
  static constexpr DISPID kEventKeyDown = -602, kEventKeyPress = -603, kEventKeyUp = -604;
  // Menu 271's first submenu, its items updated for the box's state.
  HMENU BuildContextMenu();
  CNavigationBar& navigationBarForTest() { return nav_; }
  CBoxScrollBars& scrollBarsForTest() { return bars_; }
  void ShowRecordState(int32_t count);
  int32_t TotalRecords();

  // Methods.
  BOOL Paste();
  BOOL Copy();
  BOOL Cut();
  void Layout();
  BOOL ClearMethod();
  void Fetch(bool all);
  bool EditingEnabled() const { return state_.dataOrQuery ? state_.enableDataEdit : state_.enableQueryEdit; }
  void LoadStructureFile();

  // Editing: the text editor over the content, or the drawing program for
  // a structure.
  void StartEdit();
  BOOL EditData(int32_t sketch);
  void CancelEditData();
  void CommitTextEdit();
  HWND textEditorForTest() const { return editor_; }
  // The embedded structure edit: a save in the drawing program brings the
  // structure back; its closing ends the advise connection (the object
  // and its storage stay until the edit is released).
  HRESULT SaveEmbeddedStructure();
  void EmbeddedObjectClosed();
  bool StructureEditOpenForTest() const { return embedded_ != nullptr; }
  IOleObject* embeddedObject() const { return embedded_; }

  // Drops: text on a text box, and the text rendered for copies and drags.
  bool AcceptsDroppedText() const;
  void TakeDroppedText(const std::string& text);
  HGLOBAL RenderText();
  // The structure's picture for copies and drags (a METAFILEPICT block).
  HGLOBAL RenderPicture();
  // A data source of what the box offers; one reference for the caller.
  VokaDataSource* MakeDataSource();
  // A drag of the box's data through the system loop; the target's effect.
  DWORD StartDragDrop();
  // The in-place Edit menu (null when the box has none) and the rectangle
  // the last activating verb passed in.
  HMENU inPlaceMenuForTest() const { return inPlaceMenu_; }
  const RECT& positionRectForTest() const { return positionRect_; }
  void OnShowToolBars();
  void OnHideToolBars();
  IDropTarget* dropTarget() { return &dropTarget_; }
  static constexpr DISPID kDataFromTextEdit = 8;

  static constexpr DISPID kEventDataChanged = 3;
  static constexpr DISPID kEventQueryChanged = 4;
  static constexpr DISPID kEventCursorChanged = 6;
  void SetDataOrQueryFlag(int32_t flag);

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
    bool vb3StyleEvents = false;
  };
  State& state() { return state_; }
  CVOKADispatch* client() { return client_.get(); }
  CBoxFormLink* formLinkForTest() { return link_; }
  bool modified() const { return modified_; }

 private:
  ~CVOKACtrl();
  // What the container-facing object needs of the control.
  IDispatch* OwnerDispatch() override { return this; }
  const CLSID& OwnerClassId() override;
  uint32_t OwnerPropVersion() override;
  DWORD OwnerMiscStatus() override;
  void OwnerResetState() override { OnResetState(); }
  bool OwnerExchange(CPropExchange* px) override { return DoPropExchange(px); }
  void OwnerSiteChanged(IVokaClientSite* site) override { SetClientSite(site); }
  bool OwnerModified() override { return modified_; }
  // Any verb with a parent window gives the box its window there.
  HRESULT OwnerDoVerb(LONG verb, HWND parent, const RECT* position) override;
  bool OwnerSetExtent(SIZEL* size) override { return OnSetExtent(size); }
  void OwnerDraw(HDC dc, const RECT& bounds) override { OnDraw(dc, bounds); }
  void OwnerDrawMetafile(HDC dc, const RECT& bounds) override { OnDrawMetafile(dc, bounds); }
  void OwnerAmbientChanged(DISPID id) override { OnAmbientPropertyChange(id); }
  void OwnerEnableModeless(bool enable) override { enable ? EndModalState() : BeginModalState(); }
  // While the container is modal the box's window takes no input.
  void BeginModalState();
  void EndModalState();
  void OwnerClearModified() override { modified_ = false; }
  HRESULT GetProperty(DISPID id, VARIANT* result);
  HRESULT PutProperty(DISPID id, const VARIANT& value);
  HRESULT CallMethod(DISPID id, DISPPARAMS* params, VARIANT* result);
  void ShowAboutBox();
  void GetPackedCT(VARIANT* out);
  void PutPackedCT(const VARIANT& v);
  void ResolveField();
  void ReadFieldValue();
  bool IsAncestorContext(int32_t ancestor, int32_t field);
  bool StoreValue(CValueHolder* holder, const VARIANT& v, bool data);
  void CopyDisplayOptions();
  void FireChanged(DISPID id, int* nesting);
  void ResetView();
  bool CanCopy();
  bool CanPaste();
  bool ClipboardHoldsStructure(int32_t type);
  void SetFieldName(const std::string& name);
  CValueHolder& CurrentHolder() { return state_.currentHolder == 1 ? data_ : query_; }
  // The link of a linked box or of the database control, looked up by its
  // shared name; a cached box link carries a reference of the box's own.
  IDispatch* DbControlLink();
  void DropLink(IDispatch** cache);
  static const char* kBoxTypeName();
  // The font objects of TextFont and MoleculeFont (made on first read; the
  // descriptions in state_ stay what is drawn and saved).
  IDispatch* FontObject(bool molecule);
  void FontChanged(bool molecule);
  void ReleaseFontObjects();

  ULONG refs_ = 0;
  State state_;
  std::unique_ptr<CVOKADispatch> client_;
  CBoxFormLink* link_ = nullptr;
  CPath path_;
  IVokaClientSite* site_ = nullptr;
  bool modified_ = false;
  CValueHolder query_, data_, query2_;
  std::string sharedName_, sameShared_, nextShared_, parentShared_, dbControlShared_;
  IDispatch* sameLink_ = nullptr;
  IDispatch* nextLink_ = nullptr;
  IDispatch* parentLink_ = nullptr;
  // Set while this box passes a call on: a call that comes back to it
  // through a ring of links stops here.
  bool passing_ = false;
  // Set while this box asks the database control to move.
  bool movingItself_ = false;
  int dataNesting_ = 0, queryNesting_ = 0;
  int redraws_ = 0;
  VokaFontObject* textFontObject_ = nullptr;
  VokaFontObject* moleculeFontObject_ = nullptr;
  HWND hwnd_ = 0;
  HBRUSH background_ = 0;
  bool navigationLaidOut_ = false;
  CNavigationBar nav_;
  CBoxScrollBars bars_;
  void NavigationLayout();
  void DrawDesignText(HDC dc, const RECT& r);
  POINT ContentPoint(POINT pt);
  HFONT MakeTextFont(HDC dc);
  BOOL EditStructure(int32_t sketch);
  void CancelStructureEdit();
  void ReadBackStructure(IStream* stream);
  std::string AmbientName() const;
  HRESULT ActivateInPlace(HWND parent, const RECT* position);
  void EditAfterVerb(const RECT* position);
  void PrepareInPlaceMenu();
  void ShowInPlaceMenu(bool show);
  void UpdateEditMenu(HMENU popup);
  bool menuShown_ = false;
  bool DragLeavesStart(POINT pt);
  HMENU inPlaceMenu_ = 0;
  RECT positionRect_{0, 0, 0, 0};
  IOleObject* embedded_ = nullptr;
  IStorage* storage_ = nullptr;
  DWORD adviseCookie_ = 0;
  CBoxEmbedSite embedSite_{this};
  CBoxAdviseSink adviseSink_{this};
  CBoxDropSource dropSource_{this};
  HWND editor_ = 0;
  CBoxDropTarget dropTarget_{this};
  CBoxBrowsing browsing_{this};
  HFONT editorFont_ = 0;
  void ButtonHandling(int button, UINT message, WPARAM flags, POINT pt, bool twice);
  void FireMouseEvent(DISPID id, int button, WPARAM flags, POINT content, int32_t objectId, int32_t objectType);
  void SetCurrentValue(const VARIANT& v) {
    if (state_.dataOrQuery) SetDataValue(v);
    else SetQueryValue(v);
  }
  void FireClearedEvent() { FireEvent(state_.dataOrQuery ? kEventDataChanged : kEventQueryChanged); }
  static LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp);
  voka_controls::ControlObject object_;
};
