// The message queue of the SDL layer: desktop key events become key messages with
// virtual-key codes (or are dropped), posted messages and events keep their order, one
// message leaves per poll, translation adds the character message.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/platform.h"
#include "tests/support/wait.h"

namespace {

intptr_t Proc(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformRegisterClass("QueueTest", Proc, PlatformGetModuleHandle()));
        Window =
            PlatformCreateWindow("QueueTest", "queue", 64, 64, false, PlatformGetModuleHandle());
        ASSERT_NE(Window, nullptr);
        PlatformShowWindow(Window);
        // The desktop's first messages for the shown window, taken off as they come.
        ASSERT_TRUE(TakeMessagesUntil({WM_PAINT, WM_SETFOCUS}))
            << "no expose and focus for the shown window";
    }
    void TearDown() override
    {
        PlatformDestroyWindow(Window);
        PlatformUnregisterClass("QueueTest", PlatformGetModuleHandle());
    }
    // A key event as the desktop delivers it (window id 0: SDL has not named the focus yet).
    static void Key(bool down, SDL_Keycode key, uint16_t mod = 0, bool repeat = false)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    std::vector<WindowMessage> All()
    {
        std::vector<WindowMessage> out;
        WindowMessage m;
        while (PlatformPeekMessage(&m)) out.push_back(m);
        return out;
    }
    WindowHandle Window = nullptr;
};

TEST_F(QueueTest, KeysBecomeVirtualKeyMessagesAndKeysWithoutACodeAreDropped)
{
    struct Case {
        SDL_Keycode Key;
        uint16_t Mod;
        uint32_t Code; // WM_KEYDOWN, WM_SYSKEYDOWN, or 0: dropped
        uintptr_t VirtualKey;
    };
    const Case table[] = {
        {SDLK_ESCAPE, 0, WM_KEYDOWN, 27},
        {SDLK_a, 0, WM_KEYDOWN, 'A'},
        {SDLK_z, KMOD_LSHIFT, WM_KEYDOWN, 'Z'},
        {SDLK_7, 0, WM_KEYDOWN, '7'},
        {SDLK_SPACE, 0, WM_KEYDOWN, VK_SPACE},
        {SDLK_RETURN, 0, WM_KEYDOWN, VK_RETURN},
        {SDLK_LEFT, 0, WM_KEYDOWN, VK_LEFT},
        {SDLK_DOWN, 0, WM_KEYDOWN, VK_LEFT + 3},
        {SDLK_F1, 0, WM_KEYDOWN, VK_F1},
        {SDLK_F12, 0, WM_KEYDOWN, VK_F1 + 11},
        {SDLK_F10, 0, WM_SYSKEYDOWN, VK_F1 + 9}, // F10 is a system key
        {SDLK_x, KMOD_LALT, WM_SYSKEYDOWN, 'X'}, // so is any key held with Alt
        {SDLK_LALT, 0, WM_SYSKEYDOWN, VK_MENU},
        {SDLK_RSHIFT, 0, WM_KEYDOWN, VK_SHIFT},
        {SDLK_KP_5, 0, WM_KEYDOWN, 0x65},
        {SDLK_AUDIOPLAY, 0, 0, 0}, // no virtual-key code: dropped
        {SDLK_BRIGHTNESSUP, 0, 0, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(SDL_GetKeyName(c.Key));
        Key(true, c.Key, c.Mod);
        Key(false, c.Key, c.Mod);
        std::vector<WindowMessage> got = All();
        if (c.Code == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].Window, Window);
        EXPECT_EQ(got[0].Code, c.Code);
        EXPECT_EQ(got[0].WParam, c.VirtualKey);
        EXPECT_EQ(got[1].Code, c.Code + 1); // the matching key-up
        EXPECT_EQ(got[1].WParam, c.VirtualKey);
        EXPECT_LT(got[0].WParam, 256u);
    }
}

TEST_F(QueueTest, OneMessagePerPollInArrivalOrderWithPostedMessagesAndQuit)
{
    // Desktop events join the queue when it is polled; posted messages when posted.
    Key(true, SDLK_ESCAPE);
    Key(true, SDLK_ESCAPE, 0, true); // auto-repeat: another key-down
    WindowMessage m;
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_KEYDOWN);
    PlatformPostMessage(Window, WM_KEYUP, VK_ESCAPE, 1);
    PlatformPostQuitMessage(0);
    Key(true, SDLK_a);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_KEYDOWN);
    EXPECT_EQ(m.WParam, uintptr_t(VK_ESCAPE));
    EXPECT_NE(m.LParam & (intptr_t(1) << 30), 0); // marked as a repeat
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_KEYUP);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_QUIT);
    EXPECT_EQ(m.Window, nullptr);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_KEYDOWN);
    EXPECT_EQ(m.WParam, uintptr_t('A'));
    EXPECT_FALSE(PlatformPeekMessage(&m));
}

TEST_F(QueueTest, TranslationPutsTheCharacterNextAndDispatchReachesTheProcedure)
{
    static std::vector<uint32_t> seen;
    seen.clear();
    PlatformUnregisterClass("QueueTest", PlatformGetModuleHandle());
    PlatformDestroyWindow(Window);
    ASSERT_TRUE(PlatformRegisterClass(
        "QueueTest",
        [](WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
            seen.push_back(message);
            return 7;
        },
        PlatformGetModuleHandle()));
    Window = PlatformCreateWindow("QueueTest", "queue", 64, 64, false, PlatformGetModuleHandle());
    ASSERT_TRUE(TakeMessagesUntil({})); // hidden: the desktop sends it nothing
    seen.clear();
    PlatformPostMessage(Window, WM_KEYDOWN, 'Q', 1);
    PlatformPostMessage(Window, WM_KEYUP, 'Q', 1);
    WindowMessage m;
    ASSERT_TRUE(PlatformPeekMessage(&m));
    PlatformTranslateMessage(&m);
    EXPECT_EQ(PlatformDispatchMessage(&m), 7);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_CHAR);
    EXPECT_EQ(m.WParam, uintptr_t('q'));
    PlatformDispatchMessage(&m);
    ASSERT_TRUE(PlatformPeekMessage(&m));
    EXPECT_EQ(m.Code, WM_KEYUP);
    PlatformDispatchMessage(&m);
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    // Thread messages and messages of a destroyed window reach no procedure.
    WindowMessage quit = {nullptr, WM_QUIT, 0, 0};
    EXPECT_EQ(PlatformDispatchMessage(&quit), 0);
    PlatformPostMessage(Window, WM_KEYDOWN, 'Q', 1);
    PlatformDestroyWindow(Window);
    EXPECT_FALSE(PlatformPeekMessage(&m)); // dropped with its window
    Window = nullptr;
}

} // namespace
