#pragma once
// Writes what the pointer and keys did, frame by frame, as an input script (InputScript.h) that plays the
// same input back: game option --record FILE.
//
// The file starts with the session line (seed and scene). Then, for each frame that received input, an
// "at T" line with the game time that frame ends at, followed by its press, move, release and key lines
// in the order they reached the game. Times are written in full (the shortest text that reads back as
// the same double) and positions to 9 digits (every float reads back exactly), so a replay at the same
// frame times delivers every action to the same frame at the same point. Moves that change nothing the
// frame sees (a later pointer action in the same frame overrides them, or the pointer is already there)
// are left out. Finish writes a last "at T": when the run ended.
//
// Each frame's lines reach the file in one write, at once: a run that is killed keeps a valid script of
// everything up to the last whole frame before the kill.
//
// What a script cannot say is written as near as it can be, with one warning: a press while the pointer
// is down, or a release while it is up (a window can deliver those), become moves.

#include "platform/input/Input.h"

#include <filesystem>
#include <string>

struct SessionHeader;

class InputRecorder
{
  public:
    // Creates (or empties) `file` and writes the session line. Throws InputScriptError naming the file
    // when it cannot.
    InputRecorder(const std::filesystem::path& file, const SessionHeader& header);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Writes what `input` has queued for the next frame, which ends at game time `frameEnd`. Call it just
    // before that frame begins.
    void Record(double frameEnd, const Input& input);
    // Writes the end of the run (the game time of its last frame) and closes the file.
    void Finish(double endTime);

    // Empty while every write has succeeded; else what went wrong (the recording stops at the first
    // failure, so the file still holds only whole frames).
    const std::string& Failure() const { return m_Failure; }
    const std::filesystem::path& File() const { return m_File; }

  private:
    void WritePointer(const Input::QueuedEvent& e, std::string& out);
    void Write(const std::string& text);
    void Close();

    std::filesystem::path m_File;
    int m_Fd = -1;
    long long m_Written = 0; // bytes of whole frames in the file
    std::string m_Failure;
    bool m_Down = false;
    glm::vec2 m_Pointer{0.0f};
    bool m_Warned = false;
};
