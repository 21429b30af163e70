// demo.cpp -- the spine of the program: start-up, main loop, timeline, shutdown.
//
// Everything is acquired in one straight sequence before StartTime is taken, so the costly
// work (41 picture decodes, 255 glyph outlines) does not eat into the 111-second timeline;
// nothing is created or freed while the programme plays. No result is checked but the
// message poll's: a failed window leaves every GL call without effect, and the programme
// still runs its full length (with music when it is on) and ends through the shutdown.
#include "app/demo.h"

#include <cstdio>

#include <GL/gl.h>

#include "app/app_state.h"
#include "app/setup_dialog.h"
#include "app/window.h"
#include "assets/resources.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scenes.h"
#include "scenes/timeline.h"

namespace {

// What the music calls pass; the sound layer accepts them as they are.
constexpr int Mix_Rate = 44100;
constexpr int Sound_Channels = 32;
constexpr unsigned Sound_Flags = 2;
constexpr unsigned Stream_Mode = 0x2000;
constexpr int Stream_Channel = 16;

// Each embedded picture decoded, uploaded and its texture name kept in its bank record.
void LoadTextures()
{
    for (int n = 0; n < Embedded_Image_Count; n++) {
        const EmbeddedResource* image = Embedded_Images[n];
        int record = TextureRecordOfImage(n + 1);
        if (!image || record < 0 || record >= Texture_Count) continue; // picture not built in
        TextureBank[record].Handle = glLoadJpegTexture(image->Data, image->Size);
    }
}

} // namespace

void DemoMain()
{
    App_Instance = PlatformGetModuleHandle();
    ShowSetupDialog();
    StartDemo();
    RunMainLoop();
}

void ShowSetupDialog()
{
    // Returns only after "Run Demo"; "Exit Setup" and closing the dialog end the process.
    intptr_t shown = PlatformDialogBox(App_Instance, "SetupDialog", SetupDialogProc, 0);
    if (shown == DIALOG_NO_DISPLAY) {
        std::fprintf(stderr, "tidal-hum: no display to show the setup dialog on\n");
        PlatformExitProcess(0);
    }
    if (shown == DIALOG_BAD_TEMPLATE) {
        std::fprintf(stderr,
                     "tidal-hum: the setup dialog's template is missing or does not read\n");
        PlatformExitProcess(0);
    }
}

void StartDemo()
{
    glCreateWindow(Screen_Width, Screen_Height, Screen_Bits, Full_Screen, 0);
    glSetPerspective(Screen_Width, Screen_Height, FoV_1);

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);

    glCreateQuadric();
    glCreateOutlineFont(0, "Arial", Font_Extrusion, WGL_FONT_POLYGONS);
    // Only the mode: the drawing code switches the generation itself on and off.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    LoadTextures();

    if (No_Music == 0) {
        SoundInit(Mix_Rate, Sound_Channels, Sound_Flags);
        Music_Stream = SoundStreamOpenFile(Music_File_Name, Stream_Mode, 0);
        SoundStreamPlay(Stream_Channel, Music_Stream);
    }
    // Taken right after the play call: the music and the timeline start together.
    StartTime = PlatformTickCount();
}

void RunMainLoop()
{
    for (;;) MainLoopPass();
}

void MainLoopPass()
{
    // Waiting messages always go first, one per pass; the poll never waits.
    if (PlatformPeekMessage(&Window_Message)) {
        if (Window_Message.Code == WM_QUIT) ExitDemo();
        PlatformTranslateMessage(&Window_Message);
        PlatformDispatchMessage(&Window_Message);
        return;
    }
    RenderFrame();
    PlatformSwapBuffers(Device_Context);
    // Escape held, or pressed since the last test even if already released again.
    if (Key_State[VK_ESCAPE] || Escape_Pressed) ExitDemo();
}

void RenderFrame()
{
    // Unsigned arithmetic: a wrap of the tick counter still gives the elapsed time.
    CurrentTime = PlatformTickCount() - StartTime;

    // Each window tested on its own, both ends excluded: on a boundary no scene draws.
    if (Within(Intro_Start, Tunnel_Start)) DrawIntroCards();
    if (Within(Tunnel_Start, Row_Start)) DrawConeTunnel();
    if (Within(Row_Start, Tour_Start)) DrawLetterRow();
    if (Within(Tour_Start, Greetings_Start)) DrawLetterTour();
    if (Within(Greetings_Start, Credits_Start)) DrawGreetings();
    if (Within(Credits_Start, Closing_Start)) DrawCredits();
    if (Within(Closing_Start, Programme_Length)) DrawClosing();

    // Programme over: this frame is neither presented nor followed by the Escape test.
    if (CurrentTime > Programme_Length) ExitDemo();
}

void ExitDemo()
{
    glDeleteLists(Font_Base, 256); // while the rendering context is still current
    glDestroyWindow();
    // Also when no music was started: with a null stream these do nothing.
    SoundStreamStop(Music_Stream);
    SoundStreamClose(Music_Stream);
    SoundClose();
    PlatformExitProcess(0);
}
