// The container's script: one command a line, words split at blanks,
// "double quoted" words kept whole, # starts a comment line.
//   register FILE | unregister FILE     a control module registers itself
//   makedb DATABASE SDFILE              a database of the SD file
//   place PROGID NAME                   a new control on the form
//   save NAME FILE | load PROGID NAME FILE   the property set, to and from a file
//   remove NAME
//   rename NAME NEWNAME                 the control's name on the form
//   properties NAME                     the control's property pages (its verb)
//   choices NAME PROPERTY               prints the value's text and the texts a
//                                       property browser offers
//   choose NAME PROPERTY TEXT           the value of one of those texts
//   usermode 0|1
//   modal on|off                        the container's own modal dialog
//                                       shown or closed
//   set NAME PROPERTY VALUE             a number, True/False or text ("quoted"
//                                       is always text)
//   get NAME PROPERTY                   prints NAME.PROPERTY = value
//   call NAME METHOD [ARGS]             prints NAME.METHOD(ARGS) = result
//   walk BOX [BOX...]                   for each record of the first box's
//                                       hits (TotRecords): moves it there
//                                       (CursorIndex) and prints every box's
//                                       DisplayString
//   events                              prints the events so far, then forgets them
//   echo TEXT...
// A command that fails prints "error: ..." and the run goes on; the run's
// result is false when any command failed.
#pragma once

#include "devtools/testcontainer/test_container.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testcontainer {

// The words of one line; false for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words);

class ContainerScript {
 public:
  ContainerScript(TestContainer* form, FILE* out) : form_(form), out_(out) {}
  // One command; false when it failed (its message printed).
  bool Run(const std::string& line);
  // Every line of the text; false when any failed.
  bool RunAll(const std::string& text);

 private:
  bool Fail(const std::string& message);
  PlacedControl* Control(const std::string& name);
  bool Walk(const std::vector<std::string>& boxes);

  TestContainer* form_;
  FILE* out_;
};

}  // namespace testcontainer
