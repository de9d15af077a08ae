// The one header system code includes for the operating-system layer.
// Each area has a header of its own; an area that is not built yet is
// simply absent.
#pragma once

#include "platform/win_types.h"
#include "platform/byte_order.h"

#if __has_include("platform/handles.h")
#include "platform/handles.h"
#endif
#if __has_include("platform/memory.h")
#include "platform/memory.h"
#endif
#if __has_include("platform/debug_output.h")
#include "platform/debug_output.h"
#endif
#if __has_include("platform/charset.h")
#include "platform/charset.h"
#endif
#if __has_include("platform/clock.h")
#include "platform/clock.h"
#endif
#if __has_include("platform/files.h")
#include "platform/files.h"
#endif
#if __has_include("platform/profile.h")
#include "platform/profile.h"
#include "platform/shell.h"
#endif
#if __has_include("platform/registry.h")
#include "platform/registry.h"
#endif
#if __has_include("platform/resources.h")
#include "platform/resources.h"
#endif
#if __has_include("platform/modules.h")
#include "platform/modules.h"
#endif
#if __has_include("platform/windows.h")
#include "platform/windows.h"
#endif
#if __has_include("platform/gdi.h")
#include "platform/gdi.h"
#endif
#if __has_include("platform/bitmaps.h")
#include "platform/bitmaps.h"
#endif
#if __has_include("platform/fonts.h")
#include "platform/fonts.h"
#endif
#if __has_include("platform/imm.h")
#include "platform/imm.h"
#endif
#if __has_include("platform/metafile.h")
#include "platform/metafile.h"
#endif
#if __has_include("platform/printer.h")
#include "platform/printer.h"
#endif
#if __has_include("platform/dialogs.h")
#include "platform/dialogs.h"
#endif
#if __has_include("platform/controls.h")
#include "platform/controls.h"
#endif
#if __has_include("platform/menus.h")
#include "platform/menus.h"
#endif
#if __has_include("platform/common_dialogs.h")
#include "platform/common_dialogs.h"
#endif
#if __has_include("platform/clipboard.h")
#include "platform/clipboard.h"
#endif
#if __has_include("platform/dde.h")
#include "platform/dde.h"
#endif
#if __has_include("platform/test_agent.h")
#include "platform/test_agent.h"
#endif
