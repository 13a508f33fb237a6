#include "platform/win32/ProcessPlan.h"

#include "platform/win32/CommandLine.h"
#include "platform/win32/ProcessImage.h"
#include "platform/win32/ProcessSearch.h"

namespace {

std::optional<std::string> FindProgramFile(const char* applicationName, const CommandLine& line,
                                           const SearchPlaces& places)
{
    if (applicationName)
        return FindRegularFile({applicationName});
    return FindRegularFile(SearchCandidates(ProgramFileName(line.program), places));
}

}  // namespace

std::optional<ProcessPlan> PlanProcess(const char* applicationName, const char* commandLine)
{
    std::optional<CommandLine> line;
    if (commandLine)
        line = ParseCommandLine(commandLine);
    else if (applicationName && *applicationName)
        line = CommandLine{applicationName, {}};
    if (!line)
        return std::nullopt;

    SearchPlaces places = CurrentSearchPlaces();
    std::optional<std::string> found = FindProgramFile(applicationName, *line, places);
    if (!found)
        return std::nullopt;

    ProcessPlan plan;
    if (ReadImageKind(*found) == ImageKind::Windows) {
        std::optional<std::string> runner = FindFirst(PathCandidates("wine", places.path), IsExecutableFile);
        if (!runner)
            return std::nullopt;
        plan.file = *runner;
        plan.argv = {*runner, *found};
    } else {
        plan.file = *found;
        plan.argv = {SpelledAsFound(line->program, *found)};
    }
    plan.argv.insert(plan.argv.end(), line->args.begin(), line->args.end());
    return plan;
}
