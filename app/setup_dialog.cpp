// Not built yet.
#include "app/setup_dialog.h"

intptr_t SetupDialogProc(DialogHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
