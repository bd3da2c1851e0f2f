#pragma once
// A libFuzzer target that the unit tests run as well. Write one per file:
//
//   STARWRECK_FUZZ_TARGET(scene) { ... use data, size ...; return 0; }
//
// In the fuzz build (clang, -fsanitize=fuzzer; STARWRECK_FUZZ_MAIN defined) the body is the program's
// LLVMFuzzerTestOneInput. In the test build it is registered under its name, and FuzzReplayTests runs
// every file of tests/fuzz/corpus/<name>/ and tests/fuzz/regressions/<name>/ through it, so the seeds and
// every crasher found stay checked by the plain and the sanitized test runs.
//
// FUZZ_CHECK(condition) states what must hold for every input: a crash under the fuzzer, a thrown
// std::logic_error (a failed test) in the test build.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

#ifdef STARWRECK_FUZZ_MAIN

#define STARWRECK_FUZZ_TARGET(name)                                                                          \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                  \
    {                                                                                                        \
        return FuzzOne_##name(data, size);                                                                   \
    }                                                                                                        \
    static int FuzzOne_##name(const uint8_t* data, size_t size)

#define FUZZ_CHECK(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
        {                                                                                                    \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

#else

// Every target of the test build, by name.
std::map<std::string, FuzzFunction>& FuzzTargets();

#define STARWRECK_FUZZ_TARGET(name)                                                                          \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                                             \
    [[maybe_unused]] static const bool FuzzRegistered_##name =                                               \
        (FuzzTargets()[#name] = &FuzzOne_##name, true);                                                      \
    static int FuzzOne_##name(const uint8_t* data, size_t size)

#define FUZZ_CHECK(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            throw std::logic_error(std::string("FUZZ_CHECK failed at ") + __FILE__ + ":" +                   \
                                   std::to_string(__LINE__) + ": " #condition);                              \
    } while (false)

#endif
