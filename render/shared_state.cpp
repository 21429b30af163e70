/*
 * Defines the program-wide values declared in the header, each zero or null until start-up writes
 * it.
 */
#include "render/shared_state.h"

int32_t Screen_Width = 0;
int32_t Screen_Height = 0;
int32_t Screen_Bits = 0;
int32_t Full_Screen = 0;
int32_t No_Music = 0;
int32_t Hardware_Sound = 0;

ModuleHandle App_Instance = nullptr;
WindowHandle Main_Window = nullptr;
DeviceHandle Device_Context = nullptr;
ContextHandle Render_Context = nullptr;

uint32_t StartTime = 0;
uint32_t CurrentTime = 0;
