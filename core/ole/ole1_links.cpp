/*
 * Finds a window's links by asking the document callback for one item after another, and changes
 * them through the library. Where an object is swapped for another, the replacement is made first,
 * so a failed conversion leaves the link as it was. KeepOle1UndoCopy has to run before a change
 * for RestoreOle1UndoCopy to have something to bring back, and DropOle1UndoCopy gives that copy
 * up. Library calls that may finish later go through CheckOle1Status and a wait.
 */
#include "core/ole/ole1_links.h"

#include "core/dialogs/message_boxes.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_documents.h"

#include <cstring>

namespace {

constexpr int32_t kMsgUpdateLinks = 203;

// The link data block "class\0document\0item\0\0".
HGLOBAL LinkBlock(const Ole1LinkNames& names) {
  std::string bytes = names.cls + '\0' + names.document + '\0' + names.item + '\0' + '\0';
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (block == 0) return 0;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// A failed status is dropped without a message, and the object is then not waited for.
void Wait(OLESTATUS status, LPOLEOBJECT object) {
  if (CheckOle1Status(status) == OLE_OK) WaitOle1Release(object);
}

// The record's object is replaced by another one; the old one goes.
void ReplaceObject(Ole1ClientObject* rec, LPOLEOBJECT by) {
  LPOLEOBJECT old = rec->object;
  // The record points to the new object before the old one is deleted, because the wait dispatches
  // messages, and a paint among them may use the record.
  rec->object = by;
  Wait(OleDelete(old), old);
}

}  // namespace

std::vector<QELGlobalHandle> Ole1WindowLinks(QELWindowRecord* window) {
  std::vector<QELGlobalHandle> links;
  for (int32_t at = 0;;) {
    Ole1DocRequest request{window, nullptr, at, 0, nullptr};
    // number goes in as the position to search from and comes back as the position found. A found
    // 3 makes the next search start at 4. An answer below the start would make the loop run
    // forever, so it ends the search.
    if (!CallOle1DocCallback(kOle1NextItem, &request) || request.number < at) break;
    Ole1ClientObject* rec = Ole1Client(request.data);
    if (rec != nullptr && rec->type == OT_LINK && !rec->isNew) links.push_back(request.data);
    at = request.number + 1;
  }
  return links;
}

int GetOle1LinkNames(QELGlobalHandle handle, Ole1LinkNames* out) {
  char link[1024];
  int32_t length = 0;
  // Link data longer than the 1024 bytes of the buffer counts as none.
  if (out == nullptr || !GetOle1LinkData(handle, link, sizeof link, &length)) return 0;
  // Three strings, each ended by a zero byte (the data was checked whole).
  const char* p = link;
  out->cls = p;
  // Steps over a string and its zero byte: in "A\0B\0C\0\0" the strings start at 0, 2 and 4.
  p += out->cls.size() + 1;
  out->document = p;
  p += out->document.size() + 1;
  out->item = p;
  return 1;
}

std::string Ole1ObjectName(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  char name[64] = "";
  UINT size = sizeof name;
  if (rec == nullptr || rec->object == nullptr || OleQueryName(rec->object, name, &size) != OLE_OK) return {};
  return name;
}

int KeepOle1UndoCopy(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr) return 0;
  // The first copy is kept, so that Cancel goes back to the state before the first change and not
  // just before the last.
  if (rec->undoCopy != nullptr) return 1;
  char name[32];
  NewOle1ObjectName(name, sizeof name);
  LPOLEOBJECT copy = nullptr;
  // The copy shares the record as its client, so its notifications arrive there too. It stays out
  // of rec->undoCopy until the wait is over.
  if (CheckOle1Status(OleClone(rec->object, &rec->client, rec->clientDoc, name, &copy)) != OLE_OK) return 0;
  WaitOle1Release(copy);
  rec->undoCopy = copy;
  return 1;
}

void DropOle1UndoCopy(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->undoCopy == nullptr) return;
  LPOLEOBJECT copy = rec->undoCopy;
  // Cleared before the deletion, so that nothing run by messages during the wait finds a copy that
  // is going away.
  rec->undoCopy = nullptr;
  Wait(OleDelete(copy), copy);
}

void RestoreOle1UndoCopy(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->undoCopy == nullptr) return;
  // Read first, since ReplaceObject deletes the object that bears the name.
  std::string name = Ole1ObjectName(handle);
  LPOLEOBJECT copy = rec->undoCopy;
  // The copy is about to become the object itself; left in both fields, it would be deleted twice
  // by DeleteOle1Object.
  rec->undoCopy = nullptr;
  ReplaceObject(rec, copy);
  if (!name.empty()) OleRename(copy, name.c_str());
  // The type may differ from the record's: after CancelOle1Link the record says OT_STATIC, while
  // the copy made before it is still a link.
  LONG type = rec->type;
  if (OleQueryType(copy, &type) == OLE_OK) rec->type = type;
  OLEOPT_UPDATE option = oleupdate_always;
  if (rec->type == OT_LINK && OleGetLinkUpdateOptions(copy, &option) == OLE_OK) rec->updateOption = option;
  // The connection comes before the update, which needs the server.
  Wait(OleReconnect(copy), copy);
  Wait(OleUpdate(copy), copy);
}

int SetOle1LinkOption(QELGlobalHandle handle, int32_t option) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->type != OT_LINK) return 0;
  if (CheckOle1Status(OleSetLinkUpdateOptions(rec->object, static_cast<OLEOPT_UPDATE>(option))) != OLE_OK) return 0;
  // Recorded only after the library took the option, so the record does not run ahead of the
  // object.
  rec->updateOption = option;
  return 1;
}

// An error that arises after the call was accepted is not in this result; it is shown by
// OleCliCallBack when the release notice comes.
OLESTATUS UpdateOle1Object(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->object == nullptr) return OLE_ERROR_OBJECT;
  OLESTATUS status = CheckOle1Status(OleUpdate(rec->object));
  if (status == OLE_OK) WaitOle1Release(rec->object);
  return status;
}

int CancelOle1Link(QELGlobalHandle handle) {
  Ole1ClientObject* rec = Ole1Client(handle);
  if (rec == nullptr || rec->type != OT_LINK) return 0;
  std::string name = Ole1ObjectName(handle);
  char temporary[32];
  // The converted object needs a name of its own while the link still holds the old one; it takes
  // that over once the link is deleted.
  NewOle1ObjectName(temporary, sizeof temporary);
  LPOLEOBJECT picture = nullptr;
  OLESTATUS status = OleObjectConvert(rec->object, "Static", &rec->client, rec->clientDoc, temporary, &picture);
  if (CheckOle1Status(status) != OLE_OK) {
    ShowOle1Error(status);
    return 0;
  }
  ReplaceObject(rec, picture);
  rec->type = OT_STATIC;
  // Neither 0 nor 2, so the option reads as canceled.
  rec->updateOption = -1;
  if (!name.empty()) OleRename(picture, name.c_str());
  return 1;
}

int ChangeOle1Link(QELGlobalHandle handle, const char* document) {
  Ole1ClientObject* rec = Ole1Client(handle);
  Ole1LinkNames names;
  if (rec == nullptr || rec->type != OT_LINK || document == nullptr || !GetOle1LinkNames(handle, &names)) return 0;
  names.document = document;
  HGLOBAL block = LinkBlock(names);
  if (block == 0) return 0;
  OLESTATUS status = OleSetData(rec->object, RegisterClipboardFormatA("ObjectLink"), block);
  // The block remains this function's to free, whether or not the library accepted the data.
  GlobalFree(block);
  if (CheckOle1Status(status) != OLE_OK) {
    ShowOle1Error(status);
    return 0;
  }
  return 1;
}

void UpdateOle1LinksOnOpen(QELWindowRecord* window) {
  std::vector<QELGlobalHandle> links = Ole1WindowLinks(window);
  if (links.empty()) return;
  // The question comes over the window as it now reads.
  if (window != nullptr && window->window != 0) UpdateWindow(window->window);
  // One answer covers all links, and with no links the question is not asked.
  if (!QELYesNo(window, kMsgUpdateLinks, nullptr, nullptr)) return;
  // The statuses are ignored, so a link that cannot be updated does not keep the others from their
  // turn.
  for (QELGlobalHandle link : links) UpdateOle1Object(link);
  if (window != nullptr && window->window != 0) InvalidateRect(window->window, nullptr, TRUE);
}
