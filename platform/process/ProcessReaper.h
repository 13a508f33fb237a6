#pragma once
// Collecting the exit of started processes, so none is left behind as a zombie while
// nobody waits for it on the thread that started it.
#include <sys/types.h>

// Reaps the child pid in the background once it ends. Only children handed in here
// are ever waited for, so other parts of the program keep theirs.
void ReapWhenEnded(pid_t pid);
