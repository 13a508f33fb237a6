#pragma once
// Telling by its first bytes how a program file is started.
#include <string>
#include <string_view>

enum class ImageKind {
    Windows,  // a Windows program image, started through the compatibility runner
    Kernel,   // anything else: the kernel starts it or refuses it
};

ImageKind ClassifyImage(std::string_view head);

// Reads the first bytes of the file. A file that cannot be read is left to the kernel,
// which may still run it when it may be executed.
ImageKind ReadImageKind(const std::string& path);
