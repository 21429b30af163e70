// framedump -- writes the pictures the demo presents at chosen times, for looking at them.
//
//   framedump --fps F --size WxH --out DIR T...
//
// Plays the programme from its start, as the program does after its setup dialog, with the
// setup options set directly (W x H, 32 bits, windowed, music off) and a virtual clock that
// advances 1000/F ms per frame. For each time T (milliseconds) it writes the picture
// presented at the end of the first frame whose time is T or later as DIR/T.png, and each
// white frame a flash presents inside that frame as DIR/T-flash1.png, DIR/T-flash2.png, ...
// The run stops after the last frame it needs. Needs a display: under Xvfb,
//   xvfb-run -a -s "-screen 0 1280x1024x24" framedump --fps 50 --size 640x480 --out f 20000
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "harness.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: framedump --fps F --size WxH --out DIR T...\n"
                         "  F: frames per second of the virtual clock (> 0)\n"
                         "  WxH: 640x480, 800x600 or 1024x768 (any size works)\n"
                         "  T: times in milliseconds, 0 to 111000\n");
    return 2;
}

bool ParseNumber(const char* s, double* out)
{
    char* end = nullptr;
    errno = 0;
    *out = std::strtod(s, &end);
    return errno == 0 && end != s && *end == 0;
}

} // namespace

int main(int argc, char** argv)
{
    double fps = 0;
    int width = 0, height = 0;
    std::string out;
    std::vector<uint32_t> times;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--fps" && i + 1 < argc) {
            if (!ParseNumber(argv[++i], &fps) || !(fps > 0) || fps > 100000) return Usage();
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0 || width > 8192 || height > 8192)
                return Usage();
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            double t;
            if (!ParseNumber(argv[i], &t) || t < 0 || t > 111000 || t != std::floor(t))
                return Usage();
            times.push_back(uint32_t(t));
        }
    }
    if (fps <= 0 || width <= 0 || out.empty() || times.empty()) return Usage();
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "framedump: cannot make %s: %s\n", out.c_str(), std::strerror(errno));
        return 1;
    }

    double step = 1000.0 / fps;
    std::map<int, std::vector<uint32_t>> wanted; // frame -> the times it answers
    size_t next = 0;                             // first time not yet given a frame
    int written = 0;
    bool failed = false;

    HarnessOptions o;
    o.Width = width;
    o.Height = height;
    o.Bits = 32;
    o.FullScreen = false;
    o.NoMusic = true;
    o.FrameStep = step;
    // Frames past the one that answers the last time end the programme.
    o.EndTime = times.back() + uint32_t(std::ceil(step)) + 1;
    o.Keep = [&](int frame, uint32_t time) {
        while (next < times.size() && times[next] <= time) wanted[frame].push_back(times[next++]);
        return wanted.count(frame) != 0;
    };
    o.OnFrame = [&](const HarnessFrame& f) {
        for (uint32_t t : wanted[f.Frame]) {
            std::string name = out + "/" + std::to_string(t);
            name += f.Final ? ".png" : "-flash" + std::to_string(f.Presentation + 1) + ".png";
            if (!WritePng(name, f)) {
                std::fprintf(stderr, "framedump: cannot write %s\n", name.c_str());
                failed = true;
                continue;
            }
            std::printf("%s  (frame %d, CurrentTime %u)\n", name.c_str(), f.Frame, f.Time);
            written++;
        }
    };
    HarnessResult r = RunDemo(o);
    for (const std::string& box : r.MessageBoxes)
        std::fprintf(stderr, "framedump: box: %s\n", box.c_str());
    if (next < times.size())
        std::fprintf(stderr, "framedump: no frame for %u ms and later\n", times[next]);
    return failed || written == 0 ? 1 : 0;
}
