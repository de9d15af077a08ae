// The debugger's help text and the usage topics of its commands.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

namespace pl {
namespace {

// Writes the debugger's help texts: the complete command list and a usage text picked by topic
// number. Both are lists of string literals that go out piece by piece through DebMesStr, which
// sends them to the terminal or the debugger window. The complete list stops partway for a key
// when a terminal is in use. Short pieces matter, because DebMesStr passes on at most 255
// characters of each string it is given.
void Lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) DebMesStr(l);
}

}  // namespace

void PLDebugFullHelp() {
  Lines({"PL Debugger Commands -\n", "() optional arg,  <> manditory arg,  | alternative arguments\n",
         "------------------------------------------------------------\n",
         "abort [end debug, force end of current program]\n", "cancel all\n",
         "cancel break <routine name> | <line number> | <%break point number>\n", "cls\n",
         "deposit <variable name>:=<variable name> | <value> \n", "echo (toggle) | (on) | (off)\n",
         "examine <variable name>\n", "go\n", "help (command name)\n",
         "quit (end debug but program continues running)\n", "set break <routine name> | <line number>\n",
         "set module <module name> | <module number>\n", "set scope <routine name> | <scope number>\n",
         "set tabs <#>\n", "set callbacktrace (on) | (off)\n", "set queueinfo (on) | (off)\n",
         "set fatalerrorbreak (on) | (off)\n", "set xilloadinfo (on) | (off)\n",
         "set exitbreak (on) | (off)\n"});
  // With a terminal, the first part waits on screen until PLDebugReadKey returns, which happens
  // when a byte arrives or the port fails. The window gets both parts without a pause, since
  // reading a key there would go through PLDebugPrompt instead.
  if (DebugState().terminal) {
    DebMesStr("\n[Hit any key to continue]\n");
    PLDebugReadKey();
    // PLDebugReadKey echoes the key it read, so this newline starts the second part on a line of
    // its own.
    DebMesStr("\n");
  }
  Lines({"show break (break pt num)\n", "show calls\n", "show loaded routines\n", "show local variables\n",
         "show modules\n", "show status\n", "show stack\n", "show queue\n", "step (over) | (in) | (out)\n",
         "in\n", "out\n", "over\n", "type <startline> (number lines (default 1))\n", "/<search str>\n"});
}

// An invalid call puts an error line before the same usage text a plain request shows. Topic 3
// with invalid set writes the invalid examine line and then the examine format, while topics 8 to
// 12 have no error line and give their usage alone.
void PLDebugUsage(int topic, bool invalid) {
  // Indexed directly by topic, with a null in place 0, so the order here must follow the case
  // numbers below. A new entry also needs the upper bound of the range check raised.
  static const char* const kInvalid[] = {nullptr,
                                         "invalid show command\n",
                                         "invalid cancel command\n",
                                         "invalid examine command\n",
                                         "invalid type command\n",
                                         "invalid set command\n",
                                         "invalid step command\n",
                                         "invalid deposit command\n"};
  // The range check keeps topic inside the table and away from its null entry; topic 0 or 13 goes
  // straight to the default case.
  if (invalid && topic >= 1 && topic <= 7) DebMesStr(kInvalid[topic]);
  switch (topic) {
    case 1:
      Lines({"valid show commands:\n", "     break (<break pt num>) [defaults to show all breaks]\n",
             "     calls\n", "     local variables\n", "     loaded routines\n", "     modules\n",
             "     status\n", "     stack\n", "     queue\n"});
      break;
    case 2:
      Lines({"valid cancel commands:\n", "     all\n",
             "     break <routine name> | <line number> | <%breakpointroutine number>\n"});
      break;
    case 3: DebMesStr("examine command format: examine <var name>, eg. examine i\n"); break;
    case 4:
      Lines({"type command formats: \n", "   type <startline> (# lines [default 1]) , eg. type 10 5\n",
             "   or : type   (this types 1 line from current location\n",
             "   or : type   <startline>:<endline>\n"});
      break;
    case 5:
      Lines({"valid set commands:\n", "     break <routine name> | <line number>\n",
             "     module <module name> | <module number>\n", "     scope <routine name> | <scope number>\n",
             "     tabs <tab length>\n", "     callbacktrace (on) | (off)\n", "     queueinfo (on) | (off)\n",
             "     fatalerrorbreak (on) | (off)\n", "     xilloadinfo (on) | (off)\n",
             "     exitbreak (on) | (off)\n"});
      break;
    case 6:
      Lines({"valid step command options:\n", "     in (step into a procedure call)\n",
             "     out (go until current procedure exits)\n",
             "     over (steps over a procedure call) [default option]\n"});
      break;
    case 7:
      DebMesStr("deposit command format: deposit <var name> := <value> | <var name>, eg. deposit i:=5\n");
      break;
    case 8:
      Lines({"valid search command formats:\n", "     /<search str>    [searchs for 'search str']\n",
             "     /                [repeats last search]\n"});
      break;
    case 9:
      // The three option lines are the same as in topic 6 under another heading, so a change of
      // wording belongs in both.
      Lines({"in/out/over step commands:\n", "     in (step into a procedure call)\n",
             "     out (go until current procedure exits)\n",
             "     over (steps over a procedure call) [default option]\n"});
      break;
    case 10:
      Lines({"abort/quit commands:\n", "     abort (exits debug, force halt of program)\n",
             "     quit (exits debug mode, program continues running)\n"});
      break;
    case 11: Lines({"cls command:\n", "     cls (clears debug window scrolling buffer)\n"}); break;
    case 12:
      Lines({"echo command options:\n",
             "     toggle (toggles source echo on/off from current state) [default]\n",
             "     on  (turns source echo on)\n", "     off (turns source echo off)\n"});
      break;
    default: DebMesStr("invalid command\n"); break;
  }
}

}  // namespace pl
