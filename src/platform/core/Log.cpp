/*
 * Fans each log line out to the live captures, the console and an optional file, all held in one
 * shared state that is built on first use. Write takes them in that order, and only the console
 * filters by level. Attaching a file swaps in a new file logger, and the first write error on it
 * turns file output off until a file is attached or detached again. Captures put themselves in the
 * shared list while they live, so Write fills them directly.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace
{
struct LogState
{
    std::shared_ptr<spdlog::logger> Console;
    std::shared_ptr<spdlog::logger> File;
    LogLevel ConsoleLevel = LogLevel::Debug;
    std::vector<LogCapture*> Captures;
    bool FileFailed = false; // the file refused a line (a full disk): the console only from then on
};

LogState& State()
{
    static LogState state = []
    {
        LogState s;
        s.Console =
            std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        s.Console->set_pattern("%v");
        // The logger passes every level, because Write does the filtering against ConsoleLevel.
        s.Console->set_level(spdlog::level::trace);
        return s;
    }();
    return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

const char* Prefix(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    }
    return "";
}
} // namespace

namespace Log
{
// Captures store the bare text, without the console's prefix. The text goes to spdlog as an
// argument, not as the format, so braces in it are printed as they stand.
void Write(LogLevel level, std::string_view text)
{
    LogState& s = State();
    for (LogCapture* capture : s.Captures)
        capture->m_Lines.push_back({level, std::string(text)});
    // Relies on the order of LogLevel: with ConsoleLevel at Warning, Debug (0) is skipped while
    // Warning (1) and Error (2) are printed.
    if (level >= s.ConsoleLevel)
        s.Console->log(ToSpdlog(level), "{}{}", Prefix(level), text);
    if (s.File && !s.FileFailed)
        s.File->log(ToSpdlog(level), "{}", text);
}

void SetConsoleLevel(LogLevel level)
{
    State().ConsoleLevel = level;
}

bool AttachFile(const std::filesystem::path& file)
{
    try
    {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string());
        auto logger = std::make_shared<spdlog::logger>("file", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
        logger->set_level(spdlog::level::trace);
        // Debug lines may sit in the buffer until a warning, an error or DetachFile flushes them.
        logger->flush_on(spdlog::level::warn);
        // Said once, in the game's own words: spdlog's own handler would print a line of its own for every
        // line that does not fit while the disk is full.
        logger->set_error_handler(
            [name = file.string()](const std::string& message)
            {
                LogState& s = State();
                if (s.FileFailed)
                    return;
                // Set before the warning below, which comes back through Write and would otherwise
                // go to the failing file again.
                s.FileFailed = true;
                Log::Warning("Cannot write the log file {} ({}); logging to the console only", name, message);
            });
        // Reached only once the file has opened, so a failed attach leaves the earlier file and
        // its flag as they were.
        State().FileFailed = false;
        State().File = logger;
        return true;
    }
    catch (const spdlog::spdlog_ex&)
    {
        return false;
    }
}

void DetachFile()
{
    if (State().File)
        State().File->flush();
    State().File.reset();
    State().FileFailed = false;
}
} // namespace Log

LogCapture::LogCapture()
{
    State().Captures.push_back(this);
}

LogCapture::~LogCapture()
{
    auto& captures = State().Captures;
    // Removes by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> texts;
    for (const LogLine& line : m_Lines)
        if (line.Level == level)
            texts.push_back(line.Text);
    return texts;
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

int LogCapture::CountContaining(std::string_view text) const
{
    // An empty text is found in every line, so it counts them all.
    return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(),
                                          [&](const LogLine& line)
                                          { return line.Text.find(text) != std::string::npos; }));
}

int LogCapture::Count(std::string_view text) const
{
    return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(),
                                          [&](const LogLine& line) { return line.Text == text; }));
}
