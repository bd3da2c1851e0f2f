#pragma once
// Runs a shell command for the tests that start the game's executable or its scripts: exit status, and
// standard output and error together.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

struct ShellResult
{
    int Status = -1; // the exit status, -1 when the command did not exit normally
    std::string Output;
};

// Single-quoted for the shell, whatever the text holds.
inline std::string ShellQuote(const std::string& text)
{
    return "'" + std::regex_replace(text, std::regex("'"), "'\\''") + "'";
}

inline ShellResult Shell(const std::string& command)
{
    ShellResult run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
