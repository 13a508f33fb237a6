#pragma once
// Starting a program file as a detached process, with no shell in between.
#include <sys/types.h>
#include <string>
#include <vector>

// Keeps a copy of this process's environment as it is now, for every program started
// later: called first thing in main, before Qt or any other part can add a variable
// (to find the disc's carried files, say) or take one away. Without the call,
// StartingEnvironment is the environment of the moment.
void KeepStartingEnvironment();
char* const* StartingEnvironment();
// Drops the kept copy, so that StartingEnvironment is the environment of the moment
// again: for a test that kept one, so the tests after it start as the program does.
void ForgetStartingEnvironment();

// Starts file with argv and the environment envp, in this process's current directory,
// with stdin from /dev/null, only descriptors 0 to 2, a session of its own, every
// signal at its default and none blocked. A descriptor handed, when not -1, is given to
// the new process as well, as handedAs (3, say), open across its start. Returns the
// process id, or -1 with the error number in error when the kernel refused (no execute
// right, no program image, out of resources). Does not wait for it.
pid_t SpawnDetached(const std::string& file, const std::vector<std::string>& argv, char* const* envp, int& error,
                    int handed = -1, int handedAs = 3);
