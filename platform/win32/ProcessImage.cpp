#include "platform/win32/ProcessImage.h"

#include <fcntl.h>
#include <unistd.h>

ImageKind ClassifyImage(std::string_view head)
{
    return head.substr(0, 2) == "MZ" ? ImageKind::Windows : ImageKind::Kernel;
}

ImageKind ReadImageKind(const std::string& path)
{
    // Non-blocking, so that a pipe swapped in for the file cannot hold the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return ImageKind::Kernel;
    char head[2];
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    return ClassifyImage(std::string_view(head, n > 0 ? static_cast<std::size_t>(n) : 0));
}
