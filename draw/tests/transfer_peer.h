// A database program for the transfer link's tests, played by a second
// process of this test binary over the real DDE engine: service
// "VOKABase", form topic "T" with the structure boxes "box1", "box2" and
// "lock" (whose pokes it refuses), the S-group data field list and a
// "Log" item that answers everything it saw, one line each:
//   exec:<command>      an execute on its "System" topic
//   give:<item>:<kind>  data it handed out (kind 3 packed sketch, 2 text)
//   poke:<item>:<kind>:<bytes>
// Its own commands (executed on its "System" topic and not logged):
// "Send <command>" executes the command on "VOKADraw" after answering,
// as the database program does; "Change <item>" serves the item's second
// value and tells the advise links; "Quit" ends it.
// The boxes' values come from files in its home folder: <item>.sk (packed
// sketch), <item>.mol (text, answered for either format when there is no
// .sk file), <item>-2.sk for the changed value; a poke is kept as
// poked.bin.
#pragma once

#include "core/files/tests/temp_home.h"

#include <sys/types.h>

#include <cstdint>

#include <functional>
#include <string>
#include <vector>

class TransferPeer {
 public:
  explicit TransferPeer(const std::string& home) : home_(home) {}
  ~TransferPeer();
  // Starts the peer; false when it did not come up.
  bool Start();
  // Executes one of its commands.
  bool Command(const std::string& text);
  // What it logged since the last Clear, line by line.
  std::vector<std::string> Log();
  void Clear();
  std::string Poked() const;

 private:
  std::string home_;
  pid_t pid_ = 0;
};

// The lines of a text item requested from a partner (empty when none),
// through the transfer link's conversation callback, so that the link's
// own advise data still arrives.
std::vector<std::string> RequestLines(const char* service, const char* topic, const char* item, int32_t format);

// Pumps this process's messages until the condition holds (bounded).
bool PumpUntil(const std::function<bool()>& condition);

// Runs the action with the test agent answering its next message box;
// what the box said. The agent is off again before the box returns: with
// it on, time jumps to the next timer, and the link's waits for the
// partner would end at once.
std::string AnswerBoxDuring(int answer, const std::function<void()>& action);
