// The disc's libsystemd.so.0: the only two functions of it that the D-Bus library calls,
// which answer as on a system where the process was not started by socket activation.
// The D-Bus library asks them only when it serves a bus (as its daemon does, started
// with its listening sockets handed over); the launcher is only ever a client of one,
// for screen readers. Carrying the real library would bring five more with it (libgcrypt,
// libgpg-error, liblz4, liblzma, libcap), 2.8 MB that every start from the disc reads.
#include <cerrno>
#include <cstdlib>

extern "C" {

// No sockets were passed to this process; as asked, the variables that would pass them
// go, so that no child takes them for its own.
__attribute__((visibility("default"))) int sd_listen_fds(int unset_environment)
{
    if (unset_environment) {
        unsetenv("LISTEN_PID");
        unsetenv("LISTEN_FDS");
        unsetenv("LISTEN_FDNAMES");
    }
    return 0;
}

// Asked only of passed sockets, of which there are none.
__attribute__((visibility("default"))) int sd_is_socket(int, int, int, int)
{
    return -EBADF;
}
}
