/*
 * Checks how a file's bytes are sorted into kinds of program and which interpreter or loader is
 * read from them. Most cases are strings in memory: Inspect serves them to InspectImage piece by
 * piece, and Describe turns the result into one line of text that the tables can compare. The last
 * two tests use real files in a temporary folder, and the final one also starts small scripts in
 * place of a loader.
 */
#include <gtest/gtest.h>

#include "platform/process/ProcessImage.h"
#include "support/LaunchSupport.h"

namespace {

ProgramImage Inspect(const std::string& file)
{
    return InspectImage([&](std::uint64_t offset, std::size_t length) {
        // Near the end the piece is shorter than asked for, and past it empty. The test of the
        // offset is needed because substr throws when it starts beyond the end.
        return offset < file.size() ? file.substr(offset, length) : std::string();
    });
}

std::string Describe(const ProgramImage& image)
{
    // Indexed by the number of the kind, so the names must stay in the order of ImageKind.
    const char* kinds[] = {"Windows", "Elf", "Script", "Other"};
    std::string text = std::string(kinds[static_cast<int>(image.kind)]) + " [" + image.interpreter + "]";
    // An argument that is absent adds no brackets, while an empty one would show as "[]"; the two
    // cannot be confused in the tables.
    if (image.argument)
        text += " [" + *image.argument + "]";
    return text;
}

TEST(ProcessImage, KnowsProgramsByTheirFirstBytes)
{
    // The ELF mark is written as two literals because the E would otherwise be read as a further
    // digit of the \x7f escape. The MZ case gives its length, as its NUL would end the string.
    const std::pair<std::string, ImageKind> cases[] = {
        {std::string("MZ\x90\0", 4), ImageKind::Windows},
        {"\x7f"
         "ELF\2\1\1",
         ImageKind::Elf},
        {"#!/bin/sh\n", ImageKind::Script},
        {"[InternetShortcut]\r\n", ImageKind::Other},
        {"mz", ImageKind::Other},
        {"M", ImageKind::Other},
        {" #!/bin/sh", ImageKind::Other},
        {"", ImageKind::Other},
    };
    for (const auto& [head, kind] : cases)
        EXPECT_EQ(ClassifyImage(head), kind) << head;
}

// The "#!" line as the kernel reads it: only the first 256 bytes, the interpreter up to
// the first blank, tab or NUL, and the rest of the line as one argument.
TEST(ProcessImage, CutsTheInterpreterLineAsTheKernelDoes)
{
    // With "#!" this makes 303 characters without a blank, so the name does not end within the
    // bytes read. A name cut short could be another program's, and none is reported.
    const std::string longName = "/" + std::string(300, 'i');
    // "#!/bin/sh " takes 10 characters and 245 of the 300 letters are kept, 255 in all: with no
    // newline in reach, the last of the 256 bytes is not used. A carriage return is no blank and
    // stays in the argument.
    const std::pair<std::string, std::string> cases[] = {
        {"#!/bin/sh\necho", "Script [/bin/sh]"},
        {"#!/bin/sh", "Script [/bin/sh]"},
        {"#! \t/usr/bin/env  python3 -u \t\nprint()", "Script [/usr/bin/env] [python3 -u]"},
        {"#!/bin/sh -e\r\n", "Script [/bin/sh] [-e\r]"},
        {"#!/bin/sh \n", "Script [/bin/sh]"},
        {std::string("#!/bin/sh\0 -x\n", 14), "Script [/bin/sh]"},
        {"#!/bin/sh " + std::string(300, 'a'), "Script [/bin/sh] [" + std::string(245, 'a') + "]"},
        {"#!" + longName, "Script []"},
        {"#!\n/bin/sh", "Script []"},
        {"#!   \n", "Script []"},
        {"#!" + std::string(300, ' '), "Script []"},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(Describe(Inspect(file)), expected) << file.substr(0, 40);
}

TEST(ProcessImage, ReadsTheLoaderThatAnElfProgramNames)
{
    // The length of 18 includes the closing NUL, which belongs to the entry; the case that lacks
    // it is refused.
    const std::string loader("/lib/ld-test.so.1\0", 18);
    std::string badEntrySize = ElfImage(64, false, 3, loader);
    // Byte 54 holds the size of a program header entry in a 64-bit file, which has to be 56.
    badEntrySize[54] = 55;
    std::string noEntries = ElfImage(32, false, 2, loader);
    // Byte 44 holds the number of those entries in a 32-bit file.
    noEntries[44] = 0;
    // Types 2 and 3 can be started; 1, an object file, and 4, a core dump, cannot. A program
    // without a loader is still Elf, but an entry that is empty or unreadable makes the file
    // Other. Cut at 40 bytes, the 64-byte file header itself is incomplete.
    const std::pair<std::string, std::string> cases[] = {
        {ElfImage(64, false, 3, loader), "Elf [/lib/ld-test.so.1]"},
        {ElfImage(64, true, 2, loader), "Elf [/lib/ld-test.so.1]"},
        {ElfImage(32, false, 2, loader), "Elf [/lib/ld-test.so.1]"},
        {ElfImage(32, true, 3, loader), "Elf [/lib/ld-test.so.1]"},
        {ElfImage(64, false, 2, std::nullopt), "Elf []"},
        {ElfImage(64, false, 1, loader), "Other []"},
        {ElfImage(64, false, 4, loader), "Other []"},
        {ElfImage(64, false, 3, std::string("/lib/ld-test.so.1")), "Other []"},
        {ElfImage(64, false, 3, std::string("\0", 1)), "Other []"},
        {ElfImage(64, false, 3, std::string("/a\0b\0", 5)), "Elf [/a]"},
        {ElfImage(64, false, 3, loader).substr(0, 100), "Other []"},
        {ElfImage(64, false, 3, loader).substr(0, 180), "Other []"},
        {ElfImage(64, false, 3, loader).substr(0, 40), "Other []"},
        {badEntrySize, "Other []"},
        {noEntries, "Other []"},
        {"\x7f"
         "ELF\3\1\1",
         "Other []"},
    };
    // The case is named by its number because the images hold binary bytes.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Describe(Inspect(cases[i].first)), cases[i].second) << "case " << i;
}

TEST(ProcessImage, ReadsAFileFromDisc)
{
    TempDir dir;
    EXPECT_FALSE(ReadProgramImage((dir / "missing").string()));
    // A folder gives a result of kind Other, unlike a missing file, which gives none.
    EXPECT_EQ(ReadProgramImage(dir.Path().string())->kind, ImageKind::Other);
    WriteFile(dir / "script", "#!/bin/sh -e\n", false);
    EXPECT_EQ(Describe(*ReadProgramImage((dir / "script").string())), "Script [/bin/sh] [-e]");
}

// The loader is asked, not judged by its version: stand-ins that print a loader's help
// with and without the option, one that prints nothing, and this system's own loader.
TEST(ProcessImage, AsksTheLoaderWhetherItTakesTheFirstArgument)
{
    TempDir dir;
    WriteFile(dir / "new", "#!/bin/sh\necho \"  --argv0 STRING        set argv[0] to STRING before running\"\n", true);
    WriteFile(dir / "old", "#!/bin/sh\necho \"--help: error while loading shared libraries\" >&2; exit 127\n", true);
    // Asked with nothing of the caller's environment.
    WriteFile(dir / "env", "#!/bin/sh\n[ -z \"$ARGV0\" ] || echo --argv0\n", true);
    // With this variable passed on, the "env" script would print the option and be taken for a
    // loader that knows it.
    ScopedEnv argv0("ARGV0", "--argv0");
    EXPECT_TRUE(LoaderTakesArgv0((dir / "new").string()));
    EXPECT_FALSE(LoaderTakesArgv0((dir / "old").string()));
    EXPECT_FALSE(LoaderTakesArgv0((dir / "env").string()));
    EXPECT_FALSE(LoaderTakesArgv0((dir / "missing").string()));
    // The test program is itself an ELF file, so the loader it names is the one this system uses.
    const std::optional<ProgramImage> self = ReadProgramImage("/proc/self/exe");
    ASSERT_TRUE(self && !self->interpreter.empty());
    EXPECT_TRUE(LoaderTakesArgv0(self->interpreter)) << "this system's C library is 2.33 or newer";
}

}  // namespace
