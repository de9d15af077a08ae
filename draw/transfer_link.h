// The structure transfer link: a partner program (the database program or
// another program that speaks the same commands) executes text commands on
// our "System" topic to bind a sketch window to one of its structure boxes;
// the window fetches the box's structure from the partner's form topic
// (once, or on every change through an advise link) and pokes the edited
// structure back.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kTransferFieldSize = 65;   // 64 characters and the end
constexpr int32_t kTransferCommandMax = 256;
constexpr int32_t kTransferLinkFields = 10;
constexpr int32_t kTransferTimeout = 25000;
constexpr int32_t kMsgTransferStop = 1203;
// The partner service when a link request names none.
constexpr const char* kBasePartnerService = "VOKABase";
constexpr const char* kSgroupDataFieldsItem = "SGROUPDATAFIELDS";

// The DDE engine's execute callback of the drawing program: the handler of
// the first command of the table whose name begins the text (any case);
// 0 when none matches.
int DrawDDEExecuteCallback(const char* topic, const char* command);

// Splits text at commas into count fields of kTransferFieldSize bytes:
// blanks at the start and after each comma skipped, each field cut to 64
// characters, the text to 256; fields the text lacks are empty. The
// number of fields the text held (at most count).
int32_t SplitDDEArgs(const char* text, int32_t count, char (*fields)[kTransferFieldSize]);

// The command handlers (argument text after the command name and blank).
int OpenTransferLink(const char* topic, const char* args, int hot);
int ChangeTransferBoxAlias(const char* args);
// Kind 1 ChangeFormName (topic, form name), 2 ChangeBaseMode (topic, mode
// name, mode), 3 KillLink (topic).
int ApplyBaseLinkCommand(const char* args, int32_t kind);

// The sketch window linked to (topic, item), compared without case; null
// when none.
QELWindowRecord* FindLinkedSketchWindow(const char* topic, const char* item);
void StoreTransferLinkFields(SketchWindowData* window, int hot, char (*fields)[kTransferFieldSize]);
// 1 to go on with an incoming transfer into the current window; 0 when the
// user stopped it (the window keeps its sketch and is marked stopped).
int ConfirmTransferOverwrite(SketchWindowData* window);
// Takes the block (it is freed): the structure of format index 0 (packed
// sketch) or 1 (molfile or rxnfile text) replaces the current transfer
// window's sketch; an unreadable or missing one leaves an empty sketch.
void LoadTransferData(QELGlobalHandle block, int32_t format, int animate);
// False for a null block and for a partner's error answer.
bool IsTransferDataValid(QELGlobalHandle block);
// Sends the window's structure back to the partner, first switching the
// partner's form to the mode (a negative mode keeps the window's).
void UpdateAndReturnToBase(Sketch* sketch, const char* topic, const char* item, int32_t mode);
// The transfer button of the current transfer window: the structure goes
// back in the window's mode unless the chemistry check stops it.
void TransferButtonAction();
// Ends the current window's link.
void EndTransferLink();
// Switches the current window's link between hot and cold.
void SetTransferLinkType(QELWindowRecord* dialog, int hot);
// The conversation callback of the link's client transactions.
int TransferLinkCallback(int32_t event, const char* service, const char* topic, const char* item,
                         int32_t formatKind, HGLOBAL block);
// The merge-on-load flag: the next load adds the window's old drawing to
// what it receives.
void SetTransferMergeOnLoad(int on);
int GetTransferMergeOnLoad();
