// The five file and metafile drivers of the device layer, and the call
// that puts them into the layer's device slots.
#pragma once

#include "converter/depiction/device_layer.h"

const HdDriver* HdEpsDriver();
const HdDriver* HdWmfDriver();
const HdDriver* HdWpgDriver();
const HdDriver* HdHpglDriver();
const HdDriver* HdCgmDriver();
// Fills every device slot with its driver.
void HdInstallDrivers();
