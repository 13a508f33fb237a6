#pragma once
// Reading a command line the way the process-start call reads it. Pure text work, so
// it can be tested without starting anything.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    std::string program;            // the first token, without its quotes
    std::vector<std::string> args;  // the blank-separated tokens after it
};

// The program is the text up to the first blank or tab or, when the line begins with a
// double quote, the text up to the closing one, blanks included. Arguments follow,
// separated by blanks.
//
// Returns nothing when the line names no program or when a double quote makes it
// ambiguous: an unterminated quote, a closing quote followed by anything but a blank,
// or a double quote anywhere else. A quoted path holding a double quote is refused this
// way instead of being cut short into the name of a different file.
std::optional<CommandLine> ParseCommandLine(std::string_view line);

// True when the name holds a folder separator, so it is used as it is, unsearched.
bool HasFolderPart(std::string_view name);

// True when the last component of the name carries an extension.
bool HasExtension(std::string_view name);

// The file name a program is looked for under: ".exe" is appended only to a bare name
// without any extension; every other name is kept as it is.
std::string ProgramFileName(std::string_view name);
