#pragma once
// The few system calls the starter makes, on x86-64 Linux, without a C library; and the
// process entry that the C library would otherwise provide.
#include <stddef.h>

enum {
    O_RDONLY = 0,
    O_WRONLY = 1,
    O_RDWR = 2,
    O_CREAT = 0100,
    O_TRUNC = 01000,
    O_DIRECTORY = 0200000,
    O_CLOEXEC = 02000000,
    X_OK = 1,
    AT_FDCWD = -100,
    AT_EMPTY_PATH = 0x1000,
    MFD_CLOEXEC = 1,
    PROT_READ = 1,
    MAP_SHARED = 1,
    MFD_EXEC = 0x10,
    EINVAL = 22,
    ENOSYS = 38,
};

// The kernel's struct stat on x86-64.
struct kernel_stat {
    unsigned long st_dev, st_ino, st_nlink;
    unsigned int st_mode, st_uid, st_gid, pad0;
    unsigned long st_rdev;
    long st_size, st_blksize, st_blocks;
    unsigned long times[6];
    long reserved[3];
};

// Every call goes through the kernel's six-register convention; those taking fewer
// arguments leave the rest zero.
static inline long Syscall6(long number, long a, long b, long c, long d, long e, long f)
{
    long result;
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

static inline long Syscall(long number, long a, long b, long c, long d, long e)
{
    return Syscall6(number, a, b, c, d, e, 0);
}

static inline long sys_mmap(size_t n, int prot, int flags, int fd, long offset)
{
    return Syscall6(9, 0, (long)n, prot, flags, fd, offset);
}
static inline long sys_munmap(long address, size_t n)
{
    return Syscall(11, address, (long)n, 0, 0, 0);
}
static inline long sys_mincore(long address, size_t n, unsigned char* pages)
{
    return Syscall(27, address, (long)n, (long)pages, 0, 0);
}
static inline long sys_read(int fd, void* buffer, size_t n)
{
    return Syscall(0, fd, (long)buffer, (long)n, 0, 0);
}
static inline long sys_write(int fd, const void* buffer, size_t n)
{
    return Syscall(1, fd, (long)buffer, (long)n, 0, 0);
}
static inline long sys_open(const char* path, int flags, int mode)
{
    return Syscall(2, (long)path, flags, mode, 0, 0);
}
static inline long sys_close(int fd)
{
    return Syscall(3, fd, 0, 0, 0, 0);
}
static inline long sys_stat(const char* path, struct kernel_stat* st)
{
    return Syscall(4, (long)path, (long)st, 0, 0, 0);
}
static inline long sys_pread(int fd, void* buffer, size_t n, long offset)
{
    return Syscall(17, fd, (long)buffer, (long)n, offset, 0);
}
static inline long sys_sendfile(int out, int in, size_t n)
{
    return Syscall(40, out, in, 0, (long)n, 0);
}
static inline long sys_execve(const char* file, const char* const* argv, const char* const* envp)
{
    return Syscall(59, (long)file, (long)argv, (long)envp, 0, 0);
}
static inline __attribute__((noreturn)) void sys_exit(int code)
{
    for (;;)
        Syscall(231, code, 0, 0, 0, 0);
}
static inline long sys_getcwd(char* buffer, size_t n)
{
    return Syscall(79, (long)buffer, (long)n, 0, 0, 0);
}
static inline long sys_readlink(const char* path, char* buffer, size_t n)
{
    return Syscall(89, (long)path, (long)buffer, (long)n, 0, 0);
}
static inline long sys_openat(int dir, const char* path, int flags)
{
    return Syscall(257, dir, (long)path, flags, 0, 0);
}
static inline long sys_access(const char* path, int mode)
{
    return Syscall(269, AT_FDCWD, (long)path, mode, 0, 0);
}
static inline long sys_memfd_create(const char* name, unsigned flags)
{
    return Syscall(319, (long)name, flags, 0, 0, 0);
}
static inline long sys_execveat(int fd, const char* path, const char* const* argv, const char* const* envp, int flags)
{
    return Syscall(322, fd, (long)path, (long)argv, (long)envp, flags);
}
