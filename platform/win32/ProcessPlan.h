#pragma once
// Turning a process-start request into the file to execute and its arguments.
#include <optional>
#include <string>
#include <vector>

struct ProcessPlan {
    std::string file;  // what the kernel is asked to execute
    std::vector<std::string> argv;
};

// Finds the program and decides how it starts. Returns nothing, before any process
// exists, when the command line is ambiguous, no file is found, or a Windows program
// image has no runner on PATH. An applicationName is used as it is, unsearched.
std::optional<ProcessPlan> PlanProcess(const char* applicationName, const char* commandLine);
