#include "platform/win32/ProcessPlan.h"

#include "platform/win32/CommandLine.h"
#include "platform/win32/ProcessImage.h"
#include "platform/win32/ProcessSearch.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

std::optional<std::string> FindProgramFile(const char* applicationName, const CommandLine& line,
                                           const SearchPlaces& places)
{
    if (applicationName)
        return FindRegularFile({applicationName});
    return FindRegularFile(SearchCandidates(ProgramFileName(line.program), places));
}

std::optional<CommandLine> ReadRequest(const char* applicationName, const char* commandLine)
{
    if (commandLine)
        return ParseCommandLine(commandLine);
    if (applicationName && *applicationName)
        return CommandLine{applicationName, {}};
    return std::nullopt;
}

// An administrator mounts removable media noexec so that nothing on them runs; the
// kernel enforces that for its own route only, so every route asks here first.
bool OnNoExecMount(const std::string& path)
{
    struct statvfs fs;
    return statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_NOEXEC) != 0;
}

// Any execute bit at all means the file's modes were set by someone, so the kernel
// decides, for this user, as it always has. Only a file without any, as media without
// modes give every file, takes another route.
bool HasExecuteBit(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The loader reads a name without a slash as a library to search for, and one that
// begins with a dash as an option of its own.
std::string AsLoaderOperand(const std::string& path)
{
    return path.starts_with('-') || path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

std::variant<ProcessPlan, Refusal> PlanProcess(const char* applicationName, const char* commandLine)
{
    std::optional<CommandLine> line = ReadRequest(applicationName, commandLine);
    if (!line) {
        bool quoted = commandLine && std::strchr(commandLine, '"');
        return Refusal{quoted ? "a double quote makes the command line ambiguous"
                              : "the command line names no program"};
    }

    SearchPlaces places = CurrentSearchPlaces();
    std::optional<std::string> found = FindProgramFile(applicationName, *line, places);
    if (!found)
        return Refusal{"missing"};
    if (OnNoExecMount(*found))
        return Refusal{"not permitted: its file system is mounted noexec"};

    ProgramImage image = ReadProgramImage(*found);
    ProcessPlan plan{*found, {}, {}};
    if (image.kind == ImageKind::Windows) {
        std::optional<std::string> runner = FindFirst(PathCandidates("wine", places.path), IsExecutableFile);
        if (!runner)
            return Refusal{"a Windows program, and no wine on PATH to start it"};
        plan.file = *runner;
        plan.argv = {*runner, *found};
    } else if (HasExecuteBit(*found)) {
        plan.file = *found;
        plan.argv = {SpelledAsFound(line->program, *found)};
    } else if (image.kind == ImageKind::Script && !image.interpreter.empty()) {
        // The arguments the kernel gives an interpreter: the name as the line has it,
        // the line's one argument, then the script's path.
        plan.file = image.interpreter;
        plan.argv = {image.interpreter};
        if (image.argument)
            plan.argv.push_back(*image.argument);
        plan.argv.push_back(*found);
    } else if (image.kind == ImageKind::Elf && !image.interpreter.empty()) {
        // The program keeps the first argument the kernel would have given it.
        plan.file = image.interpreter;
        plan.argv = {image.interpreter, "--argv0", SpelledAsFound(line->program, *found), AsLoaderOperand(*found)};
    } else if (image.kind == ImageKind::Elf) {
        return Refusal{"not permitted: no execute right, and the program names no loader"};
    } else {
        return Refusal{"not a program"};
    }
    plan.argv.insert(plan.argv.end(), line->args.begin(), line->args.end());
    return plan;
}

Refusal SpawnRefusal(const ProcessPlan& plan, int error)
{
    const bool direct = plan.file == plan.program;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Refusal{direct ? "missing: the interpreter or loader it names" : "missing: " + plan.file};
    case ENOEXEC:
        return Refusal{direct ? "not a program" : "not a program: " + plan.file};
    case EACCES:
    case EPERM:
        return Refusal{direct ? "not permitted" : "not permitted: " + plan.file};
    default:
        return Refusal{std::strerror(error)};
    }
}
