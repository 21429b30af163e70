// A music path that is not a regular file (a FIFO, a device, a directory): the start-up
// neither waits on it nor feeds it to the decoder; the programme runs silently and Escape
// ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "harness.h"
#include "platform/platform.h"
#include "render/shared_state.h"

namespace {

// How long the start-up may take before a blocked open is taken as the fault.
constexpr auto Open_Patience = std::chrono::seconds(10);

// Releases a start-up blocked in open() on the FIFO at `path` if the run has not got past
// the music within Open_Patience: it opens the FIFO's writing end and closes it again, so
// the reader sees an empty file. Finish tells whether it had to.
class FifoRescue {
public:
    explicit FifoRescue(std::string path) : Path(std::move(path)), Thread([this] { Watch(); }) {}
    ~FifoRescue() { Finish(); }
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Done = true;
        }
        Wake.notify_all();
        if (Thread.joinable()) Thread.join();
        return Released;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(Mutex);
        if (Wake.wait_for(lock, Open_Patience, [this] { return Done; })) return;
        // Non-blocking: the open succeeds only while a reader is waiting on the other end.
        while (!Done) {
            int fd = open(Path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                close(fd);
                Released = true;
                return;
            }
            Wake.wait_for(lock, std::chrono::milliseconds(50));
        }
    }
    std::string Path;
    bool Released = false;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Done = false;
    std::thread Thread;
};

TEST(MusicPath, ANonRegularFileInPlaceOfTheMusicGivesASilentRunThatEscapeEnds)
{
    struct Case {
        const char* Name;
        int (*Make)(const char* path);
    };
    const Case cases[] = {
        {"FIFO", [](const char* path) { return mkfifo(path, 0666); }},
        {"link to a device", [](const char* path) { return symlink("/dev/zero", path); }},
        {"directory", [](const char* path) { return mkdir(path, 0777); }},
    };
    setenv("SDL_AUDIODRIVER", "dummy", 1); // the output starts, so the file is opened
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        char name[] = "/tmp/tidal-hum-music-path-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        std::string dir = name, music = dir + "/Tolvane.mp3";
        ASSERT_EQ(c.Make(music.c_str()), 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);

        HarnessOptions o;
        o.NoMusic = false;
        o.FrameStep = 20;
        o.AtFrameStart = [](int frame, uint32_t) {
            if (frame == 3) PlatformPostMessage(Main_Window, WM_KEYDOWN, VK_ESCAPE, 1);
        };
        FifoRescue rescue(music);
        HarnessResult r = RunDemo(o);
        EXPECT_FALSE(rescue.Finish()) << "the start-up blocked opening the music";
        EXPECT_EQ(Music_Stream, nullptr); // silent
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_EQ(r.FramesStarted, 5); // Escape taken after frame 3, ends after frame 4
        EXPECT_TRUE(r.MessageBoxes.empty());

        EXPECT_EQ(chdir(previous), 0);
        std::string clean = "rm -rf '" + dir + "'";
        EXPECT_EQ(std::system(clean.c_str()), 0);
    }
}

} // namespace
