// dialog_gtk.cpp -- the modal dialog calls of platform.h on GTK 3.
//
// A dialog is built from a template found in the module by name, type "DIALOG": a small text
// (see assets/setup_dialog.txt) with the dialog's style, size, font and caption, and one line
// per control with its kind, identifier, flags, text and rectangle in dialog units. Kinds
// handled: group box, automatic check box, automatic radio button, left-aligned static text,
// push button. Every field is range-checked where it is read; a template that does not parse
// is a dialog that cannot be shown (DIALOG_BAD_TEMPLATE, told apart from DIALOG_NO_DISPLAY).
//
// Layout. Dialog units are converted to pixels from the dialog font's base units, its
// average character width (measured across "A".."Z" "a".."z" and rounded) and its full
// height: x pixels = x * width / 4 and y pixels = y * height / 8, each value rounded on its
// own. The template names an 8-point bitmap face that is not installed here; the system's
// "Sans" face at the template's point size stands in for it, and the base units come from
// that face, so the texts keep their place in their rectangles. Every control is placed at
// its rectangle in a GtkFixed whose size is the dialog's client area; the theme's paddings
// are trimmed so the controls keep to that size, and a static text that the stand-in face
// makes wider than its rectangle is drawn just small enough to fit it.
//
// Keyboard, as a dialog manager does it: focus starts on the first control with a tab stop;
// Tab and Shift+Tab move between controls with a tab stop; the arrow keys move inside a group
// (controls from one with the group flag to the next) and select an automatic radio button
// they land on; Space presses the focused button or toggles the focused check box; Enter sends
// IDOK (or the focused push button's id); Escape sends IDCANCEL; Alt+F4 and the window
// manager's close send WM_CLOSE to the procedure.
//
// Radio groups: automatic radio buttons between two group flags form one group, and clicking
// one clears the others. GTK keeps one button of a radio group always on, so each group also
// holds a hidden button that is on while none of the visible ones is: a group can start with
// nothing checked, and can be cleared, as the procedure expects.
//
// Ending: PlatformEndDialog only marks the dialog; the modal loop sees the mark once the
// procedure has returned, destroys the window, waits for the display to confirm and handles
// every event still waiting, so nothing of the dialog is left when PlatformDialogBox returns.
#include "platform/platform.h"

#include "assets/resources.h"
#include "platform/display_loss.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Style bits the builder looks at.
constexpr uint32_t WS_CAPTION_BITS = 0x00C00000; // caption bar
constexpr uint32_t WS_SYSMENU_BIT = 0x00080000;  // system menu: the close box
constexpr uint32_t DS_CENTER_BIT = 0x00000800;   // centred on the screen

// Limits on what a template may hold.
constexpr int Max_Controls = 64;       // controls in one dialog
constexpr int Max_Dialog_Units = 2000; // any coordinate or size, in dialog units
constexpr int Max_Text_Length = 255;   // bytes of one text
constexpr int Min_Font_Points = 4;     // the dialog font's size range
constexpr int Max_Font_Points = 72;

enum ControlKind { GroupBox, AutoCheckBox, AutoRadioButton, LeftText, PushButton };

struct DialogControl {
    ControlKind Kind;
    int Id;       // -1: never addressed
    bool Group;   // starts a group
    bool TabStop; // reached by Tab
    std::string Text;
    int X, Y, Width, Height; // dialog units
    int GroupIndex;          // which group it belongs to (counted from the template's group flags)
    GtkWidget* Widget;
    GtkWidget* Hidden; // radio buttons: the group's hidden "none checked" button
};

struct DialogTemplate {
    uint32_t Style;
    int X, Y, Width, Height;
    int FontPoints;
    std::string FontFace;
    std::string Caption;
    std::vector<DialogControl> Controls;
};

} // namespace

struct PlatformDialog {
    DialogProc Proc;
    DialogTemplate Template;
    GtkWidget* Window;
    std::vector<GtkWidget*> HiddenRadios;
    bool Ended;
    intptr_t Result;
    int Quiet; // > 0 while the layer itself changes a button: no WM_COMMAND for that
};

namespace {

std::vector<PlatformDialog*> Live_Dialogs; // dialogs between build and destruction
int Gtk_State = 0;                         // 0 not tried, 1 ready, -1 no display

// ---------------------------------------------------------------------------------------------
// Template text
// ---------------------------------------------------------------------------------------------

// A cursor over one line of the template.
struct LineReader {
    const char* At;
    const char* End;
};

void SkipBlanks(LineReader& r)
{
    while (r.At < r.End && (*r.At == ' ' || *r.At == '\t' || *r.At == '\r')) r.At++;
}

// A bare word (up to the next blank).
bool ReadWord(LineReader& r, std::string& word)
{
    SkipBlanks(r);
    const char* start = r.At;
    while (r.At < r.End && *r.At != ' ' && *r.At != '\t' && *r.At != '\r' && *r.At != '"') r.At++;
    word.assign(start, size_t(r.At - start));
    return !word.empty();
}

// A decimal integer (optionally negative) or 0x hex, within [lo, hi]. A leading zero is
// still decimal.
bool ReadNumber(LineReader& r, long long lo, long long hi, long long& value)
{
    std::string word;
    if (!ReadWord(r, word) || word.size() > 12) return false;
    bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
    if (end == word.c_str() || *end != '\0' || v < lo || v > hi) return false;
    value = v;
    return true;
}

bool ReadInt(LineReader& r, int lo, int hi, int& value)
{
    long long v = 0;
    if (!ReadNumber(r, lo, hi, v)) return false;
    value = int(v);
    return true;
}

// A text in double quotes; it may be empty and holds no quote or control character.
bool ReadQuoted(LineReader& r, std::string& text)
{
    SkipBlanks(r);
    if (r.At >= r.End || *r.At != '"') return false;
    r.At++;
    const char* start = r.At;
    while (r.At < r.End && *r.At != '"') {
        if (static_cast<unsigned char>(*r.At) < 0x20) return false;
        r.At++;
    }
    if (r.At >= r.End || r.At - start > Max_Text_Length) return false;
    text.assign(start, size_t(r.At - start));
    r.At++;
    return true;
}

bool AtLineEnd(LineReader& r)
{
    SkipBlanks(r);
    return r.At == r.End;
}

bool ReadControl(LineReader& r, const std::string& kind, DialogControl& c)
{
    if (kind == "GROUPBOX")
        c.Kind = GroupBox;
    else if (kind == "AUTOCHECKBOX")
        c.Kind = AutoCheckBox;
    else if (kind == "AUTORADIOBUTTON")
        c.Kind = AutoRadioButton;
    else if (kind == "LTEXT")
        c.Kind = LeftText;
    else if (kind == "PUSHBUTTON")
        c.Kind = PushButton;
    else
        return false;

    std::string flags;
    if (!ReadInt(r, -1, 0xFFFF, c.Id) || !ReadWord(r, flags)) return false;
    c.Group = c.TabStop = false;
    if (flags != "0") {
        size_t start = 0;
        while (start <= flags.size()) {
            size_t bar = flags.find('|', start);
            std::string flag =
                flags.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            if (flag == "GROUP")
                c.Group = true;
            else if (flag == "TABSTOP")
                c.TabStop = true;
            else
                return false;
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    return ReadQuoted(r, c.Text) && ReadInt(r, 0, Max_Dialog_Units, c.X) &&
           ReadInt(r, 0, Max_Dialog_Units, c.Y) && ReadInt(r, 0, Max_Dialog_Units, c.Width) &&
           ReadInt(r, 0, Max_Dialog_Units, c.Height) && AtLineEnd(r);
}

// Parses the whole template; false on the first line that does not read.
bool ParseTemplate(const uint8_t* data, uint32_t size, DialogTemplate& t)
{
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    bool haveDialog = false;
    int group = -1;
    int lineNumber = 0;
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (lineEnd == nullptr) lineEnd = end;
        LineReader r{at, lineEnd};
        at = lineEnd < end ? lineEnd + 1 : end;
        lineNumber++;

        SkipBlanks(r);
        if (r.At == r.End || *r.At == '#') continue;
        std::string keyword;
        ReadWord(r, keyword);
        bool ok;
        if (keyword == "DIALOG") {
            long long style = 0;
            ok = !haveDialog && ReadNumber(r, 0, 0xFFFFFFFFll, style) &&
                 ReadInt(r, 0, Max_Dialog_Units, t.X) && ReadInt(r, 0, Max_Dialog_Units, t.Y) &&
                 ReadInt(r, 1, Max_Dialog_Units, t.Width) &&
                 ReadInt(r, 1, Max_Dialog_Units, t.Height) &&
                 ReadInt(r, Min_Font_Points, Max_Font_Points, t.FontPoints) &&
                 ReadQuoted(r, t.FontFace) && ReadQuoted(r, t.Caption) && AtLineEnd(r);
            t.Style = uint32_t(style);
            haveDialog = ok;
        } else {
            DialogControl c{};
            ok = haveDialog && int(t.Controls.size()) < Max_Controls && ReadControl(r, keyword, c);
            if (ok) {
                if (c.Group || group < 0) group++;
                c.GroupIndex = group;
                t.Controls.push_back(c);
            }
        }
        if (!ok) {
            std::fprintf(stderr, "dialog template: line %d does not read\n", lineNumber);
            return false;
        }
    }
    return haveDialog;
}

// ---------------------------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------------------------

// The font's base units in pixels: average character width and full height.
struct BaseUnits {
    int X, Y;
};

int MulDiv(int value, int numerator, int denominator)
{
    long long v = (long long)value * numerator;
    return int(v >= 0 ? (v + denominator / 2) / denominator : (v - denominator / 2) / denominator);
}

BaseUnits MeasureBaseUnits(GtkWidget* window, const PangoFontDescription* font)
{
    PangoContext* context = gtk_widget_create_pango_context(window);
    pango_context_set_font_description(context, font);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
    int height = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) +
                              pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    g_object_unref(context);
    // Half the alphabet's width over 26 letters, rounded: the average character width.
    BaseUnits units{(logical.width / 26 + 1) / 2, height};
    units.X = std::max(units.X, 1);
    units.Y = std::max(units.Y, 1);
    return units;
}

// ---------------------------------------------------------------------------------------------
// Messages to the procedure
// ---------------------------------------------------------------------------------------------

bool IsLive(DialogHandle dialog)
{
    return dialog != nullptr &&
           std::find(Live_Dialogs.begin(), Live_Dialogs.end(), dialog) != Live_Dialogs.end();
}

DialogControl* FindControl(DialogHandle dialog, int id)
{
    for (DialogControl& c : dialog->Template.Controls)
        if (c.Id == id && c.Id != -1) return &c;
    return nullptr;
}

intptr_t SendToProc(PlatformDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (dialog->Ended) return 0; // marked to close: nothing more reaches the procedure
    return dialog->Proc(dialog, message, wParam, lParam);
}

// WM_COMMAND with the control id in the low 16 bits and the notification (0: clicked) above.
void SendCommand(PlatformDialog* dialog, int id)
{
    SendToProc(dialog, WM_COMMAND, uintptr_t(uint16_t(id)), 0);
}

// ---------------------------------------------------------------------------------------------
// Signals
// ---------------------------------------------------------------------------------------------

struct ClickTarget {
    PlatformDialog* Dialog;
    int Index;
};

void OnClicked(GtkButton* button, gpointer data)
{
    ClickTarget* target = static_cast<ClickTarget*>(data);
    PlatformDialog* dialog = target->Dialog;
    if (dialog->Quiet > 0) return;
    const DialogControl& c = dialog->Template.Controls[size_t(target->Index)];
    // GTK also reports the radio button a click turned off; only the one clicked counts.
    if (c.Kind == AutoRadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        return;
    SendCommand(dialog, c.Id);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    SendToProc(static_cast<PlatformDialog*>(data), WM_CLOSE, 0, 0);
    return TRUE; // the window stays until the procedure ends the dialog
}

int FocusedControl(PlatformDialog* dialog)
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog->Window));
    const std::vector<DialogControl>& controls = dialog->Template.Controls;
    for (size_t i = 0; i < controls.size(); i++)
        if (controls[i].Widget == focus) return int(i);
    return -1;
}

bool CanFocus(const DialogControl& c)
{
    return c.Kind != GroupBox && c.Kind != LeftText && gtk_widget_get_sensitive(c.Widget);
}

// Next (step +1) or previous (-1) control with a tab stop after `from`, wrapping.
void MoveTab(PlatformDialog* dialog, int from, int step)
{
    const std::vector<DialogControl>& controls = dialog->Template.Controls;
    int n = int(controls.size());
    int i = from < 0 ? (step > 0 ? -1 : n) : from;
    for (int k = 0; k < n; k++) {
        i = ((i + step) % n + n) % n;
        if (controls[size_t(i)].TabStop && CanFocus(controls[size_t(i)])) {
            gtk_widget_grab_focus(controls[size_t(i)].Widget);
            return;
        }
    }
}

// Next or previous control of the focused control's group, wrapping inside the group; an
// automatic radio button reached this way is selected.
void MoveInGroup(PlatformDialog* dialog, int from, int step)
{
    if (from < 0) return;
    std::vector<DialogControl>& controls = dialog->Template.Controls;
    int group = controls[size_t(from)].GroupIndex;
    std::vector<int> members;
    for (size_t i = 0; i < controls.size(); i++)
        if (controls[i].GroupIndex == group) members.push_back(int(i));
    auto at = std::find(members.begin(), members.end(), from);
    int n = int(members.size());
    int k = int(at - members.begin());
    for (int tries = 0; tries < n; tries++) {
        k = ((k + step) % n + n) % n;
        DialogControl& c = controls[size_t(members[size_t(k)])];
        if (!CanFocus(c)) continue;
        gtk_widget_grab_focus(c.Widget);
        if (c.Kind == AutoRadioButton && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c.Widget)))
            gtk_button_clicked(GTK_BUTTON(c.Widget));
        return;
    }
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data)
{
    PlatformDialog* dialog = static_cast<PlatformDialog*>(data);
    guint mods = event->state & gtk_accelerator_get_default_mod_mask();
    int focused = FocusedControl(dialog);
    switch (event->keyval) {
    case GDK_KEY_Escape: SendCommand(dialog, IDCANCEL); return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        // A focused push button is the default button while it has the focus.
        if (focused >= 0 && dialog->Template.Controls[size_t(focused)].Kind == PushButton)
            SendCommand(dialog, dialog->Template.Controls[size_t(focused)].Id);
        else
            SendCommand(dialog, IDOK);
        return TRUE;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
        MoveTab(dialog, focused,
                (event->keyval == GDK_KEY_ISO_Left_Tab || (mods & GDK_SHIFT_MASK)) ? -1 : 1);
        return TRUE;
    case GDK_KEY_Left:
    case GDK_KEY_Up: MoveInGroup(dialog, focused, -1); return TRUE;
    case GDK_KEY_Right:
    case GDK_KEY_Down: MoveInGroup(dialog, focused, 1); return TRUE;
    case GDK_KEY_F4:
        if (mods == GDK_MOD1_MASK) { // Alt+F4 where no window manager took it
            SendToProc(dialog, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE; // Space and the rest: the focused control's own handling
    }
}

// Once the window is on screen, make it the keyboard's target, and let the focused control
// show its focus from the start (GTK hides it until a key is used): Enter and Space act on it.
gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer)
{
    gtk_window_set_focus_visible(GTK_WINDOW(window), TRUE);
    gtk_window_present_with_time(GTK_WINDOW(window), GDK_CURRENT_TIME);
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------

// Trims the theme to a compact dialog: the template's font, small indicators, slim buttons.
// The rules apply to windows named for it; one provider per font size, added once.
void StyleDialog(GtkWidget* window, int fontPoints)
{
    static std::vector<int> styled_sizes;
    char name[32];
    std::snprintf(name, sizeof name, "tidal-hum-dialog-%d", fontPoints);
    gtk_widget_set_name(window, name);
    if (std::find(styled_sizes.begin(), styled_sizes.end(), fontPoints) != styled_sizes.end())
        return;
    styled_sizes.push_back(fontPoints);
    char css[1024];
    std::snprintf(
        css, sizeof css,
        "#%1$s, #%1$s * { font-family: Sans; font-size: %2$dpt; }\n"
        "#%1$s button { min-height: 0; min-width: 0; padding: 0 4px; outline-offset: -3px; }\n"
        "#%1$s checkbutton, #%1$s radiobutton { min-height: 0; padding: 0; }\n"
        "#%1$s check, #%1$s radio {"
        " min-width: 11px; min-height: 11px; margin: 0 4px 0 1px; padding: 0; }\n"
        "#%1$s frame > label { padding: 0 2px; }\n",
        name, fontPoints);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

GtkWidget* MakeWidget(PlatformDialog* dialog, size_t index, GtkRadioButton*& groupHidden,
                      int& groupOfHidden)
{
    DialogControl& c = dialog->Template.Controls[index];
    const char* text = c.Text.c_str();
    switch (c.Kind) {
    case GroupBox: {
        GtkWidget* frame = gtk_frame_new(c.Text.empty() ? nullptr : text);
        gtk_frame_set_label_align(GTK_FRAME(frame), 0.0f, 0.5f);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
        return frame;
    }
    case AutoCheckBox: return gtk_check_button_new_with_label(text);
    case AutoRadioButton: {
        if (groupHidden == nullptr || groupOfHidden != c.GroupIndex) {
            // A new group: its hidden button comes first and is the one on.
            GtkWidget* hidden = gtk_radio_button_new(nullptr);
            g_object_ref_sink(hidden);
            dialog->HiddenRadios.push_back(hidden);
            groupHidden = GTK_RADIO_BUTTON(hidden);
            groupOfHidden = c.GroupIndex;
        }
        c.Hidden = GTK_WIDGET(groupHidden);
        return gtk_radio_button_new_with_label_from_widget(groupHidden, text);
    }
    case LeftText: {
        GtkWidget* label = gtk_label_new(text);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
        return label;
    }
    case PushButton: return gtk_button_new_with_label(text);
    }
    return nullptr;
}

// A text that the stand-in face makes wider than its rectangle (punctuation is relatively
// wider in it than in the template's face) is scaled down just enough to keep to it, so it
// does not run into the box around it. Measured once the label sits in the styled window.
void FitText(GtkWidget* label, int width)
{
    int natural = 0;
    PangoLayout* layout =
        gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label)));
    pango_layout_get_pixel_size(layout, &natural, nullptr);
    g_object_unref(layout);
    if (natural <= width || natural <= 0) return;
    double scale = std::max(0.75, double(width) / natural);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_scale_new(scale));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
}

// A check box or radio button whose label makes it wider than its rectangle in the stand-in
// face: its label is scaled down by the excess, the indicator and spacing keep their size.
void FitButtonLabel(GtkWidget* button, int width)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    if (label == nullptr || !GTK_IS_LABEL(label)) return;
    gtk_widget_show_all(button); // a hidden widget measures 0; the window shows it anyway
    int natural = 0;
    PangoLayout* layout =
        gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label)));
    pango_layout_get_pixel_size(layout, &natural, nullptr);
    g_object_unref(layout);
    // Scaled text rounds to whole pixels its own way: narrow by one more pixel until it fits
    // (a few tries at most; FitText never goes below three quarters).
    for (int slack = 0; slack < 4; slack++) {
        int minimum = 0;
        gtk_widget_get_preferred_width(button, &minimum, nullptr);
        if (minimum <= width) return;
        FitText(label, natural - (minimum - width) - slack);
    }
}

void BuildWindow(PlatformDialog* dialog)
{
    DialogTemplate& t = dialog->Template;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    dialog->Window = window;
    gtk_window_set_title(GTK_WINDOW(window), t.Caption.c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_decorated(GTK_WINDOW(window), (t.Style & WS_CAPTION_BITS) == WS_CAPTION_BITS);
    gtk_window_set_deletable(GTK_WINDOW(window), (t.Style & WS_SYSMENU_BIT) != 0);
    gtk_window_set_position(GTK_WINDOW(window),
                            (t.Style & DS_CENTER_BIT) ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    StyleDialog(window, t.FontPoints);

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "Sans");
    pango_font_description_set_size(font, t.FontPoints * PANGO_SCALE);
    BaseUnits units = MeasureBaseUnits(window, font);
    pango_font_description_free(font);
    auto px = [&](int du) { return MulDiv(du, units.X, 4); };
    auto py = [&](int du) { return MulDiv(du, units.Y, 8); };

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, px(t.Width), py(t.Height));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    if (!(t.Style & DS_CENTER_BIT)) gtk_window_move(GTK_WINDOW(window), px(t.X), py(t.Y));

    GtkRadioButton* groupHidden = nullptr;
    int groupOfHidden = -1;
    for (size_t i = 0; i < t.Controls.size(); i++) {
        DialogControl& c = t.Controls[i];
        GtkWidget* widget = MakeWidget(dialog, i, groupHidden, groupOfHidden);
        c.Widget = widget;
        int x = px(c.X), y = py(c.Y), w = px(c.Width), h = py(c.Height);
        if (c.Kind == GroupBox && c.Text.empty()) {
            // A group box's line runs through the middle of its text's height, text or not.
            int drop = units.Y / 2 - 1;
            y += drop;
            h -= drop;
        }
        gtk_widget_set_size_request(widget, w, h);
        if (c.Kind == PushButton || c.Kind == AutoCheckBox || c.Kind == AutoRadioButton) {
            gtk_widget_set_focus_on_click(widget, TRUE);
            ClickTarget* target = new ClickTarget{dialog, int(i)};
            g_signal_connect_data(
                widget, "clicked", G_CALLBACK(OnClicked), target,
                [](gpointer p, GClosure*) { delete static_cast<ClickTarget*>(p); },
                GConnectFlags(0));
        }
        gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
        if (c.Kind == LeftText) FitText(widget, w);
        if (c.Kind == AutoCheckBox || c.Kind == AutoRadioButton) FitButtonLabel(widget, w);
    }
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), dialog);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), dialog);
    g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), dialog);
}

// Destroys the window and waits until the display has dropped it and every event is handled.
void DestroyWindow(PlatformDialog* dialog)
{
    GdkDisplay* display = gtk_widget_get_display(dialog->Window);
    gtk_widget_destroy(dialog->Window);
    for (GtkWidget* hidden : dialog->HiddenRadios) {
        gtk_widget_destroy(hidden);
        g_object_unref(hidden);
    }
    dialog->Window = nullptr;
    dialog->HiddenRadios.clear();
    gdk_display_sync(display);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

bool StartGtk()
{
    if (Gtk_State == 0) {
        // Keep the C locale: numbers are printed and parsed with '.' whatever LANG says.
        gtk_disable_setlocale();
        Gtk_State = gtk_init_check(nullptr, nullptr) ? 1 : -1;
        if (Gtk_State == 1) EndProcessOnDisplayLoss(); // in place of GTK's exit code 1
    }
    return Gtk_State == 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The calls
// ---------------------------------------------------------------------------------------------

intptr_t PlatformDialogBox(ModuleHandle module, const char* templateName, DialogProc proc,
                           intptr_t initParam)
{
    // The caller says which of the two failed; only the template's bad line is told here.
    if (proc == nullptr) return DIALOG_BAD_TEMPLATE;
    const EmbeddedResource* resource = FindEmbeddedResource(module, templateName, "DIALOG");
    if (resource == nullptr) return DIALOG_BAD_TEMPLATE;
    PlatformDialog dialog{};
    dialog.Proc = proc;
    if (!ParseTemplate(resource->Data, resource->Size, dialog.Template)) return DIALOG_BAD_TEMPLATE;
    if (!StartGtk()) return DIALOG_NO_DISPLAY;

    BuildWindow(&dialog);
    Live_Dialogs.push_back(&dialog);

    // WM_INITDIALOG before the dialog shows; a non-zero answer puts the focus on the first
    // control with a tab stop (wParam), otherwise the procedure has placed it.
    intptr_t init = SendToProc(&dialog, WM_INITDIALOG, 0, initParam);
    if (init != 0) MoveTab(&dialog, -1, 1);
    if (!dialog.Ended) {
        gtk_widget_show_all(dialog.Window);
        gtk_window_present(GTK_WINDOW(dialog.Window));
        while (!dialog.Ended) gtk_main_iteration();
    }

    DestroyWindow(&dialog);
    Live_Dialogs.erase(std::find(Live_Dialogs.begin(), Live_Dialogs.end(), &dialog));
    return dialog.Result;
}

bool PlatformEndDialog(DialogHandle dialog, intptr_t result)
{
    if (!IsLive(dialog)) return false;
    dialog->Ended = true;
    dialog->Result = result;
    return true;
}

intptr_t PlatformSendDialogMessage(DialogHandle dialog, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam)
{
    if (!IsLive(dialog)) return 0;
    return dialog->Proc(dialog, message, wParam, lParam);
}

bool PlatformCheckDlgButton(DialogHandle dialog, int id, uint32_t state)
{
    if (!IsLive(dialog) || state > BST_CHECKED) return false;
    DialogControl* c = FindControl(dialog, id);
    if (c == nullptr || (c->Kind != AutoCheckBox && c->Kind != AutoRadioButton)) return false;
    dialog->Quiet++;
    GtkToggleButton* button = GTK_TOGGLE_BUTTON(c->Widget);
    if (state == BST_CHECKED)
        gtk_toggle_button_set_active(button, TRUE);
    else if (c->Kind == AutoCheckBox)
        gtk_toggle_button_set_active(button, FALSE);
    else if (gtk_toggle_button_get_active(button))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c->Hidden), TRUE); // group to "none"
    dialog->Quiet--;
    return true;
}

bool PlatformCheckRadioButton(DialogHandle dialog, int firstId, int lastId, int checkId)
{
    if (!IsLive(dialog) || FindControl(dialog, checkId) == nullptr) return false;
    for (const DialogControl& c : dialog->Template.Controls)
        if (c.Id >= firstId && c.Id <= lastId && c.Id != checkId && c.Id != -1)
            PlatformCheckDlgButton(dialog, c.Id, BST_UNCHECKED);
    return PlatformCheckDlgButton(dialog, checkId, BST_CHECKED);
}

uint32_t PlatformIsDlgButtonChecked(DialogHandle dialog, int id)
{
    if (!IsLive(dialog)) return BST_UNCHECKED;
    DialogControl* c = FindControl(dialog, id);
    if (c == nullptr || (c->Kind != AutoCheckBox && c->Kind != AutoRadioButton))
        return BST_UNCHECKED;
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c->Widget)) ? BST_CHECKED : BST_UNCHECKED;
}
