// The program's DDE engine over the DDE management library: one service
// ("VOKADraw" or "VOKABase") with the topic "System" and up to 14
// application topics whose items the application serves through data
// callbacks, one execute callback, and the program's client conversations
// with other servers, kept by service and topic.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kQELDDEMaxTopics = 15;
constexpr int32_t kQELDDEMaxConversations = 15;
constexpr int32_t kQELDDEMaxAdviseLinks = 25;
constexpr int32_t kQELDDENameSize = 64;

// Events of the data callback and of the conversation callback.
constexpr int32_t kQELDDEGiveData = 1;
constexpr int32_t kQELDDETakePoke = 2;
constexpr int32_t kQELDDEAdviseData = 1;
constexpr int32_t kQELDDEPartnerEnded = 9;

// The answer a server gives in place of data it cannot serve; partners
// test for it.
extern const char kQELDDEHelpText[];

// (event, data block, format kind, topic data, item data, size): event 1
// answers a movable block with the item's data and sets the size (0 when
// there is none); event 2 takes the poked block (it then belongs to the
// callback) and answers non-zero when it accepted the data.
typedef HGLOBAL (*QELDDEDataCallback)(int32_t event, HGLOBAL data, int32_t format_kind, int32_t topic_data,
                                      int32_t item_data, int32_t* size);
// (topic, command) -> non-zero when the command was handled.
typedef int (*QELDDEExecuteCallback)(const char* topic, const char* command);
// (event, service, topic, item, format kind, data block) -> non-zero to
// acknowledge; the block of advise data belongs to the callback.
typedef int (*QELDDEConversationCallback)(int32_t event, const char* service, const char* topic,
                                          const char* item, int32_t format_kind, HGLOBAL data);

// What the PL layer lends the engine: buffers set up and freed with it,
// and the DDE execute commands it knows (non-zero when it accepted one).
struct QELPLDDEHooks {
  void (*setup)();
  void (*release)();
  int (*execute)(const char* topic, const char* command);
};
void QELSetPLDDEHooks(const QELPLDDEHooks* hooks);

int QELDDEInitialize();
void QELDDETerminate();
const char* QELDDEServiceName();

// Server side.
int32_t QELDDECreateTopic(const char* name, int32_t item_capacity, int32_t app_data);
void QELDDEAddTopicItem(int32_t topic, const char* item, QELDDEDataCallback callback, int32_t app_data);
int32_t QELDDEGetTopicNumber(const char* name);
int QELDDEGetTopicItemAppData(const char* topic, const char* item, int32_t* topic_data, int32_t* item_data);
void QELDDEKillTopicAndItems(const char* name);
void QELDDEItemDataChange(const char* topic, const char* item);
void QELDDERegisterExecuteCallback(QELDDEExecuteCallback callback);
int32_t QELDDEGetOtherFormatIndex();

// Client side; formats are data format indices.
HGLOBAL QELDDEClientRequest(const char* service, const char* topic, const char* item, int32_t format,
                            QELDDEConversationCallback callback);
HGLOBAL QELDDEClientAdvise(const char* service, const char* topic, const char* item, int32_t format,
                           QELDDEConversationCallback callback);
void QELDDEClientUnadvise(const char* service, const char* topic, const char* item, int32_t format);
int QELDDEClientExecute(const char* service, const char* topic, const char* command,
                        QELDDEConversationCallback callback);
int QELDDEClientPoke(const char* service, const char* topic, const char* item, HGLOBAL data, int32_t format,
                     QELDDEConversationCallback callback);
int QELDDEClientConnect(const char* service, const char* topic);
void QELDDEClientDisconnect(const char* service, const char* topic);
int QELDDEClientCanUse(const char* service, const char* topic, QELDDEConversationCallback callback);
int QELDDEIsPartnerConnected(const char* application_name);
uint16_t QELDDEGetLastError();
void QELClientSetTimeout(int32_t milliseconds);
