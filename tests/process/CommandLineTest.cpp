#include <gtest/gtest.h>

#include "platform/process/CommandLine.h"

#include <algorithm>
#include <random>

TEST(CommandLine, ReadsProgramAndArguments)
{
    struct Case {
        const char* line;
        const char* program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"quarvellademo.qvx", "quarvellademo.qvx", {}},
        {"\"/disc/Free Games/star hopper.qvx\"", "/disc/Free Games/star hopper.qvx", {}},
        {"\"/disc/a b/c.qvx\"\t-q", "/disc/a b/c.qvx", {"-q"}},
        {"setup.exe  /s\t-q  ", "setup.exe", {"/s", "-q"}},
        {"prog\targ", "prog", {"arg"}},
        {"\"/disc/caf\xe9.qvx\"", "/disc/caf\xe9.qvx", {}},  // a name from an old disc, byte for byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<CommandLine> parsed = ParseCommandLine(c.line);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->program, c.program);
        EXPECT_EQ(parsed->args, c.args);
    }
}

TEST(CommandLine, RefusesLinesADoubleQuoteMakesAmbiguous)
{
    const char* cases[] = {
        "",
        "\"\"",
        " leading-blank.qvx",
        "\"/disc/unterminated.qvx",
        "\"/disc/a\"b.qvx\"",     // path /disc/a"b.qvx
        "\"/disc/a\" b.qvx\"",    // path /disc/a" b.qvx
        "\"/disc/a\" \"b.qvx\"",  // path /disc/a" "b.qvx
        "\"/disc/a\"\"b.qvx\"",   // path /disc/a""b.qvx
        "a\"b.qvx",
        "prog \"quoted argument\"",
    };
    for (const char* line : cases)
        EXPECT_FALSE(ParseCommandLine(line)) << line;
}

// Whatever path a dialog confirms, wrapping it in quotes either names exactly that
// path or is refused; it never names a shorter one.
TEST(CommandLine, AQuotedPathIsCarriedWholeOrRefused)
{
    std::mt19937 random(20261215);
    const std::string alphabet = "\" \ta./Q";
    for (int i = 0; i < 20000; ++i) {
        std::string path(random() % 10, ' ');
        for (char& c : path)
            c = alphabet[random() % alphabet.size()];
        std::optional<CommandLine> parsed = ParseCommandLine("\"" + path + "\"");
        bool carriable = !path.empty() && path.find('"') == std::string::npos;
        ASSERT_EQ(parsed.has_value(), carriable) << path;
        if (parsed) {
            ASSERT_EQ(parsed->program, path);
            ASSERT_TRUE(parsed->args.empty()) << path;
        }
        // Not led by a quote, the text gives a program and arguments without quotes or
        // blanks, or nothing.
        std::optional<CommandLine> bare = ParseCommandLine(path);
        if (bare && path[0] != '"') {
            ASSERT_EQ(bare->program.find_first_of("\" \t"), std::string::npos) << path;
            for (const std::string& a : bare->args)
                ASSERT_EQ(a.find_first_of("\" \t"), std::string::npos) << path;
        }
    }
}

TEST(CommandLine, OnlyABareNameWithoutExtensionGetsExe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"quarvellademo.qvx", "quarvellademo.qvx"},
        {"PKG.QVX", "PKG.QVX"},
        {"quarvella.url", "quarvella.url"},
        {"setup", "setup.exe"},
        {"SETUP", "SETUP.exe"},
        {"/disc/Free Games/setup", "/disc/Free Games/setup"},
        {"disc.d/setup", "disc.d/setup"},
    };
    for (auto [name, file] : cases)
        EXPECT_EQ(ProgramFileName(name), file) << name;
}
