// setup_dialog.cpp -- the setup dialog's procedure.
//
// Defaults on WM_INITDIALOG: 640x480, 16 bits, fullscreen; "Hardware Support" and "No Music"
// start unchecked. A close of the dialog becomes the command IDC_CLOSE; it and "Exit Setup"
// (IDCANCEL, also Escape) end the process at once with exit code 0: nothing else exists yet,
// so nothing is released. "Run Demo" (IDOK, also Enter) ends the dialog and reads the
// choices into the setup options while the controls are still there.
#include "app/setup_dialog.h"

#include "render/shared_state.h"

namespace {

bool IsChecked(DialogHandle dialog, int id)
{
    return PlatformIsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The choices, in the order they are read; 305 ("32bit") is not read: not 16 bits is 32.
void ReadChoices(DialogHandle dialog)
{
    Hardware_Sound = IsChecked(dialog, IDC_HARDWARE_SOUND) ? 1 : 0;
    No_Music = IsChecked(dialog, IDC_NO_MUSIC) ? 1 : 0;
    if (IsChecked(dialog, IDC_640X480)) {
        Screen_Width = 640;
        Screen_Height = 480;
    }
    if (IsChecked(dialog, IDC_800X600)) {
        Screen_Width = 800;
        Screen_Height = 600;
    }
    if (IsChecked(dialog, IDC_1024X768)) {
        Screen_Width = 1024;
        Screen_Height = 768;
    }
    Screen_Bits = IsChecked(dialog, IDC_16BIT) ? 16 : 32;
    Full_Screen = IsChecked(dialog, IDC_FULLSCREEN) ? 1 : 0;
}

} // namespace

intptr_t SetupDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case WM_INITDIALOG:
        PlatformCheckRadioButton(dialog, IDC_640X480, IDC_1024X768, IDC_640X480);
        PlatformCheckRadioButton(dialog, IDC_16BIT, IDC_32BIT, IDC_16BIT);
        PlatformCheckDlgButton(dialog, IDC_FULLSCREEN, BST_CHECKED);
        return 1; // focus to the first control with a tab stop: "Run Demo"

    case WM_CLOSE: PlatformSendDialogMessage(dialog, WM_COMMAND, IDC_CLOSE, 0); return 1;

    case WM_COMMAND:
        switch (int(wParam & 0xFFFF)) {
        case IDC_CLOSE:
        case IDCANCEL: PlatformEndDialog(dialog, 0); PlatformExitProcess(0);
        case IDOK:
            PlatformEndDialog(dialog, 0);
            ReadChoices(dialog);
            return 1;
        default: return 1; // clicks on the check boxes and radio buttons
        }

    default: return 0;
    }
}
