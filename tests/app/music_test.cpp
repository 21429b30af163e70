// The music: the sound layer with SDL's disk audio driver (the samples that reach the output
// compared with the same file decoded by another decoder, sox with libmad), and whole runs
// with music off, with a missing, empty, truncated or corrupt file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "harness.h"
#include "platform/platform.h"
#include "tests/support/wait.h"

namespace {

constexpr int Rate = 44100;

std::string TempDir()
{
    static std::string dir;
    if (dir.empty()) {
        char name[] = "/tmp/tidal-hum-music-XXXXXX";
        dir = mkdtemp(name);
    }
    return dir;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes)
{
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// A one-second stereo test tune (a different pitch in each ear, changing every 250 ms so that
// the alignment below is unambiguous) made into an MP3 with lame; its path.
const std::string& ToneMp3()
{
    static std::string path;
    if (!path.empty()) return path;
    std::string wav = TempDir() + "/tone.wav";
    const int frames = Rate;
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    u32(36 + frames * 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(2);
    u32(Rate);
    u32(Rate * 4);
    u16(4);
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(frames * 4);
    const double left[] = {440, 554, 659, 880}, right[] = {330, 392, 494, 587};
    for (int i = 0; i < frames; i++) {
        int part = i * 4 / frames;
        double t = double(i) / Rate;
        u16(uint16_t(int16_t(9000 * std::sin(2 * M_PI * left[part] * t))));
        u16(uint16_t(int16_t(9000 * std::sin(2 * M_PI * right[part] * t))));
    }
    WriteFile(wav, bytes);
    std::string mp3 = TempDir() + "/tone.mp3";
    std::string cmd = "lame --quiet -b 192 '" + wav + "' '" + mp3 + "'";
    if (std::system(cmd.c_str()) != 0) return path; // empty: the caller's assertion says why
    path = mp3;
    return path;
}

// The sound output goes to a file: SDL's disk driver, a little faster than real time.
void AudioToFile(const std::string& path)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "4", 1); // ms per 1024-frame buffer (23 ms of sound)
}

long FileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// The first stereo frame with a sample above a whisper, or -1.
long FirstSound(const std::vector<int16_t>& s)
{
    for (size_t i = 0; i < s.size(); i++)
        if (std::abs(int(s[i])) > 200) return long(i / 2);
    return -1;
}

TEST(Music, TheStreamsSamplesReachTheOutput)
{
    const std::string& mp3 = ToneMp3();
    ASSERT_FALSE(mp3.empty()) << "lame could not make the test tune";
    std::string out = TempDir() + "/output.raw";
    std::remove(out.c_str());
    AudioToFile(out);

    ASSERT_TRUE(SoundInit(44100, 32, 2));
    StreamHandle s = SoundStreamOpenFile(mp3.c_str(), 0x2000, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SoundStreamPlay(16, s), 16);
    // The output runs (writing silence) from SoundInit on, so the tune starts somewhere in
    // the file: wait until it and some silence after it have been written.
    EXPECT_TRUE(WaitUntil([&] {
        long onset = FirstSound(Samples(ReadFile(out)));
        return onset >= 0 && FileSize(out) >= (onset + long(Rate * 1.2)) * 4;
    })) << "the tune did not reach the output";
    EXPECT_TRUE(SoundStreamStop(s));
    EXPECT_TRUE(SoundStreamClose(s));
    SoundClose();

    std::string ref = TempDir() + "/reference.raw";
    std::string cmd =
        "sox -D '" + mp3 + "' -t raw -e signed-integer -b 16 -c 2 -r 44100 -L '" + ref + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "sox could not decode the test tune";
    std::vector<int16_t> got = Samples(ReadFile(out)), want = Samples(ReadFile(ref));
    ASSERT_GT(want.size(), size_t(Rate) * 2);
    ASSERT_GT(got.size(), size_t(Rate) * 2);

    // The decoders may differ in the encoder delay they skip: find the offset (in frames)
    // at which the output best matches the reference, then compare the whole tune there.
    auto error = [&](long offset, long from, long count) {
        double diff = 0, energy = 0;
        for (long i = from; i < from + count; i++) {
            for (int c = 0; c < 2; c++) {
                long g = (i + offset) * 2 + c, w = i * 2 + c;
                if (g < 0 || size_t(g) >= got.size()) return 1e9;
                double d = double(got[size_t(g)]) - want[size_t(w)];
                diff += d * d;
                energy += double(want[size_t(w)]) * want[size_t(w)];
            }
        }
        return energy > 0 ? diff / energy : 1e9;
    };
    long start = FirstSound(got) - FirstSound(want);
    long best = 0;
    double bestError = 1e9;
    for (long offset = start - 1500; offset <= start + 1500; offset++) {
        double e = error(offset, 5000, 2048);
        if (e < bestError) {
            bestError = e;
            best = offset;
        }
    }
    long length = long(want.size() / 2) - 6000;
    double e = error(best, 3000, length);
    // The same music within rounding: more than 40 dB above the difference.
    std::printf("output matches the reference at an offset of %ld frames, error %.2e\n", best, e);
    EXPECT_LT(e, 1e-4) << "offset " << best << " frames";
}

TEST(Music, EveryCallIsSafeWithANullStreamOrWithoutOutput)
{
    // Output never started: nothing opens, nothing plays, nothing fails.
    EXPECT_EQ(SoundStreamOpenFile(ToneMp3().c_str(), 0x2000, 0), nullptr);
    EXPECT_EQ(SoundStreamPlay(16, nullptr), -1);
    EXPECT_FALSE(SoundStreamStop(nullptr));
    EXPECT_FALSE(SoundStreamClose(nullptr));
    SoundClose();
    SoundClose();
    // Output started, null stream.
    AudioToFile("/dev/null");
    ASSERT_TRUE(SoundInit(44100, 32, 2));
    EXPECT_EQ(SoundStreamPlay(16, nullptr), -1);
    EXPECT_FALSE(SoundStreamStop(nullptr));
    EXPECT_FALSE(SoundStreamClose(nullptr));
    SoundClose();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Samples above 1000 in the output, one channel at a time.
int LoudSamples(const std::string& path)
{
    int loud = 0;
    for (int16_t v : Samples(ReadFile(path))) loud += std::abs(int(v)) > 1000;
    return loud;
}

// A whole run in a working directory holding the given "Tolvane.mp3" (or none). The frames
// pass in virtual time, the music in real time on its own thread: with `heard`, the run
// waits halfway until it says the music has reached the output.
HarnessResult RunWithMusicFile(const std::vector<uint8_t>* file, bool noMusic,
                               const std::function<bool()>& heard = nullptr)
{
    std::string dir = TempDir() + "/run";
    mkdir(dir.c_str(), 0777);
    std::string music = dir + "/Tolvane.mp3";
    std::remove(music.c_str());
    if (file) WriteFile(music, *file);
    char previous[4096];
    EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(chdir(dir.c_str()), 0);
    HarnessOptions o;
    o.NoMusic = noMusic;
    o.FrameStep = 1000;
    o.AtFrameStart = [&](int frame, uint32_t) {
        usleep(2000); // let the music thread run
        if (heard && frame == 56) {
            EXPECT_TRUE(WaitUntil(heard)) << "no music in the output";
        }
    };
    HarnessResult r = RunDemo(o);
    EXPECT_EQ(chdir(previous), 0);
    return r;
}

TEST(Music, NoMusicMakesNoStartCallAndTheShutdownCallsAreSafe)
{
    AudioToFile("/dev/null");
    std::vector<uint8_t> tune = ReadFile(ToneMp3());
    HarnessResult r = RunWithMusicFile(&tune, true);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.FramesStarted, 113);
    EXPECT_EQ(Music_Stream, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u); // the output was never started
}

TEST(Music, ARunWithMusicPlaysItToTheOutput)
{
    std::string out = TempDir() + "/run-output.raw";
    std::remove(out.c_str());
    AudioToFile(out);
    std::vector<uint8_t> tune = ReadFile(ToneMp3());
    ASSERT_FALSE(tune.empty());
    HarnessResult r = RunWithMusicFile(&tune, false, [&] { return LoudSamples(out) > Rate / 10; });
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.FramesStarted, 113);
    EXPECT_NE(Music_Stream, nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u); // closed by the shutdown
    EXPECT_GT(LoudSamples(out), Rate / 10);
}

TEST(Music, MissingEmptyTruncatedOrCorruptFileGivesASilentCompleteRun)
{
    std::vector<uint8_t> tune = ReadFile(ToneMp3());
    ASSERT_FALSE(tune.empty());
    std::vector<uint8_t> empty;
    std::vector<uint8_t> truncated(tune.begin(), tune.begin() + long(tune.size() / 3));
    std::vector<uint8_t> corrupt(20000);
    uint32_t x = 12345;
    for (uint8_t& b : corrupt) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    std::vector<uint8_t> fakeHeader = corrupt; // an MP3 frame header, then noise
    fakeHeader[0] = 0xFF;
    fakeHeader[1] = 0xFB;
    fakeHeader[2] = 0x90;
    fakeHeader[3] = 0x00;
    struct Case {
        const char* Name;
        const std::vector<uint8_t>* File;
        bool Opens; // some decoders accept it and play what they can
    };
    const Case cases[] = {{"missing", nullptr, false},
                          {"empty", &empty, false},
                          {"truncated", &truncated, true},
                          {"corrupt", &corrupt, false},
                          {"frame header then noise", &fakeHeader, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AudioToFile("/dev/null");
        HarnessResult r = RunWithMusicFile(c.File, false);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.FramesStarted, 113); // same pictures and timing
        if (!c.Opens) {
            EXPECT_EQ(Music_Stream, nullptr);
        }
    }
}

} // namespace
