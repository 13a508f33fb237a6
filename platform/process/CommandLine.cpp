/*
 * Cuts the program token off a command line first, which leaves the position where the
 * blank-separated arguments begin, and refuses the whole line for a double quote anywhere but
 * around the program. The name helpers work apart from this and decide whether a program's name
 * gets ".exe" added.
 */
#include "platform/process/CommandLine.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the program token at the start of the line; pos is left just after it.
std::optional<std::string> ReadProgram(std::string_view line, std::size_t& pos)
{
    if (!line.empty() && line[0] == '"') {
        std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        // For `"a b" c` the closing quote is at 4, so pos becomes 5 and the program is `a b`.
        pos = close + 1;
        if (pos < line.size() && !IsBlank(line[pos]))
            return std::nullopt;
        return std::string(line.substr(1, close - 1));
    }
    pos = 0;
    while (pos < line.size() && !IsBlank(line[pos]))
        ++pos;
    return std::string(line.substr(0, pos));
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(std::string_view line)
{
    std::size_t pos = 0;
    std::optional<std::string> program = ReadProgram(line, pos);
    // An empty line stops here too, before line[0] is read below; so does one that starts with a
    // blank.
    if (!program || program->empty())
        return std::nullopt;
    std::string_view rest = line.substr(pos);
    if (rest.find('"') != std::string_view::npos || (line[0] != '"' && program->find('"') != std::string::npos))
        return std::nullopt;

    CommandLine result{std::move(*program), {}};
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && IsBlank(rest[i]))
            ++i;
        std::size_t start = i;
        while (i < rest.size() && !IsBlank(rest[i]))
            ++i;
        // Trailing blanks leave start at the end and add no empty argument.
        if (i > start)
            result.args.emplace_back(rest.substr(start, i - start));
    }
    return result;
}

bool HasFolderPart(std::string_view name)
{
    return name.find('/') != std::string_view::npos;
}

bool HasExtension(std::string_view name)
{
    // A dot in a folder's name does not count: `a.d/tool` has no extension.
    std::size_t slash = name.rfind('/');
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return last.find('.') != std::string_view::npos;
}

std::string ProgramFileName(std::string_view name)
{
    std::string file(name);
    if (!HasFolderPart(name) && !HasExtension(name))
        file += ".exe";
    return file;
}
