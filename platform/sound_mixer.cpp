// sound_mixer.cpp -- the music calls on SDL2_mixer: one MP3 stream decoded and played in the
// background by SDL's audio thread.
//
// Scope: one output, one music stream at a time, which is all the program asks for. The
// program's channel number, initialisation flags and stream mode are accepted and not used.
// Limits and failure: no audio device, or a file that is missing, empty, truncated or not
// music, never stops the program: the calls then hand out null and do nothing, and the
// programme runs silently with the same pictures and timing. A truncated file plays what it
// holds and stops.
//
// Only a regular file is read: the name is opened without waiting (a FIFO would block the
// start-up in open() until a writer came, a device may feed the decoder without end), and
// the opened descriptor itself is checked, so nothing can be swapped in between a check and
// the open. Anything else (a FIFO, a device, a directory, an unreadable file) cannot be
// played: the programme runs silently.
//
// Latency: an output buffer of 1024 frames (23 ms at 44.1 kHz) keeps the beat heard and the
// flashes seen together; SDL's audio thread refills it on its own.
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

struct PlatformStream {
    Mix_Music* Music;
};

namespace {

constexpr int Output_Buffer_Frames = 1024;
constexpr int Output_Channels = 2;

bool Output_Started = false;

// The file as a stream SDL_mixer reads, or null (and a line on standard error) when it is not
// a regular file that can be read. Opened without waiting, checked on the opened descriptor,
// then set back to blocking reads for the decoder.
SDL_RWops* OpenRegularFile(const char* fileName)
{
    int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::fprintf(stderr, "sound: cannot open %s: %s\n", fileName, std::strerror(errno));
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "sound: %s is not a regular file\n", fileName);
        close(fd);
        return nullptr;
    }
    FILE* file = nullptr;
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) file = fdopen(fd, "rb");
    if (!file) {
        std::fprintf(stderr, "sound: cannot read %s: %s\n", fileName, std::strerror(errno));
        close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE); // closes the file when it is closed
    if (!stream) std::fclose(file);
    return stream;
}

// The music type the file's name gives (".mp3": MP3); other names leave it to the content.
Mix_MusicType TypeOfName(const char* fileName)
{
    const char* dot = std::strrchr(fileName, '.');
    return dot && strcasecmp(dot, ".mp3") == 0 ? MUS_MP3 : MUS_NONE;
}

} // namespace

bool SoundInit(int mixRate, int, unsigned)
{
    if (Output_Started) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound: no audio: %s\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(mixRate > 0 ? mixRate : 44100, AUDIO_S16SYS, Output_Channels,
                      Output_Buffer_Frames) != 0) {
        std::fprintf(stderr, "sound: no audio output: %s\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Output_Started = true;
    return true;
}

StreamHandle SoundStreamOpenFile(const char* fileName, unsigned, int)
{
    if (!Output_Started || !fileName) return nullptr;
    SDL_RWops* file = OpenRegularFile(fileName);
    if (!file) return nullptr;
    // The stream is SDL_mixer's from here on: closed with the music, or at once on failure.
    Mix_Music* music = Mix_LoadMUSType_RW(file, TypeOfName(fileName), 1);
    if (!music) {
        std::fprintf(stderr, "sound: cannot play %s: %s\n", fileName, Mix_GetError());
        return nullptr;
    }
    return new PlatformStream{music};
}

int SoundStreamPlay(int channel, StreamHandle stream)
{
    if (!Output_Started || !stream) return -1;
    if (Mix_PlayMusic(stream->Music, 0) != 0) {
        std::fprintf(stderr, "sound: cannot start the music: %s\n", Mix_GetError());
        return -1;
    }
    return channel;
}

bool SoundStreamStop(StreamHandle stream)
{
    if (!Output_Started || !stream) return false;
    Mix_HaltMusic();
    return true;
}

bool SoundStreamClose(StreamHandle stream)
{
    if (!stream) return false;
    // Mix_FreeMusic halts the music first if it still plays. Without output the stream
    // cannot exist (SoundStreamOpenFile hands out null), so Mix is always open here.
    Mix_FreeMusic(stream->Music);
    delete stream;
    return true;
}

void SoundClose()
{
    if (!Output_Started) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Output_Started = false;
}
