// app_state.h -- the spine's own globals: the keyboard table, the last message taken from the
// queue, and the music stream. A leaf header; the values live in app_state.cpp.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// 1 while the key of that virtual-key code is down, 0 after its release. Written only by
// DemoWindowProc; the main loop reads entry 27 (Escape) after every presented frame.
extern uint8_t Key_State[256];
// The message last taken from the queue by the main loop.
extern WindowMessage Window_Message;
// The music stream; null until opened, and null for good when music is off or the file
// cannot be played.
extern StreamHandle Music_Stream;

// Key_State, Window_Message, Music_Stream, StartTime and CurrentTime back to their
// program-start values (tests and tools that run the programme more than once).
void ResetAppState();
