// The user's country as the framework sees it: 81 for Japan, 1 for every
// other country. Read once at start-up; 1 until then.
#pragma once

#include <cstdint>

// Reads the country from the profile, sets the default text font and
// answers 1 when the country is not 1.
int QELInitCountry();
int32_t QELGetCountry();
int QELIsJapanese();
// "iCountry" of the profile's "intl" section, default 1.
int32_t QELGetIntlCountry();
