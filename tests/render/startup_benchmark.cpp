// Start-up from the end of the setup dialog to the first frame: the real start-up (window and
// context, perspective, fixed state, quadric, the 255 outline glyphs, the 41 pictures decoded
// and uploaded; music off), then the parts on their own. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/render/render_startup_benchmark
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "app/demo.h"
#include "app/window.h"
#include "assets/resources.h"
#include "harness.h"
#include "image/jpeg_decoder.h"
#include "render/helpers.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"

namespace {

std::vector<std::string> Boxes;

void ChooseSetup()
{
    Screen_Width = 1024;
    Screen_Height = 768;
    Screen_Bits = 32;
    Full_Screen = 0;
    No_Music = 1;
    App_Instance = PlatformGetModuleHandle();
}

void ShutDown()
{
    glDeleteLists(Font_Base, 256);
    glDestroyWindow();
    ResetTextureBank();
}

// Everything between the dialog and the first frame: StartDemo, and the first frame's
// presentation (a black frame: no scene draws at time 0).
void BM_StartUpToFirstFrame(benchmark::State& state)
{
    ChooseSetup();
    InstallHarnessHooks(&Boxes);
    for (auto _ : state) {
        StartDemo();
        PlatformSwapBuffers(Device_Context);
        glFinish();
        state.PauseTiming();
        ShutDown();
        state.ResumeTiming();
    }
    RemoveHarnessHooks();
    if (!Boxes.empty()) state.SkipWithError(Boxes.front().c_str());
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window alone, to tell its share from the rest.
void BM_WindowAndContext(benchmark::State& state)
{
    ChooseSetup();
    InstallHarnessHooks(&Boxes);
    for (auto _ : state) {
        glCreateWindow(Screen_Width, Screen_Height, Screen_Bits, Full_Screen, 0);
        glFinish();
        state.PauseTiming();
        glDestroyWindow();
        state.ResumeTiming();
    }
    RemoveHarnessHooks();
}
BENCHMARK(BM_WindowAndContext)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildGlyphs(benchmark::State& state)
{
    ChooseSetup();
    InstallHarnessHooks(&Boxes);
    glCreateWindow(Screen_Width, Screen_Height, Screen_Bits, Full_Screen, 0);
    for (auto _ : state) {
        glCreateOutlineFont(0, "Arial", Font_Extrusion, WGL_FONT_POLYGONS);
        glFinish();
        glDeleteLists(Font_Base, 256);
    }
    glDestroyWindow();
    RemoveHarnessHooks();
}
BENCHMARK(BM_BuildGlyphs)->Unit(benchmark::kMillisecond);

void BM_DecodeAndUploadPictures(benchmark::State& state)
{
    ChooseSetup();
    InstallHarnessHooks(&Boxes);
    glCreateWindow(Screen_Width, Screen_Height, Screen_Bits, Full_Screen, 0);
    std::vector<GLuint> names;
    for (auto _ : state) {
        for (const EmbeddedResource* item : Embedded_Images)
            if (item) names.push_back(glLoadJpegTexture(item->Data, item->Size));
        glFinish();
        glDeleteTextures(GLsizei(names.size()), names.data());
        names.clear();
    }
    glDestroyWindow();
    RemoveHarnessHooks();
}
BENCHMARK(BM_DecodeAndUploadPictures)->Unit(benchmark::kMillisecond);

void BM_DecodePicturesOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (const EmbeddedResource* item : Embedded_Images) {
            JpegImage image = {};
            if (item) DecodeJpeg(item->Data, item->Size, &image);
            benchmark::DoNotOptimize(image.Pixels);
            FreeJpegImage(&image);
        }
}
BENCHMARK(BM_DecodePicturesOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
