#pragma once
// What the fuzz targets share: a quiet console, and the check that every log line and error stays one line.

#include "fuzz/FuzzTarget.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <string_view>

// While it lives nothing reaches the console (a fuzzer writes millions of lines otherwise); the lines are
// captured, and CheckLines() demands that each is a single line.
class QuietLog
{
  public:
    QuietLog() { Log::SetConsoleLevel(static_cast<LogLevel>(static_cast<int>(LogLevel::Error) + 1)); }
    ~QuietLog() { Log::SetConsoleLevel(LogLevel::Debug); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    void CheckLines() const
    {
        for (const LogLine& line : m_Capture.Lines())
        {
            if (!IsOneLine(line.Text))
                std::fprintf(stderr, "a log line of more than one line: [%s]\n", line.Text.c_str());
            FUZZ_CHECK(IsOneLine(line.Text));
        }
    }

    static bool IsOneLine(std::string_view text)
    {
        for (char c : text)
            if (c == '\n' || c == '\r')
                return false;
        return true;
    }

  private:
    LogCapture m_Capture;
};
