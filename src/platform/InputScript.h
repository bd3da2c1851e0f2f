#pragma once
// A timed script of pointer actions, played through the same input path as the mouse and touch.
// The file format is documented in the README and in the game's --help.

#include <filesystem>
#include <stdexcept>
#include <string>

class Input;

// "file:line: problem"
class InputScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class InputScript
{
public:
    // Reads a script; a malformed line throws InputScriptError naming its line.
    static InputScript Load(const std::filesystem::path& file);

    // Queues into `input` everything the script does up to game time `time` that was not queued yet.
    // Called once before each frame with the time that frame will end at.
    void Feed(double time, Input& input);
    // The game time of the last action.
    double Duration() const { return m_Duration; }

private:
    double m_Duration = 0.0;
};
