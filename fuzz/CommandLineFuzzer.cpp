// Feeds arbitrary command lines and PATH values to the tokeniser and the program lookup,
// and the whole input as a program file to the reader of its headers. The input's first
// line is the command line, the rest the PATH value. Nothing here touches the file
// system: candidates are only listed, and a stand-in decides which exists.
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/process/CommandLine.h"
#include "platform/process/ProcessImage.h"
#include "platform/process/ProcessSearch.h"

namespace {

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void CheckParsed(std::string_view line, const CommandLine& parsed)
{
    Require(!parsed.program.empty(), "a parsed line names a program");
    Require(parsed.program.find('"') == std::string::npos, "the program holds no double quote");
    if (line.front() != '"')
        Require(parsed.program.find_first_of(" \t") == std::string::npos, "an unquoted program holds no blank");
    for (const std::string& arg : parsed.args)
        Require(!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos,
                "an argument is a non-empty token without blanks or quotes");
}

void CheckLookup(const std::string& program, std::string_view path)
{
    std::string file = ProgramFileName(program);
    Require(file.starts_with(program), "the file name begins with the program name");
    if (!HasFolderPart(program) && !HasExtension(program))
        Require(file == program + ".exe", "a bare name without extension gets .exe");
    else
        Require(file == program, "any other name is kept as it is");

    SearchPlaces places{"/disc", std::string(path)};
    std::vector<std::string> candidates = SearchCandidates(file, places);
    if (HasFolderPart(file)) {
        Require(candidates.size() == 1 && candidates[0] == file, "a name with a folder part is not searched");
    } else {
        Require(candidates.size() >= 2, "a bare name is tried in the own folder and the current one");
        Require(candidates[0] == "/disc/" + file && candidates[1] == "./" + file,
                "the own folder comes first, then the current directory");
        for (const std::string& c : candidates)
            Require(EndsWith(c, "/" + file), "every candidate names the file in some folder");
    }
    std::vector<std::string> onPath = PathCandidates(file, path);
    Require(onPath.size() <= path.size(), "PATH gives at most one candidate per character");
    // A stand-in for the file system that has only the last candidate.
    if (!candidates.empty()) {
        const std::string& last = candidates.back();
        std::optional<std::string> found = FindFirst(candidates, [&](const std::string& c) { return c == last; });
        Require(found && *found == last, "the search finds the one existing candidate");
    }
}

// The dialogs start a confirmed file by wrapping its path in double quotes: the line must
// give back exactly that path, or nothing when a quote inside would make it another file.
void CheckQuotedPath(std::string_view path)
{
    std::optional<CommandLine> parsed = ParseCommandLine("\"" + std::string(path) + "\"");
    if (path.empty() || path.find('"') != std::string_view::npos)
        Require(!parsed, "a quoted path that the line cannot carry starts nothing");
    else
        Require(parsed && parsed->program == path && parsed->args.empty(), "a quoted path comes back whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto [line, path] = FirstLineAndRest(AsText(data, size));
    // The same bytes as the head of a program file: its headers point anywhere in it.
    const std::string file(AsText(data, size));
    InspectImage([&](std::uint64_t offset, std::size_t length) {
        return offset < file.size() ? file.substr(offset, length) : std::string();
    });
    CheckQuotedPath(line);
    std::optional<CommandLine> parsed = ParseCommandLine(line);
    if (!parsed) {
        bool simple = line.find('"') == std::string_view::npos && !line.empty() && line[0] != ' ' && line[0] != '\t';
        Require(!simple, "a line without quotes that begins with a name is read");
        return 0;
    }
    CheckParsed(line, *parsed);
    CheckLookup(parsed->program, path);
    return 0;
}
