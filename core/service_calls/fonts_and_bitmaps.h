// Calls of the framework and the drawing layer into the fonts, font list
// and off-screen bitmap services.
#pragma once

#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
