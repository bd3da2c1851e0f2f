// Preloaded into the game by the kill test (LD_PRELOAD): ends the process with SIGKILL at a chosen moment,
// as a crash, the out-of-memory killer or the phone's task killer would. Nothing of the game changes.
//
//   STARWRECK_KILL_AFTER_TEXT=TEXT  arms the kill when the game writes TEXT to standard error (without it
//                                   the kill is armed from the start)
//   STARWRECK_KILL_AT_WRITE=N       then kills at the N-th write into a file whose path ends with
//                                   STARWRECK_KILL_WRITES_TO (default "-wal"), before that write is done;
//                                   0 kills at once when armed
//
// A .cc file, so the test glob (tests/*.cpp) leaves it out of the test program; CMake builds it alone.

#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct Plan
{
    const char* ArmText = nullptr;
    long AtWrite = -1;
    const char* WritesTo = "-wal";
    bool Armed = false;
    long Writes = 0;

    Plan()
    {
        ArmText = std::getenv("STARWRECK_KILL_AFTER_TEXT");
        if (const char* at = std::getenv("STARWRECK_KILL_AT_WRITE"))
            AtWrite = std::atol(at);
        if (const char* to = std::getenv("STARWRECK_KILL_WRITES_TO"))
            WritesTo = to;
        Armed = !ArmText;
        if (Armed && AtWrite == 0)
            Die();
    }

    [[noreturn]] static void Die()
    {
        kill(getpid(), SIGKILL);
        _exit(137); // not reached
    }

    bool WritesToTarget(int fd) const
    {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[4096];
        const ssize_t n = readlink(link, path, sizeof path - 1);
        const size_t suffix = std::strlen(WritesTo);
        return n >= static_cast<ssize_t>(suffix) && std::memcmp(path + n - suffix, WritesTo, suffix) == 0;
    }

    void BeforeWrite(int fd, const void* data, size_t size)
    {
        if (AtWrite < 0)
            return;
        if (!Armed)
        {
            if (fd == 2 && memmem(data, size, ArmText, std::strlen(ArmText)))
            {
                Armed = true;
                if (AtWrite == 0)
                    Die();
            }
            return;
        }
        if (AtWrite > 0 && WritesToTarget(fd) && ++Writes >= AtWrite)
            Die();
    }
};

Plan& ThePlan()
{
    static Plan plan;
    return plan;
}

template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

// The game's log reaches standard error through stdio, whose own writes do not pass through write() above.
extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* stream)
{
    static auto next = Next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    ThePlan().BeforeWrite(stream ? fileno(stream) : -1, data, size * count);
    return next(data, size, count, stream);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    ThePlan().BeforeWrite(fd, data, size);
    return next(fd, data, size);
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
    static auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    ThePlan().BeforeWrite(fd, data, size);
    return next(fd, data, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset)
{
    static auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    ThePlan().BeforeWrite(fd, data, size);
    return next(fd, data, size, offset);
}
