// Start-up from the end of the setup dialog to the first frame: the window, then the graphics
// steps (perspective, fixed state, quadric, the 255 outline glyphs, the 41 pictures decoded
// and uploaded). Each part is also measured on its own. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/render/render_startup_benchmark
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "assets/resources.h"
#include "image/jpeg_decoder.h"
#include "platform/platform.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/startup.h"
#include "render/texture_bank.h"

namespace {

intptr_t Proc(WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return PlatformDefWindowProc(w, m, wp, lp);
}

// The window steps of the start-up: class, window, surface, format, context, first black frame.
bool OpenWindow() {
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bits = 32;
    App_Instance = PlatformGetModuleHandle();
    if (!PlatformRegisterClass("WinClass", Proc, App_Instance)) return false;
    Main_Window = PlatformCreateWindow("WinClass", "Tidal Hum", Screen_Width, Screen_Height,
                                       false, App_Instance);
    Device_Context = PlatformGetDC(Main_Window);
    if (!PlatformSetPixelFormat(Device_Context, PlatformChoosePixelFormat(Device_Context, 32, 16)))
        return false;
    Render_Context = PlatformCreateContext(Device_Context);
    if (!PlatformMakeCurrent(Device_Context, Render_Context)) return false;
    PlatformShowWindow(Main_Window);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    PlatformSwapBuffers(Device_Context);
    return true;
}

void CloseWindow() {
    PlatformMakeCurrent(nullptr, nullptr);
    PlatformDeleteContext(Render_Context);
    PlatformReleaseDC(Main_Window, Device_Context);
    PlatformDestroyWindow(Main_Window);
    PlatformUnregisterClass("WinClass", App_Instance);
    Render_Context = nullptr;
    Device_Context = nullptr;
    Main_Window = nullptr;
}

// Everything between the dialog and the first frame, the window included.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!OpenWindow()) {
            state.SkipWithError("no window");
            break;
        }
        PrepareGraphics();
        glFinish();
        state.PauseTiming();
        CloseWindow();
        ResetTextureBank();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts, in one window.
void BM_BuildGlyphs(benchmark::State& state) {
    OpenWindow();
    for (auto _ : state) {
        glCreateOutlineFont(0, "Arial", Font_Extrusion, WGL_FONT_POLYGONS);
        glFinish();
        glDeleteLists(Font_Base, 256);
    }
    CloseWindow();
}

void BM_DecodeAndUploadPictures(benchmark::State& state) {
    OpenWindow();
    for (auto _ : state) {
        LoadTextureBank();
        glFinish();
        for (Texture& t : TextureBank) glDeleteTextures(1, &t.Handle);
    }
    CloseWindow();
    ResetTextureBank();
}

void BM_DecodePicturesOnly(benchmark::State& state) {
    for (auto _ : state)
        for (const EmbeddedResource* item : Embedded_Images) {
            JpegImage image = {};
            if (item) DecodeJpeg(item->Data, item->Size, &image);
            benchmark::DoNotOptimize(image.Pixels);
            FreeJpegImage(&image);
        }
}

BENCHMARK(BM_BuildGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndUploadPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePicturesOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
