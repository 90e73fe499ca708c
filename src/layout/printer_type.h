// printer_type.h - the printer type screen: how the printer feeds an
// envelope, picked from six tiles; sets setup.feedPosition.
#pragma once

void printerTypeScreen();
void drawFeedTiles();
