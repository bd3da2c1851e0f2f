/*
 * Turns each frame's queued input into script lines and appends them to a file. Record gathers the
 * frame's text, with WritePointer choosing the word for each pointer action, and passes it to
 * Write in one piece. It has to run before Input::BeginFrame, which empties the queue it reads.
 * The first write failure stays in m_Failure and turns later writes into no-ops; only the
 * constructor raises it as an exception.
 */
#include "platform/input/InputRecorder.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/input/InputScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace
{
using EventKind = Input::EventKind;

bool IsPointer(EventKind kind)
{
    return kind == EventKind::Press || kind == EventKind::Move || kind == EventKind::Release;
}

// A move is worth a line only if no later pointer action of the same frame puts the pointer elsewhere.
bool Superseded(const std::vector<Input::QueuedEvent>& events, size_t index)
{
    // Key events in between do not matter: in move, key, press, the press still makes the move
    // redundant.
    for (size_t i = index + 1; i < events.size(); ++i)
        if (IsPointer(events[i].Kind))
            return true;
    return false;
}

std::string Point(glm::vec2 p)
{
    return fmt::format("{:.9g} {:.9g}", p.x, p.y);
}
} // namespace

InputRecorder::InputRecorder(const std::filesystem::path& file, const SessionHeader& header) : m_File(file)
{
    m_Fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_Fd < 0)
        throw InputScriptError(EscapeControlCharacters(
            fmt::format("{}: cannot write the recording ({})", file.string(), std::strerror(errno))));
    Write(InputScript::FormatHeader(header) + "\n");
    if (!m_Failure.empty())
        throw InputScriptError(EscapeControlCharacters(fmt::format("{}: {}", file.string(), m_Failure)));
}

InputRecorder::~InputRecorder()
{
    Close();
}

void InputRecorder::Record(double frameEnd, const Input& input)
{
    const std::vector<Input::QueuedEvent>& events = input.Queued();
    std::string lines;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const Input::QueuedEvent& e = events[i];
        if (e.Kind == EventKind::KeyDown || e.Kind == EventKind::KeyUp)
            lines += fmt::format("key {} {}\n", InputScript::KeyName(e.KeyCode),
                                 e.Kind == EventKind::KeyDown ? "down" : "up");
        else if (e.Kind != EventKind::Move || (!Superseded(events, i) && e.Position != m_Pointer))
            WritePointer(e, lines);
    }
    // A frame whose moves were all dropped gets no time line either.
    if (!lines.empty())
        Write(fmt::format("at {}\n", frameEnd) + lines);
}

void InputRecorder::WritePointer(const Input::QueuedEvent& e, std::string& out)
{
    // Press, press, release comes out as press, move, release: the second press finds m_Down
    // already set, so it is no edge and leaves the state for the release to end.
    const bool edge = (e.Kind == EventKind::Press && !m_Down) || (e.Kind == EventKind::Release && m_Down);
    if (!edge && e.Kind != EventKind::Move && !m_Warned)
    {
        m_Warned = true;
        Log::Warning(
            "Recording {}: a {} while the pointer was {} is recorded as a move; its replay may differ",
            m_File.string(), e.Kind == EventKind::Press ? "press" : "release", m_Down ? "down" : "up");
    }
    // Updated before the line is formatted, since the choice between "press" and "release" below
    // reads the new state.
    if (edge)
        m_Down = e.Kind == EventKind::Press;
    m_Pointer = e.Position;
    out += fmt::format("{} {}\n", !edge ? "move" : m_Down ? "press" : "release", Point(e.Position));
}

void InputRecorder::Finish(double endTime)
{
    Write(fmt::format("at {}\n", endTime));
    Close();
}

void InputRecorder::Write(const std::string& text)
{
    if (m_Fd < 0 || !m_Failure.empty())
        return;
    // One write call for the whole text, so a kill leaves either all of it or none (short writes only
    // come from a full disk, which ends the recording anyway).
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(m_Fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // The error text is taken before ftruncate, which may overwrite errno.
            m_Failure = fmt::format("cannot write the recording ({})",
                                    n < 0 ? std::strerror(errno) : "nothing written");
            // Cut a half-written frame off, so the file stays a valid script.
            if (::ftruncate(m_Fd, m_Written) != 0)
                m_Failure += "; its last line may be cut off";
            Log::Error("{}: {}; the rest of the run is not recorded", m_File.string(), m_Failure);
            return;
        }
        done += static_cast<size_t>(n);
    }
    // Advanced only once the whole text is out, so it marks a frame boundary: if 50 of 80 bytes
    // follow 300 and the next write fails, the file is cut back to 300.
    m_Written += static_cast<long long>(text.size());
}

void InputRecorder::Close()
{
    if (m_Fd >= 0 && ::close(m_Fd) != 0 && m_Failure.empty())
        m_Failure = fmt::format("cannot write the recording ({})", std::strerror(errno));
    // Makes a second Close harmless, as when the destructor follows Finish, and makes later writes
    // return early.
    m_Fd = -1;
}
