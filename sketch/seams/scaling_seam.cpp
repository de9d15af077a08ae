// Headless stand-ins for the view and settings services that scaling
// calls.
#include "sketch/view/default_text_font.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/sketch.h"

#include <algorithm>
#include <cstdio>

int32_t GetSettingsArrowLength() { return 0; }
