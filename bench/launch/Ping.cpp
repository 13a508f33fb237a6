// Writes one byte into the FIFO that QUARVELLA_PING names, to say it is running.
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

int main()
{
    const char* fifo = std::getenv("QUARVELLA_PING");
    if (!fifo)
        return 1;
    int fd = open(fifo, O_WRONLY);
    char byte = 1;
    return fd >= 0 && write(fd, &byte, 1) == 1 ? 0 : 1;
}
