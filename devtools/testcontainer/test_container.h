// A form that hosts controls the way a form designer's run time does: it
// creates each control by its ProgID, gives it a client site (container
// identity, the ambient properties UserMode and DisplayName = the control's
// name on the form), loads it new or from a saved property set, attaches a
// sink to its event interface (found in the control's registered type
// library) that records every event and runs the answers a caller set up,
// and calls properties and methods by name. Tests and the main job drive
// the controls through it; windows and painting come with the presentation
// of the controls.
#pragma once

#include "platform/com.h"
#include "platform/ole_control.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testcontainer {

class TestContainer;
class ControlSite;
class EventSink;

// One event as the sink got it: the control's name on the form, the
// event's name (or its DISPID when the library has no name for it), the
// arguments as text in declaration order.
struct EventRecord {
  std::string control;
  std::string event;
  std::vector<std::string> args;
  std::string Line() const;  // "DB1.Progress(3, 10, 3 of 10)"
};

// A handler of one event: runs while the event is fired, with the
// arguments in the control's order (last first, as Invoke gets them).
using EventAnswer = std::function<void(DISPPARAMS* params, VARIANT* result)>;

class PlacedControl {
 public:
  ~PlacedControl();
  const std::string& Name() const { return name_; }
  IDispatch* Dispatch() const { return dispatch_; }
  bool HasEventsForTest() const { return eventsCookie_ != 0; }

  // By name, through the control's GetIDsOfNames. Arguments in declaration
  // order; they stay the caller's.
  HRESULT Get(const char* property, VARIANT* out);
  HRESULT Put(const char* property, const VARIANT& value);
  HRESULT Call(const char* method, const VARIANT* args, UINT count, VARIANT* result);
  // The property as text (empty when it cannot be read or converted).
  std::string GetText(const char* property);
  HRESULT PutText(const char* property, const std::string& value);
  HRESULT PutLong(const char* property, int32_t value);
  HRESULT PutBool(const char* property, bool value);

  // What a property browser shows of an enumerated property: the text of
  // its value and the texts it may be given (false when the control offers
  // none); Choose gives it the value of one of those texts.
  bool Choices(const char* property, std::string* shown, std::vector<std::string>* texts);
  HRESULT Choose(const char* property, const std::string& text);
  // The control's properties verb: its property pages in their frame.
  HRESULT ShowProperties();
  // The property set, as the control saves it into a stream.
  HRESULT Save(std::vector<uint8_t>* bytes);

 private:
  friend class TestContainer;
  PlacedControl() = default;
  HRESULT IdOf(const char* name, DISPID* id);
  void Remove();

  std::string name_;
  TestContainer* form_ = nullptr;
  IDispatch* dispatch_ = nullptr;
  ControlSite* site_ = nullptr;
  EventSink* sink_ = nullptr;
  IID eventsIid_{};
  DWORD eventsCookie_ = 0;
};

class TestContainer {
 public:
  TestContainer();
  ~TestContainer();
  TestContainer(const TestContainer&) = delete;
  TestContainer& operator=(const TestContainer&) = delete;

  // Loads a control module by its file name and has it register itself
  // (DllRegisterServer); the module stays loaded. The HRESULT, or
  // CO_E_DLLNOTFOUND / CO_E_ERRORINDLL.
  HRESULT RegisterModule(const char* file);
  HRESULT UnregisterModule(const char* file);

  // Places a new control (InitNew), or one loaded from a saved property set.
  // Null on failure, with the HRESULT in *hr when asked.
  PlacedControl* Place(const char* progId, const char* name, HRESULT* hr = nullptr);
  PlacedControl* PlaceSaved(const char* progId, const char* name, const std::vector<uint8_t>& saved,
                            HRESULT* hr = nullptr);
  PlacedControl* Find(const std::string& name) const;
  // Gives the control another name on the form; the control hears that its
  // ambient display name changed.
  HRESULT Rename(const std::string& name, const std::string& newName);
  // Takes the control off the form (its events detached, closed, released).
  void Remove(const std::string& name);
  void RemoveAll();

  // The container shows a modal dialog of its own (true) or has closed it:
  // every control is told, and one with windows takes no input meanwhile.
  void SetModal(bool modal);

  void SetUserMode(bool user) { userMode_ = user; }
  bool UserMode() const { return userMode_; }

  // Every event so far; Answer runs a handler for one control's event.
  const std::vector<EventRecord>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  void Answer(const std::string& control, const std::string& event, EventAnswer answer);

  // The container object controls see (their container identity).
  IOleContainer* ContainerObject();

 private:
  friend class EventSink;
  friend class PlacedControl;
  PlacedControl* Create(const char* progId, const char* name, const std::vector<uint8_t>* saved, HRESULT* hr);
  void Record(PlacedControl* control, const std::string& event, DISPPARAMS* params, VARIANT* result);

  class Container;
  Container* container_;
  bool userMode_ = true;
  std::vector<std::unique_ptr<PlacedControl>> controls_;
  std::vector<EventRecord> events_;
  std::map<std::pair<std::string, std::string>, EventAnswer> answers_;
};

// A VARIANT as text: numbers in decimal, Booleans as "True"/"False",
// strings as they are (by reference too), "(empty)" and "(object)".
std::string VariantText(const VARIANT& v);

}  // namespace testcontainer
