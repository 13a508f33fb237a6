// The disc's "quarvella-demo": what a file manager's double click, a terminal and the
// autorun files start. It needs no library, not even the C library, so that it runs on
// every x86-64 Linux system whatever C library that system has; it decides how the
// launcher proper (runtime/quarvella-demo) is started and starts it in its own place:
//  - on the system's C library when that is at least the one the disc was built with,
//    exactly as an installed program starts;
//  - otherwise on the C library the disc carries (runtime/libc), through the carried
//    loader, which is told where that library lies. No runpath names that folder, so
//    nothing started later by the launcher (the packages, on the system's own loader)
//    ever sees it.
// The arguments and the environment go on unchanged.
//
// The starter is itself started by the system's loader (its program interpreter) or, on
// a medium without execute bits, by autorun.sh naming that loader. Without execute bits
// the kernel runs neither the launcher nor the carried loader, and the system's loader
// refuses to run another loader; so the carried loader is copied into a memory file and
// started from there.

#include <stddef.h>

#include "starter/syscalls.h"

// PROGRAM: the program proper's name, found in the first of RUNTIME_PLACES (folders
// relative to this file's) that holds it.
#if !defined(PROGRAM) || !defined(RUNTIME_PLACES)
#error "PROGRAM and RUNTIME_PLACES name the program this starts and where it lies"
#endif
#ifndef CARRIED_GLIBC
#error "CARRIED_GLIBC: the version of the C library the disc carries, such as \"2.36\""
#endif

#define SYSTEM_LOADER "/lib64/ld-linux-x86-64.so.2"

enum { PATH_BYTES = 4096, ARG_SLOTS = 8 };

static size_t Length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

static void Say(const char* a, const char* b, const char* c)
{
    const char* parts[] = {PROGRAM ": ", a, b, c, "\n"};
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i)
        if (parts[i])
            sys_write(2, parts[i], Length(parts[i]));
}

static __attribute__((noreturn)) void Refuse(const char* a, const char* b, const char* c)
{
    Say(a, b, c);
    sys_exit(1);
}

// Appends s to the buffer at *end, refusing a path longer than the system takes.
static void Append(char* buffer, size_t* end, const char* s)
{
    size_t n = Length(s);
    if (*end + n >= PATH_BYTES)
        Refuse("the disc's path is too long to start the launcher from", NULL, NULL);
    for (size_t i = 0; i < n; ++i)
        buffer[*end + i] = s[i];
    *end += n;
    buffer[*end] = '\0';
}

// The device and inode of the file that holds this code, from the process's memory map.
struct FileId {
    unsigned long major, minor, inode;
};

static unsigned long Number(const char** p, unsigned base)
{
    unsigned long n = 0;
    for (;; ++*p) {
        unsigned digit = **p >= '0' && **p <= '9'   ? (unsigned)(**p - '0')
                         : **p >= 'a' && **p <= 'f' ? (unsigned)(**p - 'a' + 10)
                                                    : base;
        if (digit >= base)
            return n;
        n = n * base + digit;
    }
}

static int OwnFileId(struct FileId* id)
{
    static char maps[16384];
    long fd = sys_open("/proc/self/maps", O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    size_t got = 0;
    for (long n; got < sizeof maps - 1 && (n = sys_read((int)fd, maps + got, sizeof maps - 1 - got)) > 0;)
        got += (size_t)n;
    sys_close((int)fd);
    maps[got] = '\0';
    const unsigned long here = (unsigned long)&OwnFileId;
    // Each line: from-to perms offset major:minor inode path
    for (const char* p = maps; *p;) {
        unsigned long from = Number(&p, 16);
        ++p;
        unsigned long to = Number(&p, 16);
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ')
            ++p;  // perms
        while (*p == ' ')
            ++p;
        Number(&p, 16);  // offset
        ++p;
        id->major = Number(&p, 16);
        ++p;
        id->minor = Number(&p, 16);
        ++p;
        id->inode = Number(&p, 10);
        if (from <= here && here < to)
            return 1;
        while (*p && *p != '\n')
            ++p;
        if (*p)
            ++p;
    }
    return 0;
}

// Whether path names the file of id, decoding the kernel's device number.
static int IsFile(const char* path, const struct FileId* id)
{
    struct kernel_stat st;
    if (sys_stat(path, &st) != 0)
        return 0;
    unsigned long major = ((st.st_dev >> 8) & 0xfff) | ((st.st_dev >> 32) & ~0xfffUL);
    unsigned long minor = (st.st_dev & 0xff) | ((st.st_dev >> 12) & ~0xffUL);
    return st.st_ino == id->inode && major == id->major && minor == id->minor;
}

// This file's path, as bytes. Started by the kernel, the process's program is this file;
// started by the system's loader as a program (autorun.sh on a medium without execute
// bits), it is the loader, and the loader has put the name it opened this file by in the
// first argument. Both are the file system's own names, not escaped for reading as the
// memory map's are; whichever is taken must name the file that holds this code.
static void OwnPath(char* path, const char* first)
{
    struct FileId id;
    if (!OwnFileId(&id))
        Refuse("cannot find its own file: /proc is not mounted", NULL, NULL);
    long n = sys_readlink("/proc/self/exe", path, PATH_BYTES - 1);
    if (n > 0 && n < PATH_BYTES - 1) {
        path[n] = '\0';
        if (IsFile(path, &id))
            return;
    }
    if (first && IsFile(first, &id)) {
        // Made absolute: the loader's library path is searched again whenever the launcher
        // loads a library, by then perhaps from another folder.
        size_t end = 0;
        if (first[0] != '/') {
            if (sys_getcwd(path, PATH_BYTES) <= 0)
                Refuse("the disc's path is too long to start the launcher from", NULL, NULL);
            end = Length(path);
            Append(path, &end, "/");
        }
        Append(path, &end, first);
        return;
    }
    Refuse("cannot find its own file: started under a name that is not its own", NULL, NULL);
}

// Reads "major.minor" at s into a comparable number; -1 where s holds none.
static long ParseVersion(const char* s)
{
    long major = 0, minor = 0;
    const char* p = s;
    if (*p < '0' || *p > '9')
        return -1;
    while (*p >= '0' && *p <= '9')
        major = major * 10 + (*p++ - '0');
    if (*p++ != '.' || *p < '0' || *p > '9')
        return -1;
    while (*p >= '0' && *p <= '9')
        minor = minor * 10 + (*p++ - '0');
    return major * 1000 + minor;
}

// The version of the system's C library, or -1 for one older than 2.33. The loader is
// asked, by the words it answers --version with ("... stable release version 2.36."),
// read from its file rather than by starting it: the same words, without a process that
// would cost a start of its own. A loader and its C library are always of one version;
// loaders before 2.33 answer no --version and hold no such words. No getconf, which a
// minimal system may lack.
static long SystemLibraryVersion(void)
{
    long fd = sys_open(SYSTEM_LOADER, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    static const char mark[] = "stable release version ";
    const size_t keep = sizeof mark + 16;  // a mark and its version across two reads
    static char text[65536 + sizeof mark + 16];
    size_t have = 0;
    long version = -1;
    for (long n; version < 0 && (n = sys_read((int)fd, text + have, sizeof text - 1 - have)) > 0;) {
        have += (size_t)n;
        text[have] = '\0';
        for (size_t i = 0; i + sizeof mark - 1 <= have && version < 0; ++i) {
            size_t k = 0;
            while (mark[k] && text[i + k] == mark[k])
                ++k;
            if (!mark[k] && i + k + 8 <= have)
                version = ParseVersion(text + i + k);
        }
        if (have > keep) {
            for (size_t i = 0; i < keep; ++i)
                text[i] = text[have - keep + i];
            have = keep;
        }
    }
    sys_close((int)fd);
    return version;
}

// Whether the file has any execute bit, which means its modes were set by someone: then
// this user must have one, as the kernel decides.
static int HasExecuteBits(const char* path)
{
    struct kernel_stat st;
    if (sys_stat(path, &st) != 0)
        Refuse("missing: ", path, NULL);
    if (st.st_mode & 0111) {
        if (sys_access(path, X_OK) != 0)
            Refuse("not permitted: ", path, ": its execute bits leave this user out");
        return 1;
    }
    return 0;
}

// Starts the ELF program at path, with no execute bit, from a memory file of its bytes:
// the kernel starts it from there as from a medium that keeps modes.
static __attribute__((noreturn)) void StartFromMemory(const char* path, const char* const* argv, char** envp)
{
    long in = sys_open(path, O_RDONLY | O_CLOEXEC, 0);
    if (in < 0)
        Refuse("cannot read ", path, NULL);
    // Kernels that may refuse executable memory files (vm.memfd_noexec) ask for the flag
    // that says this one is to be executed; older ones do not know it.
    long memory = sys_memfd_create(PROGRAM, MFD_CLOEXEC | MFD_EXEC);
    if (memory == -EINVAL)
        memory = sys_memfd_create(PROGRAM, MFD_CLOEXEC);
    if (memory == -ENOSYS)
        Refuse("this kernel is too old to start the launcher from a medium without execute bits", NULL, NULL);
    if (memory < 0)
        Refuse("the kernel refuses executable memory, which a medium without execute bits needs", NULL, NULL);
    for (;;) {
        long n = sys_sendfile((int)memory, (int)in, 1 << 20);
        if (n == 0)
            break;
        if (n < 0)
            Refuse("cannot read ", path, NULL);
    }
    sys_close((int)in);
    long error = sys_execveat((int)memory, "", argv, (const char* const*)envp, AT_EMPTY_PATH);
    if (error == -ENOSYS)
        Refuse("this kernel is too old to start the launcher from a medium without execute bits", NULL, NULL);
    Refuse("the kernel refuses executable memory, which a medium without execute bits needs", NULL, NULL);
}

#ifdef START_FILES
// Whether the text at *p begins with word, then past it.
static int Skip(const char** p, const char* word)
{
    size_t n = Length(word);
    for (size_t i = 0; i < n; ++i)
        if ((*p)[i] != word[i])
            return 0;
    *p += n;
    return 1;
}

// Whether a piece of a file is wholly in memory already. Mapping it and asking reads
// nothing of the medium.
static int InMemory(int file, long offset, long length)
{
    static unsigned char pages[1 << 14];
    long count = (length + 4095) / 4096;
    if (length <= 0 || count > (long)sizeof pages)
        return 0;
    long address = sys_mmap((size_t)length, PROT_READ, MAP_SHARED, file, offset);
    if (address < 0 && address > -4096)
        return 0;
    long asked = sys_mincore(address, (size_t)length, pages);
    sys_munmap(address, (size_t)length);
    if (asked != 0)
        return 0;
    for (long i = 0; i < count; ++i)
        if (!(pages[i] & 1))
            return 0;
    return 1;
}

// What a start reads of the disc, read ahead in one pass in the order the image lays it
// (START_FILES, a list the build writes), before the loader reads it piecemeal, a page at
// a time and out of order: a drive then seeks a few times instead of hundreds. Each line
// is "<first block> <blocks> <path>" in blocks of 4 KiB, or "0 whole <path>", the path
// from the disc's root. This only fills the system's cache: a list or a file that is
// missing, short or unreadable is passed over and the launcher starts all the same.
static void ReadAhead(const char* root)
{
    enum { BLOCK = 4096 };
    static char list[65536];
    static char scratch[1 << 18];
    long dir = sys_open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return;
    size_t have = 0;
    long fd = sys_openat((int)dir, START_FILES, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        for (long n; have < sizeof list - 1 && (n = sys_read((int)fd, list + have, sizeof list - 1 - have)) > 0;)
            have += (size_t)n;
        sys_close((int)fd);
    }
    list[have] = '\0';
    // Only whole lines: one cut off where the buffer ends would name another file.
    // A first piece still in memory, the launcher's own as the build lists it, tells of a
    // start a moment ago that read the rest too: the pass would only copy the cache.
    int first = 1;
    for (char* line = list; *line; first = 0) {
        char* end = line;
        while (*end && *end != '\n')
            ++end;
        if (!*end)
            break;
        *end = '\0';
        const char* p = line;
        line = end + 1;
        long offset = (long)Number(&p, 10) * BLOCK, left = -1;
        if (!Skip(&p, " "))
            continue;
        if (!Skip(&p, "whole ")) {
            const char* count = p;
            left = (long)Number(&p, 10) * BLOCK;
            if (p == count || !Skip(&p, " "))
                continue;
        }
        long file = sys_openat((int)dir, p, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        if (first && InMemory((int)file, offset, left)) {
            sys_close((int)file);
            break;
        }
        while (left != 0) {
            size_t want = left < 0 || (size_t)left > sizeof scratch ? sizeof scratch : (size_t)left;
            long n = sys_pread((int)file, scratch, want, offset);
            if (n <= 0)
                break;
            offset += n;
            if (left > 0)
                left -= n < left ? n : left;
        }
        sys_close((int)file);
    }
    sys_close((int)dir);
}
#endif

static __attribute__((noreturn)) void Start(const char* file, const char* const* argv, char** envp)
{
    sys_execve(file, argv, (const char* const*)envp);
    Refuse("cannot start ", file, NULL);
}

int Main(int argc, char** argv, char** envp)
{
    char self[PATH_BYTES];
    OwnPath(self, argc > 0 ? argv[0] : NULL);
    // The folder of this file, an absolute path: the disc's root, or a folder in it.
    size_t slash = 0;
    for (size_t i = 0; self[i]; ++i)
        if (self[i] == '/')
            slash = i + 1;
    self[slash] = '\0';
    char runtime[PATH_BYTES], launcher[PATH_BYTES];
    static const char* const places[] = {RUNTIME_PLACES};
    for (size_t i = 0; i < sizeof places / sizeof places[0]; ++i) {
        size_t r = 0, l = 0;
        Append(runtime, &r, self);
        Append(runtime, &r, places[i]);
        Append(launcher, &l, runtime);
        Append(launcher, &l, "/" PROGRAM);
        struct kernel_stat st;
        if (sys_stat(launcher, &st) == 0)
            break;
    }
    char libraries[PATH_BYTES], loader[PATH_BYTES];
    size_t b = 0, d = 0;
    Append(libraries, &b, runtime);
    Append(libraries, &b, "/libc");
    Append(loader, &d, libraries);
    Append(loader, &d, "/ld-linux-x86-64.so.2");

    // The program keeps the first argument it was started with; the rest follow.
    const char* name = argc > 0 && argv[0] ? argv[0] : PROGRAM;
    const char* args[ARG_SLOTS + 256];
    if (argc > 256)
        Refuse("started with too many arguments", NULL, NULL);
    size_t n = 0;
    long version = SystemLibraryVersion();
    const char* file;
    int memory = 0;
    if (version >= ParseVersion(CARRIED_GLIBC)) {
        if (HasExecuteBits(launcher)) {
            file = launcher;
            args[n++] = name;
        } else {
            // A loader of this C library knows --argv0 (it came with 2.33).
            file = SYSTEM_LOADER;
            args[n++] = SYSTEM_LOADER;
            args[n++] = "--argv0";
            args[n++] = name;
            args[n++] = launcher;
        }
    } else {
        // The system's loader cache describes the system's libraries, not the carried ones.
        file = loader;
        memory = !HasExecuteBits(loader);
        args[n++] = loader;
        args[n++] = "--inhibit-cache";
        args[n++] = "--library-path";
        args[n++] = libraries;
        args[n++] = "--argv0";
        args[n++] = name;
        args[n++] = launcher;
        // The loader reads the launcher without executing it; its modes, where set,
        // still decide.
        HasExecuteBits(launcher);
    }
    for (int i = 1; i < argc; ++i)
        args[n++] = argv[i];
    args[n] = NULL;
#ifdef START_FILES
    ReadAhead(self);
#endif
    if (memory)
        StartFromMemory(file, args, envp);
    Start(file, args, envp);
}
