// The test agent reads the program's message boxes and answers them with
// OK, keeping their texts.
#pragma once

#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "platform/test_agent.h"

#include <string>
#include <vector>

inline std::vector<std::string>& AgentMessages() {
  static std::vector<std::string> texts;
  return texts;
}

inline const char* MessageCaption() {
  static std::string caption;
  char word[64] = {};
  QELLoadString(261, word, sizeof word);
  caption = std::string(QELGetAppName()) + " " + word;
  return caption.c_str();
}

// The next n message boxes are read and answered with OK.
inline void AnswerMessages(int n) {
  for (int k = 0; k < n; ++k)
    VokaAgentWhenWindow("#32770", MessageCaption(), [](HWND box) {
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      AgentMessages().push_back(text);
      VokaAgentCommand(box, IDOK);
    });
}
