// Preloaded into the real program (LD_PRELOAD) by a test: a request that makes, shows or changes a window sent on
// an X connection once the process was told that it broke (xcb_connection_has_error said so to the program or to
// the toolkit: the X server ended) is said on standard error, "[pid] X request after the connection broke:
// <name>", and then made as usual. The program's own calls and the toolkit's pass here alike. A request between
// the X server's end and the next question is none the process could have held back: another thread of it (the
// toolkit's reader) may find the break in between, and the X server may end at any moment.

#include <atomic>
#include <cstdint>
#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

extern "C" {

struct xcb_connection_t;
struct xcb_void_cookie_t {
  unsigned int sequence;
};
struct _XDisplay;

}  // extern "C"

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The connections the process was told are broken; a broken connection stays broken.
constexpr int kKeptConnections = 16;
std::atomic<xcb_connection_t*> g_toldBroken[kKeptConnections];

bool Broken(xcb_connection_t* connection) {
  if (!connection) return false;
  for (const auto& told : g_toldBroken) {
    if (told.load() == connection) return true;
  }
  return false;
}

void NoteBroken(xcb_connection_t* connection) {
  if (Broken(connection)) return;
  for (auto& told : g_toldBroken) {
    xcb_connection_t* empty = nullptr;
    if (told.compare_exchange_strong(empty, connection) || empty == connection) return;
  }
}

void Say(xcb_connection_t* connection, const char* name) {
  if (Broken(connection)) {
    std::fprintf(stderr, "[%d] X request after the connection broke: %s\n", static_cast<int>(::getpid()), name);
  }
}

}  // namespace

extern "C" int xcb_connection_has_error(xcb_connection_t* c) {
  using Function = int (*)(xcb_connection_t*);
  static const auto next = Next<Function>("xcb_connection_has_error");
  const int error = next ? next(c) : 0;
  if (error != 0) NoteBroken(c);
  return error;
}

#define CORVANE_WATCH(name, parameters, arguments)                                        \
  extern "C" xcb_void_cookie_t name parameters {                                          \
    using Function = xcb_void_cookie_t(*) parameters;                                     \
    static const auto next = Next<Function>(#name);                                      \
    Say(c, #name);                                                                        \
    return next ? next arguments : xcb_void_cookie_t{0};                                  \
  }

CORVANE_WATCH(xcb_create_window,
              (xcb_connection_t * c, std::uint8_t depth, std::uint32_t window, std::uint32_t parent, std::int16_t x,
               std::int16_t y, std::uint16_t width, std::uint16_t height, std::uint16_t border, std::uint16_t kind,
               std::uint32_t visual, std::uint32_t mask, const void* values),
              (c, depth, window, parent, x, y, width, height, border, kind, visual, mask, values))
CORVANE_WATCH(xcb_map_window, (xcb_connection_t * c, std::uint32_t window), (c, window))
CORVANE_WATCH(xcb_configure_window, (xcb_connection_t * c, std::uint32_t window, std::uint16_t mask, const void* values),
              (c, window, mask, values))
CORVANE_WATCH(xcb_change_window_attributes,
              (xcb_connection_t * c, std::uint32_t window, std::uint32_t mask, const void* values),
              (c, window, mask, values))
CORVANE_WATCH(xcb_change_property,
              (xcb_connection_t * c, std::uint8_t mode, std::uint32_t window, std::uint32_t property,
               std::uint32_t type, std::uint8_t format, std::uint32_t length, const void* data),
              (c, mode, window, property, type, format, length, data))
CORVANE_WATCH(xcb_set_input_focus, (xcb_connection_t * c, std::uint8_t revert, std::uint32_t focus, std::uint32_t time),
              (c, revert, focus, time))

// Xlib's, which the toolkit uses for a window's title and properties as it makes the window: on a broken connection
// Xlib itself is past use (said before the call, which may not return).
namespace {

void SayOfXlib(_XDisplay* display, const char* name) {
  using ConnectionOf = xcb_connection_t* (*)(_XDisplay*);
  static const auto connectionOf = reinterpret_cast<ConnectionOf>(::dlsym(RTLD_DEFAULT, "XGetXCBConnection"));
  if (connectionOf) Say(connectionOf(display), name);
}

}  // namespace

extern "C" void XSetWMName(_XDisplay* display, unsigned long window, void* name) {
  using Function = void (*)(_XDisplay*, unsigned long, void*);
  static const auto next = Next<Function>("XSetWMName");
  SayOfXlib(display, "XSetWMName");
  if (next) next(display, window, name);
}

extern "C" int XChangeProperty(_XDisplay* display, unsigned long window, unsigned long property, unsigned long type,
                               int format, int mode, const unsigned char* data, int elements) {
  using Function = int (*)(_XDisplay*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
  static const auto next = Next<Function>("XChangeProperty");
  SayOfXlib(display, "XChangeProperty");
  return next ? next(display, window, property, type, format, mode, data, elements) : 0;
}
