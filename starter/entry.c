// The process entry, which the C library would otherwise provide, and the two memory
// routines the compiler may call on its own for copies and clearing.
#include <stddef.h>

#include "starter/syscalls.h"

int Main(int argc, char** argv, char** envp);

// The kernel (or the loader, which passes on the same stack) leaves argc, the arguments
// and the environment at the stack pointer; calls want it 16-byte aligned.
__asm__(
    ".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "  xor %ebp, %ebp\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call Enter\n"
    "  hlt\n");

__attribute__((used, noreturn)) void Enter(long* stack)
{
    int argc = (int)stack[0];
    char** argv = (char**)(stack + 1);
    sys_exit(Main(argc, argv, argv + argc + 1));
}

void* memcpy(void* to, const void* from, size_t n)
{
    unsigned char* t = to;
    const unsigned char* f = from;
    while (n--)
        *t++ = *f++;
    return to;
}

void* memset(void* to, int c, size_t n)
{
    unsigned char* t = to;
    while (n--)
        *t++ = (unsigned char)c;
    return to;
}
