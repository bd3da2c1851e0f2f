#pragma once
// The game's log: debug, warning and error lines, written exactly as the game states them.
// Lines go to standard error and, once a file is attached, to a log file beside the save.
// Tests read them through LogCapture.

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel
{
    Debug,
    Warning,
    Error
};

struct LogLine
{
    LogLevel Level;
    std::string Text;
};

namespace Log
{
void Write(LogLevel level, std::string_view text);

inline void Debug(std::string_view text)
{
    Write(LogLevel::Debug, text);
}
inline void Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}
inline void Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

template <class... Args> void Debug(fmt::format_string<Args...> f, Args&&... args)
{
    Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args> void Warning(fmt::format_string<Args...> f, Args&&... args)
{
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args> void Error(fmt::format_string<Args...> f, Args&&... args)
{
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lines below this level are not written to the console (the file and captures get everything).
void SetConsoleLevel(LogLevel level);
// Also write every line to this file (appending). Returns false when it cannot be opened.
bool AttachFile(const std::filesystem::path& file);
void DetachFile();
} // namespace Log

// Records every line written while it lives; captures nest.
class LogCapture
{
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_Lines; }
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;           // lines equal to text
    int CountContaining(std::string_view text) const; // lines with text anywhere in them
    void Clear() { m_Lines.clear(); }

  private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> m_Lines;
};
