#pragma once
// Telling by its contents how a program file is started.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class ImageKind {
    Windows,  // a Windows program image, started through the compatibility runner
    Elf,      // a native program image
    Script,   // a text that names its interpreter on a "#!" first line
    Other,    // no program image: only the kernel may still know what to do with it
};

// By the first bytes alone.
ImageKind ClassifyImage(std::string_view head);

// What a program needs besides itself to run, read from its contents the way the kernel
// reads them. The launcher starts a program through this when the medium gives the file
// no execute bit: the kernel would then refuse it, while the same file from a medium
// that keeps modes would run.
struct ProgramImage {
    ImageKind kind = ImageKind::Other;
    // Script: the interpreter its "#!" line names. Elf: the loader it asks for, empty for
    // a program that needs none. Other kinds, and a script or program the kernel would
    // not take: empty.
    std::string interpreter;
    // Script only: the one argument that the "#!" line may add after the interpreter.
    std::optional<std::string> argument;
};

// Reads length bytes of a file from offset on; fewer at its end or on an error.
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

ProgramImage InspectImage(const ReadAt& read);

// Inspects the file open for reading as fd.
ProgramImage ReadProgramImage(int fd);

// Inspects the file at path; nothing when it cannot be opened for reading.
std::optional<ProgramImage> ReadProgramImage(const std::string& path);

// Whether the dynamic loader at path takes the option that sets the first argument of the
// program it runs (--argv0, which loaders of C libraries older than 2.33 take for the
// program's name). The loader itself is asked, by the help it prints.
bool LoaderTakesArgv0(const std::string& loader);
