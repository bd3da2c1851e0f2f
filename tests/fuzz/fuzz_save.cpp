// Fuzz target "save": any bytes as the save file save.sqlite. Opening never fails in a folder that can be
// written; a file it does not take as a sound save of ours is set aside byte for byte untouched; the store it
// opens takes writes, flushes them, and opens again as a sound save holding them.

#include "fuzz/FuzzSupport.h"

#include "platform/save/PreferenceStore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// A folder of this process, on a memory file system where there is one (no disk syncs), named after the
// process. Folders left by processes that ended without cleaning up (a crash found, a run stopped) go first.
const fs::path& ScratchFolder()
{
    static const fs::path folder = []
    {
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefix = "starwreck-fuzz-save-";
        for (const auto& entry : fs::directory_iterator(base, error))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0)
                continue;
            const long pid = std::atol(name.c_str() + prefix.size());
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), error);
        }
        const fs::path made = base / (prefix + std::to_string(getpid()));
        fs::create_directories(made, error);
        if (error)
            throw std::runtime_error("cannot make a scratch folder under " + base.string());
        return made;
    }();
    return folder;
}

struct ScratchCleaner
{
    ~ScratchCleaner()
    {
        std::error_code error;
        fs::remove_all(ScratchFolder(), error);
    }
};

void EmptyFolder(const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        fs::remove_all(entry.path(), error);
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<PreferenceStore> OpenOrReport(const fs::path& file)
{
    try
    {
        return PreferenceStore::Open(file);
    }
    catch (const std::runtime_error& e)
    {
        std::fprintf(stderr, "PreferenceStore::Open threw: %s\n", e.what());
        FUZZ_CHECK(!"PreferenceStore::Open threw in a folder that can be written");
    }
    return nullptr;
}
} // namespace

STARWRECK_FUZZ_TARGET(save)
{
    static ScratchCleaner cleaner; // removes the folder when the process ends
    (void)cleaner;
    QuietLog log;
    const fs::path folder = ScratchFolder();
    EmptyFolder(folder);
    const fs::path file = folder / "save.sqlite";
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }
    {
        std::unique_ptr<PreferenceStore> store = OpenOrReport(file);
        if (store->RecoveredFromCorruptFile())
            FUZZ_CHECK(ReadAll(store->CorruptFileMovedTo()) == original);
        // Whatever it holds can be read under the game's kinds of value.
        (void)store->GetInt("STASH_AREA_1_UNLOCKED_KEY");
        (void)store->GetFloat("Player_IRON_KEY");
        (void)store->GetString("DROPABLE_TYPES_KEY");
        store->SetInt("FUZZ_INT", 7);
        store->SetFloat("Player_IRON_KEY", 2.5f);
        FUZZ_CHECK(store->SetString("FUZZ_TEXT", "text"));
        FUZZ_CHECK(store->Flush());
    }
    {
        std::unique_ptr<PreferenceStore> again = OpenOrReport(file);
        FUZZ_CHECK(!again->RecoveredFromCorruptFile());
        FUZZ_CHECK(again->GetInt("FUZZ_INT") == 7);
        FUZZ_CHECK(again->GetFloat("Player_IRON_KEY") == 2.5f);
        FUZZ_CHECK(again->GetString("FUZZ_TEXT") == "text");
    }
    EmptyFolder(folder);
    log.CheckLines();
    return 0;
}
