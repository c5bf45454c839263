// The floor for directory extraction: every regular file of a folder read once, on one thread,
// through one reused 1 MiB buffer, counting "@" with memchr. Nothing faster can read the same files.
//
// usage: orvane_read_floor FOLDER
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane_read_floor FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    DIR* dir = ::opendir(argv[1]);
    if (dir == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    constexpr std::size_t kBuffer = std::size_t{1} << 20;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    std::size_t atSigns = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_REG) {
            continue;
        }
        const int fd = ::open((folder + entry->d_name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ssize_t got = 0;
        while ((got = ::read(fd, buffer.get(), kBuffer)) > 0) {
            const char* at = buffer.get();
            const char* end = at + got;
            while ((at = static_cast<const char*>(
                        std::memchr(at, '@', static_cast<std::size_t>(end - at)))) != nullptr) {
                ++atSigns;
                ++at;
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
    std::printf("%zu\n", atSigns);
    return 0;
}
