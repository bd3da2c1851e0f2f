// Preloaded into the game by the kill test (LD_PRELOAD): ends the process with SIGKILL at a chosen moment,
// as a crash, the out-of-memory killer or the phone's task killer would. Nothing of the game changes.
//
//   STARWRECK_KILL_AFTER_TEXT=TEXT  arms the kill when the game writes TEXT to standard error (without it
//                                   the kill is armed from the start)
//   STARWRECK_KILL_AT_WRITE=N       then kills at the N-th write into a file whose path ends with
//                                   STARWRECK_KILL_WRITES_TO (default "-wal"), before that write is done;
//                                   0 kills at once when armed
//   STARWRECK_KILL_AFTER_SYNC=N     kills right after the N-th sync of such a file has returned: a commit
//                                   that is on disk, and nothing after it
//   STARWRECK_SNAPSHOT_SYNCS=DIR    kills nothing, but after every sync of such a file copies the database
//                                   (the target's path without its "-wal") and the target into DIR/<n>/,
//                                   n = 1, 2, ...: the files a kill right after that commit would leave
//
// A .cc file, so the test glob (tests/*.cpp) leaves it out of the test program; CMake builds it alone.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct Plan
{
    const char* ArmText = nullptr;
    long AtWrite = -1;
    const char* WritesTo = "-wal";
    bool Armed = false;
    long Writes = 0;
    long AfterSync = -1;
    const char* SnapshotDir = nullptr;
    long Syncs = 0;

    Plan()
    {
        ArmText = std::getenv("STARWRECK_KILL_AFTER_TEXT");
        if (const char* at = std::getenv("STARWRECK_KILL_AT_WRITE"))
            AtWrite = std::atol(at);
        if (const char* to = std::getenv("STARWRECK_KILL_WRITES_TO"))
            WritesTo = to;
        if (const char* after = std::getenv("STARWRECK_KILL_AFTER_SYNC"))
            AfterSync = std::atol(after);
        SnapshotDir = std::getenv("STARWRECK_SNAPSHOT_SYNCS");
        Armed = !ArmText;
        if (Armed && AtWrite == 0)
            Die();
    }

    [[noreturn]] static void Die()
    {
        kill(getpid(), SIGKILL);
        _exit(137); // not reached
    }

    static std::string PathOf(int fd)
    {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[4096];
        const ssize_t n = readlink(link, path, sizeof path - 1);
        return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
    }

    bool WritesToTarget(int fd) const { return PathOf(fd).ends_with(WritesTo); }

    // Plain read and write: the copy must not pass through our own write() above.
    static void Copy(const std::string& from, const std::string& to)
    {
        static auto realWrite =
            reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
        FILE* in = std::fopen(from.c_str(), "rb");
        if (!in)
            return;
        const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[65536];
        for (size_t n; out >= 0 && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            realWrite(out, buffer, n);
        if (out >= 0)
            close(out);
        std::fclose(in);
    }

    void AfterSyncOf(int fd)
    {
        if (AfterSync < 0 && !SnapshotDir)
            return;
        const std::string path = PathOf(fd);
        if (!path.ends_with(WritesTo))
            return;
        ++Syncs;
        if (AfterSync > 0 && Syncs >= AfterSync)
            Die();
        if (!SnapshotDir)
            return;
        const std::string dir = std::string(SnapshotDir) + "/" + std::to_string(Syncs);
        mkdir(dir.c_str(), 0755);
        const size_t slash = path.rfind('/');
        const std::string name = path.substr(slash + 1);
        const std::string database = path.substr(0, path.size() - 4); // without "-wal"
        Copy(database, dir + "/" + database.substr(slash + 1));
        Copy(path, dir + "/" + name);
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

extern "C" int fdatasync(int fd)
{
    static auto next = Next<int (*)(int)>("fdatasync");
    const int rc = next(fd);
    ThePlan().AfterSyncOf(fd);
    return rc;
}

extern "C" int fsync(int fd)
{
    static auto next = Next<int (*)(int)>("fsync");
    const int rc = next(fd);
    ThePlan().AfterSyncOf(fd);
    return rc;
}
