// Not built yet: the dialog cannot be shown.
#include "platform/platform.h"

intptr_t PlatformDialogBox(ModuleHandle, const char*, DialogProc, intptr_t) { return -1; }
bool PlatformEndDialog(DialogHandle, intptr_t) { return false; }
intptr_t PlatformSendDialogMessage(DialogHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
bool PlatformCheckRadioButton(DialogHandle, int, int, int) { return false; }
bool PlatformCheckDlgButton(DialogHandle, int, uint32_t) { return false; }
uint32_t PlatformIsDlgButtonChecked(DialogHandle, int) { return BST_UNCHECKED; }
