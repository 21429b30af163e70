/*
 * Defines the spine's globals at their zero start values; ResetAppState returns them, and the
 * shared StartTime and CurrentTime, to those values.
 */
#include "app/app_state.h"

#include <cstring>

#include "render/shared_state.h"

uint8_t Key_State[256] = {};
bool Escape_Pressed = false;
WindowMessage Window_Message = {};
StreamHandle Music_Stream = nullptr;

void ResetAppState()
{
    std::memset(Key_State, 0, sizeof(Key_State));
    Escape_Pressed = false;
    Window_Message = WindowMessage{};
    Music_Stream = nullptr;
    StartTime = 0;
    CurrentTime = 0;
}
