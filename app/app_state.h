// app_state.h -- the spine's own globals: the keyboard table, the last message taken from the
// queue, and the music stream. A leaf header; the values live in app_state.cpp.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// 1 while the key of that virtual-key code is down, 0 after its release. Written only by
// DemoWindowProc; the main loop reads entry 27 (Escape) after every presented frame.
extern uint8_t Key_State[256];
// Set by DemoWindowProc on every Escape press. A press that is released again before the main
// loop's next test (a quick tap during a long frame, a key macro, a remote desktop) leaves
// Key_State[27] at 0, so the main loop tests this too: any Escape press ends the programme
// after the next presented frame, as a held Escape does.
extern bool Escape_Pressed;
// The message last taken from the queue by the main loop.
extern WindowMessage Window_Message;
// The music stream; null until opened, and null for good when music is off or the file
// cannot be played.
extern StreamHandle Music_Stream;

// Key_State, Escape_Pressed, Window_Message, Music_Stream, StartTime and CurrentTime back to their
// program-start values (tests and tools that run the programme more than once).
void ResetAppState();
