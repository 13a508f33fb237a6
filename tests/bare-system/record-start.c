// A package that writes down how it was started, into the folder its environment names
// as RECORDS: its first argument, its environment as the kernel handed it over, and its
// memory map. It needs no library, so that it runs on any system's C library, and the
// map shows the loader the system gave it.
#include "starter/syscalls.h"

static char path[4096];

// Names records/name in path.
static const char* Name(const char* records, const char* name)
{
    size_t end = 0;
    for (const char* s = records; *s && end < sizeof path - 64; ++s)
        path[end++] = *s;
    path[end++] = '/';
    for (const char* s = name; *s; ++s)
        path[end++] = *s;
    path[end] = '\0';
    return path;
}

static void Write(const char* records, const char* name, const char* text, size_t length)
{
    long fd = sys_open(Name(records, name), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        sys_exit(1);
    sys_write((int)fd, text, length);
    sys_close((int)fd);
}

static void Copy(const char* records, const char* name, const char* from)
{
    static char text[1 << 16];
    size_t got = 0;
    long fd = sys_open(from, O_RDONLY | O_CLOEXEC, 0);
    for (long n; fd >= 0 && got < sizeof text && (n = sys_read((int)fd, text + got, sizeof text - got)) > 0;)
        got += (size_t)n;
    if (fd >= 0)
        sys_close((int)fd);
    Write(records, name, text, got);
}

int Main(int argc, char** argv, char** envp)
{
    const char* records = 0;
    for (char** e = envp; *e; ++e) {
        const char* v = *e;
        if (v[0] == 'R' && v[1] == 'E' && v[2] == 'C' && v[3] == 'O' && v[4] == 'R' && v[5] == 'D' && v[6] == 'S'
            && v[7] == '=')
            records = v + 8;
    }
    if (!records || argc < 1)
        return 1;
    size_t n = 0;
    while (argv[0][n])
        ++n;
    Write(records, "elf-argv0", argv[0], n);
    Copy(records, "elf-env", "/proc/self/environ");
    Copy(records, "elf-maps", "/proc/self/maps");
    Write(records, "elf-done", "", 0);
    return 0;
}
