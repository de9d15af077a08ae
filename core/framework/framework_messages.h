// The framework's private window messages: what the window procedures,
// dialogs and controls send to event callbacks and parents.
#pragma once

#include <cstdint>

enum : uint32_t {
  QELM_CREATED = 1154,
  QELM_MOUSEDOWN = 1155,
  QELM_MENUINIT = 1156,
  QELM_APPDEACTIVATE = 1157,
  QELM_APPACTIVATE = 1158,
  QELM_MOUSEUP = 1159,
  QELM_DBLCLK = 1160,
  QELM_NOMOUSE = 1167,
  QELM_SIZE = 1175,
  QELM_CLOSE = 1176,
  QELM_MINMAX = 1177,
  QELM_ACTIVATE = 1178,
  QELM_STARTUP = 1179,
  QELM_FRAMEACTIVATE = 1182,
  QELM_BUTTON = 1183,
  QELM_PRECOMMAND = 1185,
  QELM_INITDIALOG = 1194,
  QELM_TABSELECT = 1195,
  QELM_TABCHANGE = 1196,
  QELM_SPINSETTEXT = 1202,
  QELM_SPINGETTEXT = 1203,
  QELM_SPINSTEPUP = 1204,
  QELM_SPINSTEPDOWN = 1205,
  QELM_NEWINSTANCE = 1221,
};

// Posted to itself by the double-click test to mark where its wait began.
enum : uint32_t { QELM_DBLCLKPROBE = 1025 };
