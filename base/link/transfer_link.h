// The database program's side of the structure link with the drawing
// program: the table of open links and the execute commands that open,
// rename, re-mode and close them on the drawing program's "System" topic.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>
#include <string>

struct FormWindowRecord;

constexpr int32_t kLinkHot = 1;
constexpr int32_t kLinkCold = 2;
constexpr int32_t kLinkTimeout = 3000;
constexpr int32_t kKillLinkTimeout = 5000;
constexpr int32_t kLinkLabelMax = 64;
constexpr const char* kDrawService = "VOKADraw";
constexpr const char* kDrawProgram = "VOKADRAW.EXE";

struct TransferLink {
  std::string topic;
  std::string alias;
  std::string label;
  int32_t field = 0;
  int32_t type = kLinkCold;
};

// A text that is one field of a link command: commas (the drawing
// program's field separator) become blanks, so no text can shift the
// fields that follow it.
std::string LinkCommandField(const char* text, size_t limit = kLinkLabelMax);

// The link command of one box: "HotLinkToBase" or "ColdLinkToBase" and
// the 13 fields.
std::string FormatLinkCommand(int hot, const char* topic, const char* alias, const char* formName,
                              const char* label, const char* modeName, int32_t mode, int32_t zoom,
                              int32_t remote, int32_t fieldType, int32_t layout, int32_t reacting,
                              int32_t inversion, int32_t atomMaps);

// Sends the form window's current object to the drawing program (started
// when it does not run); 0 when its field is no structure field.
int32_t SendStructureToDraw(FormWindowRecord* record, int32_t mode);
// The same for the current form window in its own mode.
int32_t TransferCurObjToDraw();
// Registers a link or, for a known one whose label changed, tells the
// drawing program the new label.
void SendChangeBoxAlias(const char* topic, const char* alias, const char* label, int32_t field);
// Tells the drawing program the form's name and mode; with notify every
// item posts its data again.
void SendChangeFormName(QELGlobalHandle record, int32_t notify);
// What the shell calls when the window's form changed: its linked boxes
// get their aliases back.
void SendFormChanged(QELGlobalHandle record);
// Ends the links of the form's topic; non-zero when the window may close.
int32_t SendKillLink(QELGlobalHandle record);
void SendKillApplication();

int32_t IsFormLinked(const char* topic);
// Removes the link (topic, alias); the alias "*" removes every link of
// the topic. The number removed.
int32_t RemoveLink(const char* topic, const char* alias);
// Type 0 removes the link; any other type is stored.
void SetLinkType(const char* topic, const char* alias, int32_t type);
// The type of the last matching link, 0 when none.
int32_t GetLinkType(const char* topic, const char* alias);
int32_t GetLinkCount();
const TransferLink* GetLinkForTest(int32_t index);
void ClearLinksForTest();

void SetDrawLinkType(int32_t hot);
int32_t IsTransferLinkHot();
void SetDrawAutoScale(int32_t zoom);
// n 0 or 1 sets the started flag; any n answers it.
int32_t DrawStartedByBase(int32_t n);

// How the link reaches the drawing program: the DDE client by default;
// tests put a fake in its place.
struct LinkClient {
  int (*isRunning)();
  int (*start)();
  // Executes a command on the drawing program's "System" topic with the
  // time-out (0 the default); non-zero on success.
  int (*execute)(const char* command, int32_t timeout);
};
void SetLinkClientForTest(const LinkClient* client);
