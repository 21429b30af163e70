// The setup dialog on the real GTK layer, driven by real X input (XTest) on the display the
// tests run on (Xvfb in CI): the template's controls and layout, the defaults and the
// choices read on "Run Demo", the dialog manager's keyboard, and the ways out that end the
// process (checked in a child process, whose exit code is looked at).
//
// A test hands the dialog a script of steps; a GLib timer inside the dialog's modal loop runs
// them, each step until it says it is done (an action, or a wait for what the action should
// bring). A step that does not finish within its deadline fails the test and ends the dialog
// with the result Driver_Failed.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/demo.h"
#include "app/setup_dialog.h"
#include "assets/resources.h"
#include "platform/platform.h"
#include "render/shared_state.h"

// X last: its macros (CurrentTime, None, ...) would clash with the program's names.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr intptr_t Driver_Failed = -2;
constexpr const char* Dialog_Title = "Tidal Hum Setup";
constexpr gint64 Step_Deadline_Us = 5 * 1000 * 1000;

// ---------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------

typedef std::function<bool()> Step; // true when done

DialogHandle Current_Dialog = nullptr;
std::vector<uint32_t> Messages; // codes the procedure received (WM_COMMAND as 0x10000 | id)
std::vector<Step> Script;
size_t Script_At = 0;
gint64 Step_Started = 0;
std::string Driver_Error;
Display* X_Display = nullptr; // our own connection for XTest input and window checks

// Opened once, before any dialog, and kept. Besides saving connections, it keeps the X
// server from resetting when a child process was its last client and ends (a server
// resetting refuses new connections for a moment).
Display* XDisplay()
{
    if (X_Display == nullptr) X_Display = XOpenDisplay(nullptr);
    return X_Display;
}

// Forwards to the real procedure, keeping the handle and the messages for the checks.
intptr_t RecordingProc(DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_INITDIALOG) Current_Dialog = dialog;
    Messages.push_back(message == WM_COMMAND ? 0x10000u | uint32_t(wParam & 0xFFFF) : message);
    return SetupDialogProc(dialog, message, wParam, lParam);
}

bool Timer_Running = false;

gboolean RunScript(gpointer)
{
    if (Current_Dialog == nullptr) return G_SOURCE_CONTINUE;
    gint64 now = g_get_monotonic_time();
    if (Step_Started == 0) Step_Started = now;
    while (Script_At < Script.size()) {
        if (!Script[Script_At]()) {
            if (now - Step_Started > Step_Deadline_Us) {
                Driver_Error = "step " + std::to_string(Script_At) + " did not finish";
                PlatformEndDialog(Current_Dialog, Driver_Failed);
                Timer_Running = false;
                return G_SOURCE_REMOVE;
            }
            return G_SOURCE_CONTINUE;
        }
        Script_At++;
        Step_Started = now;
    }
    Timer_Running = false;
    return G_SOURCE_REMOVE;
}

// Shows the setup dialog with the script; returns what PlatformDialogBox returns. The script
// should end the dialog; a last step that never finishes fails the test if it does not.
intptr_t RunDialog(std::vector<Step> script, DialogProc proc = RecordingProc)
{
    Current_Dialog = nullptr;
    Messages.clear();
    Script = std::move(script);
    Script.push_back([] { return false; });
    Script_At = 0;
    Step_Started = 0;
    Driver_Error.clear();
    XDisplay();
    guint timer = g_timeout_add(10, RunScript, nullptr);
    Timer_Running = true;
    intptr_t result = PlatformDialogBox(&Program_Module, "SetupDialog", proc, 0);
    if (Timer_Running) g_source_remove(timer);
    Timer_Running = false;
    Current_Dialog = nullptr;
    return result;
}

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

// ---------------------------------------------------------------------------------------------
// Finding the dialog and its controls
// ---------------------------------------------------------------------------------------------

GtkWidget* DialogWindow()
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
        GtkWindow* w = GTK_WINDOW(l->data);
        const char* title = gtk_window_get_title(w);
        if (title && std::strcmp(title, Dialog_Title) == 0 && gtk_widget_get_mapped(GTK_WIDGET(w)))
            found = GTK_WIDGET(w);
    }
    g_list_free(toplevels);
    return found;
}

// The dialog's controls in the order they were placed.
std::vector<GtkWidget*> Controls()
{
    std::vector<GtkWidget*> out;
    GtkWidget* window = DialogWindow();
    if (!window) return out;
    GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window));
    GList* children = gtk_container_get_children(GTK_CONTAINER(fixed));
    for (GList* l = children; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
    g_list_free(children);
    return out;
}

std::string TextOf(GtkWidget* w)
{
    const char* text = nullptr;
    if (GTK_IS_FRAME(w))
        text = gtk_frame_get_label(GTK_FRAME(w));
    else if (GTK_IS_BUTTON(w))
        text = gtk_button_get_label(GTK_BUTTON(w));
    else if (GTK_IS_LABEL(w))
        text = gtk_label_get_text(GTK_LABEL(w));
    return text ? text : "";
}

GtkWidget* ControlNamed(const std::string& text)
{
    for (GtkWidget* w : Controls())
        if (TextOf(w) == text) return w;
    return nullptr;
}

// Root-window position of a point inside a control.
bool ScreenPoint(GtkWidget* w, double fx, double fy, int& x, int& y)
{
    GtkWidget* window = DialogWindow();
    if (!window || !w) return false;
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
    x = ox + a.x + int(a.width * fx);
    y = oy + a.y + int(a.height * fy);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------------------------

// Waits until the dialog is on screen and has the keyboard.
Step DialogReady()
{
    return [] {
        GtkWidget* w = DialogWindow();
        return w && gtk_window_is_active(GTK_WINDOW(w));
    };
}

Step Click(const std::string& text)
{
    return [text] {
        int x, y;
        // Left part of a check box or radio button (its box), the middle of a push button.
        GtkWidget* w = ControlNamed(text);
        bool box = w && GTK_IS_TOGGLE_BUTTON(w);
        if (!ScreenPoint(w, box ? 0.1 : 0.5, 0.5, x, y)) return false;
        XTestFakeMotionEvent(X_Display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(X_Display, 1, True, CurrentTime);
        XTestFakeButtonEvent(X_Display, 1, False, CurrentTime);
        XFlush(X_Display);
        return true;
    };
}

// Presses and releases a key, with an optional modifier held.
Step Key(KeySym key, KeySym modifier = NoSymbol)
{
    return [key, modifier] {
        KeyCode mod = modifier != NoSymbol ? XKeysymToKeycode(X_Display, modifier) : 0;
        KeyCode code = XKeysymToKeycode(X_Display, key);
        if (mod) XTestFakeKeyEvent(X_Display, mod, True, CurrentTime);
        XTestFakeKeyEvent(X_Display, code, True, CurrentTime);
        XTestFakeKeyEvent(X_Display, code, False, CurrentTime);
        if (mod) XTestFakeKeyEvent(X_Display, mod, False, CurrentTime);
        XFlush(X_Display);
        return true;
    };
}

// Waits until the control shows the state (check boxes and radio buttons).
Step WaitChecked(int id, uint32_t state)
{
    return [id, state] { return PlatformIsDlgButtonChecked(Current_Dialog, id) == state; };
}

Step WaitFocus(const std::string& text)
{
    return [text] {
        GtkWidget* w = DialogWindow();
        return w && gtk_window_get_focus(GTK_WINDOW(w)) == ControlNamed(text);
    };
}

// Asks the window to close as a window manager does: WM_DELETE_WINDOW in WM_PROTOCOLS.
Step WindowManagerClose()
{
    return [] {
        GtkWidget* w = DialogWindow();
        if (!w) return false;
        Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(w));
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = xid;
        e.xclient.message_type = XInternAtom(X_Display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(X_Display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(X_Display, xid, False, NoEventMask, &e);
        XFlush(X_Display);
        return true;
    };
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Viewable top-level windows on the display with the dialog's title. A window may vanish
// while it is looked at (a child process just ended): that error is not a failure.
int DialogWindowsOnDisplay()
{
    Display* d = XDisplay();
    if (!d) return -1;
    XSync(d, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    int count = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(d, children[i], &attributes) &&
            attributes.map_state == IsViewable && XFetchName(d, children[i], &name) && name) {
            if (std::strcmp(name, Dialog_Title) == 0) count++;
            XFree(name);
        }
    }
    if (children) XFree(children);
    XSync(d, False);
    XSetErrorHandler(previous);
    return count;
}

void ResetOptions()
{
    Screen_Width = Screen_Height = Screen_Bits = Full_Screen = No_Music = Hardware_Sound = 0;
}

struct Options {
    int Width, Height, Bits, Fullscreen, NoMusic, HardwareSound;
};

Options TakenOptions()
{
    return {Screen_Width, Screen_Height, Screen_Bits, Full_Screen, No_Music, Hardware_Sound};
}

#define EXPECT_OPTIONS(expected)                                                                   \
    do {                                                                                           \
        Options got_ = TakenOptions();                                                             \
        EXPECT_EQ(got_.Width, (expected).Width);                                                   \
        EXPECT_EQ(got_.Height, (expected).Height);                                                 \
        EXPECT_EQ(got_.Bits, (expected).Bits);                                                     \
        EXPECT_EQ(got_.Fullscreen, (expected).Fullscreen);                                         \
        EXPECT_EQ(got_.NoMusic, (expected).NoMusic);                                               \
        EXPECT_EQ(got_.HardwareSound, (expected).HardwareSound);                                   \
    } while (0)

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveDisplay()) GTEST_SKIP() << "no display";
        ASSERT_NE(XDisplay(), nullptr);
        ResetOptions();
    }
};

// ---------------------------------------------------------------------------------------------
// The dialog as built
// ---------------------------------------------------------------------------------------------

int MulDiv(int v, int n, int d) { return (v * n + d / 2) / d; }

TEST_F(SetupDialog, ShowsTheTemplatesControlsAtTheirRectanglesCentredWithFocusOnRunDemo)
{
    struct Expected {
        const char* Text;
        GType Kind;
        int X, Y, W, H;
    };
    const Expected expected[18] = {
        {"Audio Settings", GTK_TYPE_FRAME, 3, 2, 120, 40},
        {"Hardware Support", GTK_TYPE_CHECK_BUTTON, 10, 15, 80, 10},
        {"No Music", GTK_TYPE_CHECK_BUTTON, 10, 25, 45, 10},
        {"Video Settings", GTK_TYPE_FRAME, 3, 50, 120, 49},
        {"640x480", GTK_TYPE_RADIO_BUTTON, 10, 63, 50, 10},
        {"800x600", GTK_TYPE_RADIO_BUTTON, 10, 73, 50, 10},
        {"1024x768", GTK_TYPE_RADIO_BUTTON, 10, 83, 50, 10},
        {"16bit", GTK_TYPE_RADIO_BUTTON, 70, 63, 30, 10},
        {"32bit", GTK_TYPE_RADIO_BUTTON, 70, 73, 30, 10},
        {"Fullscreen", GTK_TYPE_CHECK_BUTTON, 70, 83, 45, 10},
        {"", GTK_TYPE_FRAME, 126, 2, 70, 97},
        {"--=<tidal hum>=--", GTK_TYPE_LABEL, 128, 8, 65, 8},
        {"demo by: merrow", GTK_TYPE_LABEL, 135, 16, 59, 8},
        {"--=<released at>=--", GTK_TYPE_LABEL, 131, 24, 62, 8},
        {"night forge nine", GTK_TYPE_LABEL, 136, 32, 58, 8},
        {"22-08-02", GTK_TYPE_LABEL, 146, 40, 40, 8},
        {"Run Demo", GTK_TYPE_BUTTON, 133, 63, 54, 14},
        {"Exit Setup", GTK_TYPE_BUTTON, 133, 80, 54, 14},
    };
    bool checked = false;
    intptr_t result = RunDialog(
        {DialogReady(),
         [&] {
             GtkWidget* window = DialogWindow();
             EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(window)));
             EXPECT_TRUE(gtk_window_get_deletable(GTK_WINDOW(window)));
             EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(window)));
             EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(window)), ControlNamed("Run Demo"));

             // 200 x 100 dialog units: the base units follow from the client area's size.
             GtkAllocation client;
             gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(window)), &client);
             int bx = client.width / 50;
             int by = (client.height * 8 + 50) / 100;
             EXPECT_EQ(client.width, MulDiv(200, bx, 4));
             EXPECT_EQ(client.height, MulDiv(100, by, 8));
             EXPECT_GE(bx, 4);
             EXPECT_GE(by, 8);

             // Centred on the screen (within a pixel of rounding).
             int ox, oy;
             gdk_window_get_origin(gtk_widget_get_window(window), &ox, &oy);
             GdkScreen* screen = gtk_widget_get_screen(window);
             GdkRectangle area;
             gdk_monitor_get_geometry(
                 gdk_display_get_monitor_at_window(gdk_screen_get_display(screen),
                                                   gtk_widget_get_window(window)),
                 &area);
             EXPECT_NEAR(ox + client.width / 2, area.x + area.width / 2, 1);
             EXPECT_NEAR(oy + client.height / 2, area.y + area.height / 2, 1);

             std::vector<GtkWidget*> controls = Controls();
             EXPECT_EQ(controls.size(), 18u);
             for (size_t i = 0; i < controls.size() && i < 18; i++) {
                 const Expected& e = expected[i];
                 SCOPED_TRACE(e.Text);
                 EXPECT_EQ(TextOf(controls[i]), e.Text);
                 EXPECT_EQ(G_OBJECT_TYPE(controls[i]), e.Kind);
                 GtkAllocation a;
                 gtk_widget_get_allocation(controls[i], &a);
                 // Every control keeps to its rectangle: the theme does not push it bigger.
                 EXPECT_EQ(a.x, MulDiv(e.X, bx, 4));
                 EXPECT_EQ(a.width, MulDiv(e.W, bx, 4));
                 if (e.Text[0] != '\0' || e.Kind != GTK_TYPE_FRAME) {
                     EXPECT_EQ(a.y, MulDiv(e.Y, by, 8));
                     EXPECT_EQ(a.height, MulDiv(e.H, by, 8));
                 } else { // a group box without text: its line starts half a text height down
                     EXPECT_EQ(a.y + a.height, MulDiv(e.Y, by, 8) + MulDiv(e.H, by, 8));
                 }
             }
             checked = true;
             return true;
         },
         Key(XK_Return)});
    EXPECT_EQ(Driver_Error, "");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(checked);
}

// ---------------------------------------------------------------------------------------------
// Defaults and choices
// ---------------------------------------------------------------------------------------------

TEST_F(SetupDialog, RunDemoUntouchedGivesTheDefaultsAndLeavesNoWindow)
{
    static gpointer window = nullptr;
    intptr_t result = RunDialog({DialogReady(), WaitChecked(IDC_640X480, BST_CHECKED),
                                 [] {
                                     window = DialogWindow();
                                     g_object_add_weak_pointer(G_OBJECT(window), &window);
                                     return true;
                                 },
                                 Key(XK_Return)});
    EXPECT_EQ(Driver_Error, "");
    EXPECT_EQ(result, 0);
    EXPECT_OPTIONS((Options{640, 480, 16, 1, 0, 0}));
    // When the call returns the window is gone: freed in GTK, and off the display.
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(DialogWindowsOnDisplay(), 0);
    EXPECT_FALSE(gtk_events_pending());
}

TEST_F(SetupDialog, ChoicesMadeWithTheMouseAreReadOnRunDemo)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Clicks;
        std::vector<std::pair<int, uint32_t>> States; // waited for before "Run Demo"
        Options Expected;
    };
    const std::vector<Case> cases = {
        {"1024x768, 32bit, windowed, no music",
         {"1024x768", "32bit", "Fullscreen", "No Music"},
         {{IDC_1024X768, BST_CHECKED},
          {IDC_32BIT, BST_CHECKED},
          {IDC_FULLSCREEN, BST_UNCHECKED},
          {IDC_NO_MUSIC, BST_CHECKED}},
         {1024, 768, 32, 0, 1, 0}},
        {"hardware support changes nothing else",
         {"Hardware Support"},
         {{IDC_HARDWARE_SOUND, BST_CHECKED}},
         {640, 480, 16, 1, 0, 1}},
        {"a radio click clears the others of its group",
         {"1024x768", "800x600", "32bit", "16bit"},
         {{IDC_800X600, BST_CHECKED},
          {IDC_1024X768, BST_UNCHECKED},
          {IDC_640X480, BST_UNCHECKED},
          {IDC_16BIT, BST_CHECKED},
          {IDC_32BIT, BST_UNCHECKED}},
         {800, 600, 16, 1, 0, 0}},
        {"a check box clicked twice is as before",
         {"No Music", "No Music"},
         {{IDC_NO_MUSIC, BST_UNCHECKED}},
         {640, 480, 16, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetOptions();
        std::vector<Step> script{DialogReady()};
        for (const char* text : c.Clicks) {
            script.push_back(Click(text));
            script.push_back(WaitFocus(text)); // each click has landed before the next
        }
        for (auto [id, state] : c.States) script.push_back(WaitChecked(id, state));
        script.push_back(Click("Run Demo"));
        intptr_t result = RunDialog(script);
        EXPECT_EQ(Driver_Error, "");
        EXPECT_EQ(result, 0);
        EXPECT_OPTIONS(c.Expected);
        // Each click reached the procedure as its command, the last one "Run Demo".
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.front(), WM_INITDIALOG);
        EXPECT_EQ(Messages.back(), 0x10000u | IDOK);
        EXPECT_EQ(Messages.size(), c.Clicks.size() + 2);
    }
}

// Tab between the two buttons (the only tab stops), arrows inside a group, Space on the
// focused check box, Enter for IDOK wherever the focus is but on "Exit Setup".
TEST_F(SetupDialog, KeyboardWorksAsTheDialogManagers)
{
    intptr_t result = RunDialog({
        DialogReady(), WaitFocus("Run Demo"), Key(XK_Tab), WaitFocus("Exit Setup"), Key(XK_Tab),
        WaitFocus("Run Demo"), Key(XK_Tab, XK_Shift_L), WaitFocus("Exit Setup"), Key(XK_Up),
        WaitFocus("Run Demo"), // the two buttons share a group; texts are skipped
        Key(XK_Up), WaitFocus("Exit Setup"),
        // A click puts the focus on a radio button; Down selects the next of its group.
        Click("640x480"), WaitFocus("640x480"), Key(XK_Down), WaitFocus("800x600"),
        WaitChecked(IDC_800X600, BST_CHECKED), WaitChecked(IDC_640X480, BST_UNCHECKED),
        Key(XK_Down), WaitChecked(IDC_1024X768, BST_CHECKED), Key(XK_Down),
        WaitChecked(IDC_640X480, BST_CHECKED), // wraps inside the group
        Key(XK_Up), WaitChecked(IDC_1024X768, BST_CHECKED),
        // Space toggles the focused check box.
        Click("Hardware Support"), WaitChecked(IDC_HARDWARE_SOUND, BST_CHECKED), Key(XK_space),
        WaitChecked(IDC_HARDWARE_SOUND, BST_UNCHECKED), Key(XK_space),
        WaitChecked(IDC_HARDWARE_SOUND, BST_CHECKED),
        // Tab from a check box goes on to the next tab stop.
        Key(XK_Tab), WaitFocus("Run Demo"), Click("No Music"),
        WaitChecked(IDC_NO_MUSIC, BST_CHECKED),
        Key(XK_Return), // focus on a check box: IDOK
    });
    EXPECT_EQ(Driver_Error, "");
    EXPECT_EQ(result, 0);
    EXPECT_OPTIONS((Options{1024, 768, 16, 1, 1, 1}));
}

// ---------------------------------------------------------------------------------------------
// The ways out that end the process, each in a child process
// ---------------------------------------------------------------------------------------------

// Runs the dialog with the script in this (child) process: the process must end inside the
// dialog; coming back from it ends with exit code 3 instead.
[[noreturn]] void ExitThroughDialog(std::vector<Step> script)
{
    RunDialog(std::move(script));
    std::fprintf(stderr, "came back from the dialog: %s\n", Driver_Error.c_str());
    std::_Exit(3);
}

TEST_F(SetupDialog, ExitSetupEscapeAndClosingEndTheProcessWithExitCodeZero)
{
    struct Case {
        const char* Name;
        std::vector<Step> Script;
    };
    const std::vector<Case> cases = {
        {"Exit Setup clicked", {DialogReady(), Click("Exit Setup")}},
        {"Escape", {DialogReady(), Key(XK_Escape)}},
        {"Enter on a focused Exit Setup",
         {DialogReady(), Key(XK_Tab), WaitFocus("Exit Setup"), Key(XK_Return)}},
        {"window manager's close", {DialogReady(), WindowManagerClose()}},
        {"Alt+F4", {DialogReady(), Key(XK_F4, XK_Alt_L)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EXIT(ExitThroughDialog(c.Script), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(DialogWindowsOnDisplay(), 0);
    }
}

// A close reaches the procedure as WM_CLOSE, and the procedure's command 101 comes back
// through the layer; seen here from a procedure that ends the dialog instead of the process.
TEST_F(SetupDialog, CloseReachesTheProcedureAsWmCloseThenCommand101)
{
    static std::vector<uint32_t> seen;
    seen.clear();
    intptr_t result = RunDialog(
        {DialogReady(), WindowManagerClose()},
        [](DialogHandle dialog, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
            if (message == WM_INITDIALOG) Current_Dialog = dialog;
            seen.push_back(message == WM_COMMAND ? 0x10000u | uint32_t(wParam & 0xFFFF) : message);
            if (message == WM_CLOSE) {
                PlatformSendDialogMessage(dialog, WM_COMMAND, IDC_CLOSE, 0);
                return 1;
            }
            if (message == WM_COMMAND && (wParam & 0xFFFF) == IDC_CLOSE)
                PlatformEndDialog(dialog, 5);
            return message == WM_INITDIALOG;
        });
    EXPECT_EQ(Driver_Error, "");
    EXPECT_EQ(result, 5);
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_INITDIALOG, WM_CLOSE, 0x10000u | IDC_CLOSE}));
}

// ---------------------------------------------------------------------------------------------
// The layer's button calls, the locale, and no display
// ---------------------------------------------------------------------------------------------

// Checked in WM_INITDIALOG; ending there means the dialog never shows.
TEST_F(SetupDialog, ButtonCallsSetAndClearRadioGroupsAndCheckBoxes)
{
    static std::vector<uint32_t> states;
    states.clear();
    intptr_t result =
        RunDialog({}, [](DialogHandle d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
            if (message != WM_INITDIALOG) return 0;
            auto take = [&](int id) { states.push_back(PlatformIsDlgButtonChecked(d, id)); };
            take(IDC_640X480);
            take(IDC_800X600);
            take(IDC_1024X768);
            take(IDC_FULLSCREEN); // 0 0 0 0
            PlatformCheckRadioButton(d, IDC_640X480, IDC_1024X768, IDC_800X600);
            take(IDC_640X480);
            take(IDC_800X600);
            take(IDC_1024X768); // 0 1 0
            PlatformCheckRadioButton(d, IDC_640X480, IDC_1024X768, IDC_1024X768);
            take(IDC_800X600);
            take(IDC_1024X768);                                     // 0 1
            PlatformCheckDlgButton(d, IDC_1024X768, BST_UNCHECKED); // none
            take(IDC_640X480);
            take(IDC_800X600);
            take(IDC_1024X768); // 0 0 0
            PlatformCheckDlgButton(d, IDC_32BIT, BST_CHECKED);
            take(IDC_16BIT);
            take(IDC_32BIT);
            take(IDC_640X480); // 0 1 0
            PlatformCheckDlgButton(d, IDC_FULLSCREEN, BST_CHECKED);
            take(IDC_FULLSCREEN); // 1
            PlatformCheckDlgButton(d, IDC_FULLSCREEN, BST_UNCHECKED);
            take(IDC_FULLSCREEN);                                           // 0
            states.push_back(PlatformCheckDlgButton(d, 999, BST_CHECKED));  // false
            states.push_back(PlatformIsDlgButtonChecked(d, 999));           // 0
            states.push_back(PlatformCheckDlgButton(d, IDOK, BST_CHECKED)); // a push button: false
            PlatformEndDialog(d, 7);
            return 1;
        });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(states,
              (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}));
    // Calls on a dialog that is gone, or on none, do nothing.
    EXPECT_FALSE(PlatformEndDialog(nullptr, 0));
    EXPECT_FALSE(PlatformCheckDlgButton(nullptr, IDC_FULLSCREEN, BST_CHECKED));
    EXPECT_FALSE(PlatformCheckRadioButton(nullptr, 301, 303, 301));
    EXPECT_EQ(PlatformIsDlgButtonChecked(nullptr, IDC_FULLSCREEN), BST_UNCHECKED);
    EXPECT_EQ(PlatformSendDialogMessage(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(PlatformDialogBox(&Program_Module, "NoSuchDialog", RecordingProc, 0),
              DIALOG_BAD_TEMPLATE);
    EXPECT_EQ(PlatformDialogBox(&Program_Module, "SetupDialog", nullptr, 0), DIALOG_BAD_TEMPLATE);
}

// Templates that do not read are dialogs that cannot be shown, for that reason and not for
// want of a display (there is one here); they never reach the display.
TEST_F(SetupDialog, TemplatesThatDoNotReadCannotBeShown)
{
    const char* valid = "DIALOG 0x10C808C4 0 0 100 50 8 \"MS Sans Serif\" \"Small\"\n"
                        "PUSHBUTTON 1 TABSTOP \"OK\" 10 10 40 14\n";
    const char* broken[] = {
        "",                                                                       // nothing
        "# only a comment\n",                                                     // no DIALOG line
        "PUSHBUTTON 1 TABSTOP \"OK\" 10 10 40 14\n",                              // control first
        "DIALOG 0x10C808C4 0 0 100 50 8 \"MS Sans Serif\" \"Small\n",             // text not closed
        "DIALOG 0x10C808C4 0 0 100 50 8 \"MS Sans Serif\"\n",                     // caption missing
        "DIALOG 0x10C808C4 0 0 100 50 999 \"F\" \"C\"\n",                         // font size
        "DIALOG 0x10C808C4 0 0 0 50 8 \"F\" \"C\"\n",                             // empty size
        "DIALOG 0x1FFFFFFFF 0 0 100 50 8 \"F\" \"C\"\n",                          // style too wide
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nDIALOG 0 0 0 100 50 8 \"F\" \"C\"\n", // two
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nLISTBOX 5 0 \"x\" 1 1 1 1\n",         // unknown kind
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 DEFAULT \"x\" 1 1 1 1\n", // flag
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 0 \"x\" 1 1 99999 1\n",   // size
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON -7 0 \"x\" 1 1 1 1\n",      // id
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 0 \"x\" 1 1 1\n",         // short
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 0 \"x\" 1 1 1 1 1\n",     // long
        "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 0 \"x\" 1 1 1 1x\n",      // number
    };
    auto run = [](const std::string& text) {
        EmbeddedResource resource{"T", "DIALOG", reinterpret_cast<const uint8_t*>(text.data()),
                                  uint32_t(text.size())};
        EmbeddedModule module{&resource, 1};
        return PlatformDialogBox(
            &module, "T",
            [](DialogHandle d, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
                if (m == WM_INITDIALOG) PlatformEndDialog(d, 9); // never shown
                return 1;
            },
            0);
    };
    EXPECT_EQ(run(valid), 9);
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_EQ(run(text), DIALOG_BAD_TEMPLATE);
    }
    // 65 controls are more than a dialog may hold.
    std::string many = "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\n";
    for (int i = 0; i < 65; i++) many += "LTEXT -1 0 \"x\" 1 1 1 1\n";
    EXPECT_EQ(run(many), DIALOG_BAD_TEMPLATE);
    // The data is read by its length: a template cut inside a text does not read on.
    std::string cut = std::string(valid).substr(0, std::strlen(valid) - 16);
    EXPECT_EQ(run(cut), DIALOG_BAD_TEMPLATE);
}

// GTK would set the C library's locale from the environment; numbers must keep '.' and the
// "C" locale whatever LANG says.
TEST_F(SetupDialog, KeepsTheCLocale)
{
    EXPECT_EXIT(
        {
            setenv("LC_ALL", "C.UTF-8", 1);
            intptr_t r =
                RunDialog({}, [](DialogHandle d, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
                    if (m == WM_INITDIALOG) PlatformEndDialog(d, 0);
                    return 1;
                });
            const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 0.5);
            std::_Exit(
                r == 0 && std::strcmp(numeric, "C") == 0 && std::strcmp(text, "0.5") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SetupDialog, CannotBeShownWithoutADisplay)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            intptr_t r = PlatformDialogBox(&Program_Module, "SetupDialog", SetupDialogProc, 0);
            std::_Exit(r == DIALOG_NO_DISPLAY ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$"); // the layer says nothing: the program does
}

// The program's dialog step with a module whose template does not read (line 2 is short).
[[noreturn]] void ShowBrokenSetupDialog()
{
    const std::string text = "DIALOG 0 0 0 100 50 8 \"F\" \"C\"\nPUSHBUTTON 1 0 \"x\" 1\n";
    EmbeddedResource resource{"SetupDialog", "DIALOG",
                              reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size())};
    EmbeddedModule module{&resource, 1};
    App_Instance = &module;
    ShowSetupDialog();
    std::_Exit(3);
}

// The program's own words when its dialog cannot be shown: one line saying which step failed
// (after the layer's line naming a template's bad line), then exit code 0.
TEST_F(SetupDialog, TheProgramSaysWhyItsDialogCannotBeShown)
{
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            App_Instance = &Program_Module;
            ShowSetupDialog();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "^tidal-hum: no display to show the setup dialog on\n$");
    EXPECT_EXIT(ShowBrokenSetupDialog(), ::testing::ExitedWithCode(0),
                "^dialog template: line 2 does not read\n"
                "tidal-hum: the setup dialog's template is missing or does not read\n$");
}

} // namespace

int main(int argc, char** argv)
{
    // Each child of a death test starts afresh: GTK and its display connection are not shared.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
