// Preloaded into a program under measurement, it notes the moment its first window is
// mapped and the moment the first picture of it is handed to the X server, with the CPU
// time and the resident memory of the process at that point:
//
//   map <ms since exec> frame <ms since exec> cpu <ms> rss <KiB>
//
// written to the file FIRST_FRAME_LOG names. The exec time comes from FIRST_FRAME_T0
// (seconds since the epoch, as bash's EPOCHREALTIME gives it, taken just before the
// exec). With FIRST_FRAME_EXIT set the process ends right there, so that a profiler
// sees exactly the work done before the first frame.
//
// Qt's X11 back end calls these xcb functions through the dynamic linker, so the
// definitions here come first and hand each call on to the real one.
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" {
struct xcb_connection_t;
struct xcb_void_cookie_t {
    unsigned int sequence;
};
}

namespace {

double Milliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double SinceExec()
{
    const char* t0 = std::getenv("FIRST_FRAME_T0");
    return t0 ? Milliseconds(CLOCK_REALTIME) - std::atof(t0) * 1e3 : -1;
}

bool mapped = false;
double mappedAt = -1;
bool framed = false;

void FirstFrame()
{
    if (framed || !mapped)
        return;
    framed = true;
    double at = SinceExec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (const char* log = std::getenv("FIRST_FRAME_LOG")) {
        if (FILE* f = std::fopen(log, "w")) {
            std::fprintf(f, "map %.1f frame %.1f cpu %.1f rss %ld\n", mappedAt, at,
                         Milliseconds(CLOCK_PROCESS_CPUTIME_ID), usage.ru_maxrss);
            std::fclose(f);
        }
    }
    if (std::getenv("FIRST_FRAME_EXIT"))
        _exit(0);
}

// The xcb function of that name. The X11 back end is a plugin loaded with its libraries
// kept out of the global scope, so they are looked up by name once that is in.
template <class F>
F Real(const char* name, const char* library)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (!f)
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD))
            f = dlsym(handle, name);
    if (!f)
        std::abort();
    return reinterpret_cast<F>(f);
}

}  // namespace

extern "C" {

xcb_void_cookie_t xcb_map_window(xcb_connection_t* c, std::uint32_t window)
{
    static auto real = Real<xcb_void_cookie_t (*)(xcb_connection_t*, std::uint32_t)>("xcb_map_window", "libxcb.so.1");
    if (!mapped) {
        mapped = true;
        mappedAt = SinceExec();
    }
    return real(c, window);
}

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, std::uint32_t drawable, std::uint32_t gc,
                                    std::uint16_t total_width, std::uint16_t total_height, std::uint16_t src_x,
                                    std::uint16_t src_y, std::uint16_t src_width, std::uint16_t src_height,
                                    std::int16_t dst_x, std::int16_t dst_y, std::uint8_t depth, std::uint8_t format,
                                    std::uint8_t send_event, std::uint32_t shmseg, std::uint32_t offset)
{
    using Call =
        xcb_void_cookie_t (*)(xcb_connection_t*, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t,
                              std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t, std::int16_t,
                              std::uint8_t, std::uint8_t, std::uint8_t, std::uint32_t, std::uint32_t);
    static auto real = Real<Call>("xcb_shm_put_image", "libxcb-shm.so.0");
    FirstFrame();
    return real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
                format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, std::uint32_t drawable, std::uint32_t gc,
                                std::uint16_t width, std::uint16_t height, std::int16_t dst_x, std::int16_t dst_y,
                                std::uint8_t left_pad, std::uint8_t depth, std::uint32_t data_len,
                                const std::uint8_t* data)
{
    using Call = xcb_void_cookie_t (*)(xcb_connection_t*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint16_t,
                                       std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                                       std::uint32_t, const std::uint8_t*);
    static auto real = Real<Call>("xcb_put_image", "libxcb.so.1");
    FirstFrame();
    return real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, std::uint32_t src, std::uint32_t dst, std::uint32_t gc,
                                std::int16_t src_x, std::int16_t src_y, std::int16_t dst_x, std::int16_t dst_y,
                                std::uint16_t width, std::uint16_t height)
{
    using Call = xcb_void_cookie_t (*)(xcb_connection_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int16_t,
                                       std::int16_t, std::int16_t, std::int16_t, std::uint16_t, std::uint16_t);
    static auto real = Real<Call>("xcb_copy_area", "libxcb.so.1");
    FirstFrame();
    return real(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}
}
