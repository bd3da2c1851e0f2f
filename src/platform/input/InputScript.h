#pragma once
// A timed script of pointer actions, played through the same input path as the mouse and touch
// (game option --input FILE), headless or with a window.
//
// Input script format
// -------------------
// One action per line; blank lines and everything after '#' are ignored. Times are game seconds,
// positions screen pixels with the origin at the bottom-left of the window (headless, the window is
// 540 x 960). The script keeps a clock that starts at 0; each action happens at the script's clock:
//
//   at T               set the clock to T seconds (it never goes back)
//   wait T             move the clock on by T seconds
//   press X Y          the pointer goes down at (X, Y)
//   move X Y [T]       the pointer moves to (X, Y): at once, or along a straight line over T seconds,
//                      one step per frame (the clock moves on by T)
//   hold T             keep the pointer down where it is for T seconds (after a press)
//   release [X Y]      the pointer goes up where it is (or at X, Y)
//   key NAME down|up   a key goes down or up: left, right, up, down, space, escape, f1
//
// A recording (game option --record FILE, see InputRecorder.h) starts with one more line, which only the
// first line that is not blank or a comment may be:
//
//   session seed N scene "PATH"
//
// N is the seed of the run (0 to 2147483647) and PATH its scene, relative to the assets folder when it
// lies inside it. Either part may be left out, not both. PATH is quoted when it holds spaces, '#' or
// '"': inside the quotes \\ is a backslash, \" a quote and \xHH the byte HH (a recording writes every
// control character so, and always quotes). --replay FILE takes the seed and scene from this line;
// --input FILE ignores it.
//
// An action at time T reaches the game in the first frame that ends at T or later. A malformed line
// stops the game before it starts with "FILE:LINE: problem". Times (and the script's clock) go up to
// 10^9 seconds, positions up to 10^6 pixels from the origin; anything beyond is a malformed line. A
// folder or an unreadable file is refused like a missing one.
//
// Example: press near the bottom of the screen, drag 100 pixels up over a quarter second, hold the
// joystick there for two seconds, let go.
//
//   at 0.5
//   press 270 300
//   move 270 400 0.25
//   hold 2
//   release

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Input;
enum class Key;

// "file:line: problem"
class InputScriptError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// The "session" line: which run a recording belongs to.
struct SessionHeader
{
    std::optional<uint32_t> Seed;
    std::optional<std::string> Scene; // as written: relative to the assets folder, or absolute
    bool operator==(const SessionHeader&) const = default;
};

class InputScript
{
  public:
    static constexpr uint32_t MAX_SEED = 2147483647;

    // Reads a script; a malformed line throws InputScriptError naming its line.
    static InputScript Load(const std::filesystem::path& file);
    // The same from text (`name` stands for the file in errors).
    static InputScript Parse(const std::string& text, const std::string& name);

    // Queues into `input` everything the script does up to game time `time` that was not queued yet.
    // Called once before each frame with the time that frame will end at.
    void Feed(double time, Input& input);
    // The session line, if the script has one.
    const std::optional<SessionHeader>& Header() const { return m_Header; }
    // The session line for `header` (without a line break); Parse reads it back to the same header.
    static std::string FormatHeader(const SessionHeader& header);
    // The word a script uses for `key` ("left", "f1", ...).
    static const char* KeyName(Key key);

    // The game time of the last action (or of a last "at" line).
    double Duration() const { return m_Duration; }
    bool Finished() const { return m_Next >= m_Actions.size(); }

    enum class Kind
    {
        Press,
        Move,
        Release,
        KeyDown,
        KeyUp
    };
    struct Action
    {
        Kind What;
        double Time;    // when it starts
        double EndTime; // a move over time ends here; otherwise == Time
        glm::vec2 From{0.0f};
        glm::vec2 To{0.0f};
        Key KeyCode;
    };
    const std::vector<Action>& Actions() const { return m_Actions; }

  private:
    std::vector<Action> m_Actions;
    std::optional<SessionHeader> m_Header;
    size_t m_Next = 0;
    double m_Duration = 0.0;
};
