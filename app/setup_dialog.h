// setup_dialog.h -- the setup dialog's procedure: defaults, and the choices read on "Run Demo".
#pragma once

#include <cstdint>

#include "platform/platform.h"

intptr_t SetupDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
