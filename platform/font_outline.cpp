// Not built yet: no outline glyphs.
#include "platform/platform.h"

FontHandle PlatformCreateFont(int, int, bool, const char*) { return nullptr; }
bool PlatformSelectFont(DeviceHandle, FontHandle) { return false; }
bool PlatformUseFontOutlines(DeviceHandle, uint32_t, uint32_t, uint32_t, float, float, int) { return false; }
