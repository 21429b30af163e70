// harness.cpp -- see harness.h.
#include "harness.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "app/app_state.h"
#include "app/demo.h"
#include "platform/platform.h"
#include "render/shared_state.h"
#include "render/texture_bank.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

// The time that ends the programme: the first value past its length.
constexpr uint32_t Past_The_End = Programme_Length + 1;

struct Run {
    const HarnessOptions* Options;
    HarnessResult* Result;
    int TickReads = 0;      // 0: StartTime not yet taken
    int Frame = -1;         // the frame being drawn
    uint32_t Time = 0;      // its CurrentTime
    bool Ended = false;     // the clock has been sent past the end
    bool KeepFrame = false; // read back this frame's presentations
    int Presentation = 0;   // swaps so far in this frame
    bool Pending = false;   // Last holds a presentation not yet handed out
    HarnessFrame Last;
};

Run* Current = nullptr;
std::vector<std::string>* Boxes = nullptr;

// Hands out the held presentation: final when no further swap followed in its frame.
void Flush(Run& run, bool final)
{
    if (!run.Pending) return;
    run.Pending = false;
    run.Last.Final = final;
    if (run.Options->OnFrame)
        run.Options->OnFrame(run.Last);
    else
        run.Result->Frames.push_back(std::move(run.Last));
    run.Last = HarnessFrame{};
}

uint32_t FrameTime(const Run& run, int frame, bool* ended)
{
    const HarnessOptions& o = *run.Options;
    uint32_t t;
    if (!o.Times.empty()) {
        if (size_t(frame) >= o.Times.size()) {
            *ended = true;
            return Past_The_End;
        }
        t = o.Times[size_t(frame)];
    } else {
        double step = o.FrameStep > 0.0 ? o.FrameStep : 1.0;
        double v = std::floor(double(frame) * step + 1e-9);
        t = v >= double(Past_The_End) ? Past_The_End : uint32_t(v);
    }
    if (t > o.EndTime) {
        *ended = true;
        return Past_The_End;
    }
    return t;
}

uint32_t VirtualTick(void*)
{
    Run& run = *Current;
    const HarnessOptions& o = *run.Options;
    if (run.TickReads++ == 0) return o.StartTick; // StartTime
    // A new frame begins: the last swap of the frame before was its final presentation.
    Flush(run, true);
    run.Frame++;
    run.Presentation = 0;
    run.Time = run.Ended ? Past_The_End : FrameTime(run, run.Frame, &run.Ended);
    run.Result->FramesStarted = run.Frame + 1;
    run.Result->LastTime = run.Time;
    run.KeepFrame = o.Keep && o.Keep(run.Frame, run.Time);
    if (o.AtFrameStart) o.AtFrameStart(run.Frame, run.Time);
    return o.StartTick + run.Time;
}

void ReadBack(void*)
{
    Run& run = *Current;
    if (run.TickReads == 0) return; // start-up's black frame
    run.Result->Presentations++;
    int presentation = run.Presentation++;
    if (!run.KeepFrame) return;
    Flush(run, false); // another swap in the same frame: the one held was a flash
    HarnessFrame& f = run.Last;
    f.Frame = run.Frame;
    f.Time = run.Time;
    f.Presentation = presentation;
    f.Final = false;
    f.Width = run.Options->Width;
    f.Height = run.Options->Height;
    f.Pixels.assign(size_t(f.Width) * size_t(f.Height) * 3, 0);
    std::vector<uint8_t> rows(f.Pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, f.Width, f.Height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(f.Width) * 3;
    for (int y = 0; y < f.Height; y++) // GL's rows run bottom up
        std::copy_n(&rows[size_t(f.Height - 1 - y) * stride], stride,
                    &f.Pixels[size_t(y) * stride]);
    run.Pending = true;
}

void RecordBox(const char* text, const char* caption, void*)
{
    if (Boxes) Boxes->push_back(std::string(caption) + ": " + text);
}

[[noreturn]] void ThrowExit(int code, void*) { throw HarnessExit{code}; }

} // namespace

uint32_t HarnessFrame::At(int x, int y) const
{
    const uint8_t* p = &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void InstallHarnessHooks(std::vector<std::string>* boxes)
{
    Boxes = boxes;
    PlatformSetMessageBoxHook(RecordBox, nullptr);
    PlatformSetExitHook(ThrowExit, nullptr);
}

void RemoveHarnessHooks()
{
    PlatformSetTickSource(nullptr, nullptr);
    PlatformSetSwapHook(nullptr, nullptr);
    PlatformSetMessageBoxHook(nullptr, nullptr);
    PlatformSetExitHook(nullptr, nullptr);
    Boxes = nullptr;
}

HarnessResult RunDemo(const HarnessOptions& options)
{
    HarnessResult result;
    Run run;
    run.Options = &options;
    run.Result = &result;
    Current = &run;

    // The program as it is when the process starts.
    ResetAppState();
    ResetSceneState();
    ResetLetterTourState();
    ResetGreetingsState();
    ResetTextureBank();
    WindowMessage stale;
    while (PlatformPeekMessage(&stale)) {}

    Screen_Width = options.Width;
    Screen_Height = options.Height;
    Screen_Bits = options.Bits;
    Full_Screen = options.FullScreen ? 1 : 0;
    No_Music = options.NoMusic ? 1 : 0;
    Hardware_Sound = 0;
    App_Instance = PlatformGetModuleHandle();

    InstallHarnessHooks(&result.MessageBoxes);
    PlatformSetTickSource(VirtualTick, nullptr);
    PlatformSetSwapHook(ReadBack, nullptr);
    try {
        StartDemo();
        RunMainLoop();
    } catch (const HarnessExit& e) {
        result.Exited = true;
        result.ExitCode = e.Code;
    } catch (...) {
        RemoveHarnessHooks();
        Current = nullptr;
        throw;
    }
    Flush(run, true);
    RemoveHarnessHooks();
    Current = nullptr;
    return result;
}
