// The DDE engine's state, shared by its server and client halves.
#pragma once

#include "core/dde/dde_engine.h"
#include "platform/ddeml.h"

#include <string>
#include <vector>

namespace qeldde {

// What serves an item: the application's data callback, or one of the
// System topic's own answers.
enum class ItemKind { kApplication, kTopics, kSysItems, kFormats, kHelp };

struct Item {
  HSZ hsz = 0;
  ItemKind kind = ItemKind::kApplication;
  QELDDEDataCallback callback = nullptr;
  std::string name;
  int32_t appData = 0;
};

struct Topic {
  HSZ hsz = 0;
  std::vector<Item> items;
  uint16_t capacity = 0;
  std::string name;
  int32_t appData = 0;
};

// An advise link: the item and clipboard format of its XTYP_ADVSTART.
struct Link {
  HSZ item = 0;
  UINT format = 0;
  std::string itemName;
};

struct Conversation {
  int32_t number = 0;
  std::string service, topic;
  HCONV conv = 0;
  HSZ hszService = 0, hszTopic = 0;
  QELDDEConversationCallback callback = nullptr;
  std::vector<Link> links;
};

struct Engine {
  std::string service;
  DWORD serverInst = 0, clientInst = 0;
  HSZ hszService = 0;
  bool started = false;
  std::vector<Topic> topics;
  std::vector<Conversation> conversations;
  int32_t lastNumber = 0;
  DWORD timeout = 1000;
  uint16_t lastError = 0;
  QELDDEExecuteCallback execute = nullptr;
  QELPLDDEHooks pl{};
  UINT formats[4] = {};
  int32_t otherFormat = -1;
  CONVCONTEXT context{};
};

Engine& E();

// Position of a clipboard format among TEXT, METAFILEPICT, QELSK and
// QELCT; 4 for any other.
int FormatPosition(UINT format);
bool SameName(const std::string& a, const char* b);
std::string StringOf(DWORD instance, HSZ hsz);

HDDEDATA CALLBACK ServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR data2);
HDDEDATA CALLBACK ClientCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR data2);
void FreeTopic(Topic& topic, bool freeHandles);
Topic SystemTopic();

}  // namespace qeldde
