// setup_dialog.h -- the setup dialog's procedure: defaults, and the choices read on "Run Demo".
//
// The spine shows the dialog "SetupDialog" with PlatformDialogBox and this procedure. It comes
// back only on "Run Demo", with the setup options (render/shared_state.h) holding the choices;
// "Exit Setup", Escape and closing the dialog end the process here with exit code 0.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Control identifiers of the template "SetupDialog" (assets/setup_dialog.txt).
constexpr int IDC_HARDWARE_SOUND = 201; // "Hardware Support"
constexpr int IDC_NO_MUSIC = 202;       // "No Music"
constexpr int IDC_640X480 = 301;        // screen size group: 301..303
constexpr int IDC_800X600 = 302;
constexpr int IDC_1024X768 = 303;
constexpr int IDC_16BIT = 304; // colour depth group: 304..305
constexpr int IDC_32BIT = 305;
constexpr int IDC_FULLSCREEN = 306; // "Fullscreen"
constexpr int IDC_CLOSE = 101;      // no control: the command a close of the dialog sends

// The dialog procedure. Returns 1 for WM_INITDIALOG, WM_CLOSE and every WM_COMMAND that does
// not end the process, 0 for everything else.
intptr_t SetupDialogProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
