// frame_benchmark.cpp -- how long one frame of a scene phase takes to draw and present: the
// real programme under the harness at 800x600, played at 50 frames per second through the
// phase, every frame timed from its start to the end of its buffer swap. Run under Xvfb with
// llvmpipe's thread count chosen, e.g.:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/tests/scenes/scene_frame_benchmark --benchmark_counters_tabular=true
//
// Each benchmark plays the programme once: the lead-in frames put the scene into the state
// the phase starts from (the scene's first frame, the frames before the phase), then the
// phase is played at 20 ms steps, flash frames included where the phase has them. The frame
// time is the gap between the starts of two frames, with glFinish at each start so that
// llvmpipe's deferred rasterisation is counted in the frame that asked for it. Reported:
// the mean frame time (the benchmark's time per iteration) and the mean frames per second.
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include "harness.h"

namespace {

constexpr int Bench_Width = 800;
constexpr int Bench_Height = 600;

// A phase to time: lead-in frame times, then the phase at 50 fps from First to Last.
struct Phase {
    const char* Name;
    std::vector<uint32_t> LeadIn;
    uint32_t First, Last;
};

const Phase Phases[] = {
    {"ConeTunnel", {13301}, 13320, 15300},
    {"LetterShot", {39601}, 39620, 41180},       // shot 1: the lit tunnel and the sweep bar
    {"TorusBeat", {39601, 41100}, 41220, 42780}, // cube, three tori, a flash every 400 ms
    {"Greetings", {65801}, 65820, 67800},        // the first name's window and the second's flash
    {"Credits", {79001}, 81020, 83000},          // two pairs cross-fading over the background
    {"Closing", {100001}, 102020, 104000},       // the artwork held at full strength
};

void BM_Frame(benchmark::State& state, const Phase& phase)
{
    HarnessOptions o;
    o.Width = Bench_Width;
    o.Height = Bench_Height;
    o.Times = phase.LeadIn;
    for (uint32_t t = phase.First; t <= phase.Last; t += 20) o.Times.push_back(t);
    size_t measured = o.Times.size() - phase.LeadIn.size();

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> starts;
    o.AtFrameStart = [&](int, uint32_t) {
        glFinish();
        starts.push_back(Clock::now());
    };
    HarnessResult r = RunDemo(o);
    if (!r.MessageBoxes.empty()) {
        state.SkipWithError(r.MessageBoxes.front().c_str());
        return;
    }
    // Frame k lasts from start k to start k + 1 (the last start is the frame that ends the run).
    std::vector<double> seconds;
    for (size_t k = phase.LeadIn.size(); k + 1 < starts.size() && seconds.size() < measured; k++)
        seconds.push_back(std::chrono::duration<double>(starts[k + 1] - starts[k]).count());
    if (seconds.empty()) {
        state.SkipWithError("no frame was timed");
        return;
    }
    double total = 0;
    size_t i = 0;
    for (auto _ : state) {
        state.SetIterationTime(seconds[i % seconds.size()]);
        total += seconds[i % seconds.size()];
        i++;
    }
    state.counters["fps"] = double(i) / total;
}

int RegisterPhases()
{
    for (const Phase& p : Phases)
        benchmark::RegisterBenchmark((std::string("Frame/") + p.Name).c_str(), BM_Frame, p)
            ->UseManualTime()
            ->Iterations(int64_t(((p.Last - p.First) / 20 + 1)))
            ->Unit(benchmark::kMillisecond);
    return 0;
}
const int Registered = RegisterPhases();

} // namespace

BENCHMARK_MAIN();
