/*
 * Asks the X server, over the display connection that SDL already holds, about the window manager
 * and the key repeat, and writes a window's icon property. Each of these functions goes through
 * x11Display first, and a null display there gives the fallback answer: true, nothing or false.
 * The same three answers are the whole implementation in a build without Xlib or SDL's X11 driver.
 * No state is kept between calls.
 */
#include "platform/sdl/x11_desktop.h"

#include <SDL_syswm.h>

#if defined(LULLAWAY_XLIB) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#define LULLAWAY_ASK_X 1
#endif

namespace platform::sdl {

#ifdef LULLAWAY_ASK_X

namespace {

Display* x11Display(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know which layout of the struct the caller has, so it must be set
    // before the query.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or None.
Window supportingWindow(Display* display, Window owner, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    // Reads at most one 32-bit item. A successful call can still report a missing property or one
    // of another type, so type, format and count are checked before the cast.
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return named;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool hasWindowManager(SDL_Window* window) {
    Display* display = x11Display(window);
    if (display == nullptr) return true;
    // A running window manager puts a window's id on the root window and on that window itself;
    // a manager that has gone leaves a stale id, whose window no longer exists.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Errors of earlier requests arrive here, while the previous handler is still set; only this
    // check's own are swallowed.
    XSync(display, False);
    auto* previous = XSetErrorHandler(ignoreErrors);
    const Window named = supportingWindow(display, DefaultRootWindow(display), check);
    // The named window must name itself too. With a stale id the second read raises an X error,
    // which Xlib's default handler answers by ending the program.
    const bool running = named != None && supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return running;
}

std::optional<realtime::Typematic> desktopTypematic(SDL_Window* window) {
    Display* display = x11Display(window);
    if (display == nullptr) return std::nullopt;
    XKeyboardState state{};
    XGetKeyboardControl(display, &state);
    unsigned delay = 0, interval = 0;
    if (state.global_auto_repeat == AutoRepeatModeOff || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval) ||
        delay == 0 || interval == 0)
        return std::nullopt;
    return realtime::Typematic{Nanos{delay} * NanosPerMilli, Nanos{interval} * NanosPerMilli};
}

bool setIcons(SDL_Window* window, const std::vector<IconImage>& icons) {
    Display* display = x11Display(window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (display == nullptr || !SDL_GetWindowWMInfo(window, &info)) return false;
    // Width, height and the pixels of each icon in turn, as longs: Xlib's format 32 is a long.
    std::vector<unsigned long> property;
    for (const IconImage& icon : icons) {
        // The size goes in twice because icons are square: a 16 × 16 icon takes 2 + 256 = 258
        // entries.
        property.push_back(static_cast<unsigned long>(icon.size));
        property.push_back(static_cast<unsigned long>(icon.size));
        property.insert(property.end(), icon.pixels.begin(), icon.pixels.end());
    }
    const Atom name = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, name, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(property.data()), static_cast<int>(property.size()));
    // XChangeProperty only queues its request; the flush sends it without waiting for a reply.
    XFlush(display);
    return true;
}

#else

bool hasWindowManager(SDL_Window*) { return true; }

std::optional<realtime::Typematic> desktopTypematic(SDL_Window*) { return std::nullopt; }

bool setIcons(SDL_Window*, const std::vector<IconImage>&) { return false; }

#endif

}  // namespace platform::sdl
