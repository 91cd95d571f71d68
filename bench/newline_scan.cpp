// The floor for reading a ".list" file: its lines counted with memchr over
// reads of 1 MiB, nothing converted or stored.
//   newline_scan FILE
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0)
        return 1;
    std::vector<char> buf(size_t(1) << 20);
    long long lines = 0;
    for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
        for (const char *p = buf.data(), *end = p + n; (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p))));
             ++p)
            ++lines;
    close(fd);
    std::printf("%lld\n", lines);
    return 0;
}
