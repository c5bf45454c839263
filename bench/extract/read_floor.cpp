// The floor for directory extraction: every regular file of a folder read once through a reused 1 MiB
// buffer, counting "@" with memchr. Nothing faster can read the same files on as many threads.
//
// With --threads N the files are dealt out in turn to N threads, each with its own buffer: what
// reading alone costs on N cores, where the threads share the machine's memory bandwidth.
//
// usage: orvane_read_floor FOLDER [--threads N]
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::size_t countAtSigns(const std::string& path, char* buffer, std::size_t capacity) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::size_t atSigns = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, capacity)) > 0) {
        const char* at = buffer;
        const char* end = at + got;
        while ((at = static_cast<const char*>(std::memchr(at, '@', static_cast<std::size_t>(end - at)))) !=
               nullptr) {
            ++atSigns;
            ++at;
        }
    }
    ::close(fd);
    return atSigns;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t threads = 1;
    if (argc == 4 && std::strcmp(argv[2], "--threads") == 0) {
        threads = std::strtoul(argv[3], nullptr, 10);
    }
    if ((argc != 2 && argc != 4) || threads == 0) {
        std::fprintf(stderr, "usage: orvane_read_floor FOLDER [--threads N]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    DIR* dir = ::opendir(argv[1]);
    if (dir == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    constexpr std::size_t kBuffer = std::size_t{1} << 20;
    std::size_t atSigns = 0;
    if (threads == 1) {
        // One pass over the listing, reading as it goes: the plain single-thread floor.
        const std::unique_ptr<char[]> buffer(new char[kBuffer]);
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_type == DT_REG) {
                atSigns += countAtSigns(folder + entry->d_name, buffer.get(), kBuffer);
            }
        }
    } else {
        std::vector<std::string> paths;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_type == DT_REG) {
                paths.push_back(folder + entry->d_name);
            }
        }
        std::atomic<std::size_t> total{0};
        std::vector<std::thread> pool;
        for (std::size_t t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                const std::unique_ptr<char[]> buffer(new char[kBuffer]);
                std::size_t mine = 0;
                for (std::size_t k = t; k < paths.size(); k += threads) {
                    mine += countAtSigns(paths[k], buffer.get(), kBuffer);
                }
                total += mine;
            });
        }
        for (std::thread& thread : pool) {
            thread.join();
        }
        atSigns = total;
    }
    ::closedir(dir);
    std::printf("%zu\n", atSigns);
    return 0;
}
