/*
 * Turns the text of an input script into a list of timed actions and plays them into an Input
 * frame by frame. Parse cuts the text into lines; each line becomes a LineParser, which checks and
 * converts its words, and a Reader turns it into actions while keeping a running clock and the
 * pointer's state. A leading session line takes its own path, with quoting, into the header. Feed
 * then walks the finished list with an index that only moves forward, so it has to be called with
 * times that do not go back.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Text.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
// Frame times accumulate in floating point: an action due "now" must not slip a frame by rounding.
constexpr double TIME_TOLERANCE = 1e-6;
// No script goes on longer (about 31 years of game time); the bound keeps every frame count it implies
// within a 64-bit integer and every time exact to well under a frame.
constexpr double MAX_SCRIPT_SECONDS = 1e9;
// A position further out than this is no point of any screen; the bound keeps the pointer finite.
constexpr double MAX_POSITION_PIXELS = 1e6;

// Read in both directions: LineParser::KeyName goes from word to key, InputScript::KeyName from
// key to word. A new key needs a row here, a larger array size and its name in the error text of
// LineParser::KeyName, which spells the list out.
constexpr std::array<std::pair<const char*, Key>, 7> KEY_NAMES{{
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
    {"space", Key::Space},
    {"escape", Key::Escape},
    {"f1", Key::F1},
}};

// One line split into words, with the script name and line number that its errors carry. Word 0 is
// the verb, so argument numbers start at 1. There must be at least one word; Parse skips empty
// lines before making a parser.
class LineParser
{
  public:
    LineParser(std::string name, int line, std::vector<std::string> words)
        : m_Name(std::move(name)), m_Line(line), m_Words(std::move(words))
    {
    }

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw InputScriptError(EscapeControlCharacters(fmt::format("{}:{}: {}", m_Name, m_Line, problem)));
    }

    const std::string& Verb() const { return m_Words[0]; }
    size_t ArgCount() const { return m_Words.size() - 1; }

    // Call this before reading arguments: the accessors below index m_Words without a bounds
    // check. `usage` completes the sentence "'move' takes ...".
    void ExpectArgs(size_t min, size_t max, const char* usage) const
    {
        if (ArgCount() < min || ArgCount() > max)
            Fail(fmt::format("'{}' takes {} (found {} value{})", Verb(), usage, ArgCount(),
                             ArgCount() == 1 ? "" : "s"));
    }

    double Number(size_t arg) const
    {
        const std::string& word = m_Words[arg];
        double value = 0.0;
        // The whole word must be consumed, so "12px" is refused, as is "+5", since from_chars
        // takes no plus sign. It does accept "inf" and "nan", which is why the value is also
        // tested for being finite.
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail(fmt::format("'{}' is not a number", word));
        return value;
    }

    double Seconds(size_t arg) const
    {
        double value = Number(arg);
        if (value < 0.0)
            Fail(fmt::format("a time cannot be negative ({})", m_Words[arg]));
        if (value > MAX_SCRIPT_SECONDS)
            Fail(fmt::format("a time cannot be more than {:.0f} seconds ({})", MAX_SCRIPT_SECONDS,
                             m_Words[arg]));
        return value;
    }

    // The range is checked while the value is still a double, before Point narrows it to float.
    double Coordinate(size_t arg) const
    {
        double value = Number(arg);
        if (std::fabs(value) > MAX_POSITION_PIXELS)
            Fail(fmt::format("a position cannot be more than {:.0f} pixels from the origin ({})",
                             MAX_POSITION_PIXELS, m_Words[arg]));
        return value;
    }

    glm::vec2 Point(size_t arg) const
    {
        return {static_cast<float>(Coordinate(arg)), static_cast<float>(Coordinate(arg + 1))};
    }

    Key KeyName(size_t arg) const
    {
        for (const auto& [name, key] : KEY_NAMES)
            if (m_Words[arg] == name)
                return key;
        // Fail never returns, so this function needs no return value after the loop.
        Fail(fmt::format("unknown key '{}' (left, right, up, down, space, escape, f1)", m_Words[arg]));
    }

    const std::string& Word(size_t arg) const { return m_Words[arg]; }

  private:
    std::string m_Name;
    int m_Line;
    std::vector<std::string> m_Words;
};

// Everything from the first '#' is a comment. A line that is blank or only a comment gives an
// empty list, and splitting on whitespace also drops the '\r' of a Windows line end.
std::vector<std::string> Words(const std::string& line)
{
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The script's state while it is read: its clock, where the pointer is and whether it is down.
struct Reader
{
    // Ordered by start time, because Clock never goes back. Feed relies on this when it stops at
    // the first action that is not yet due.
    std::vector<InputScript::Action> Actions;
    double Clock = 0.0;
    glm::vec2 Pointer{0.0f};
    bool Down = false;

    // Appends an action that starts now at the current pointer position, then moves the clock and
    // pointer to where it ends. With the clock at 1 and the pointer at (0, 0), "move 100 50 2" is
    // stored as time 1 to 3, from (0, 0) to (100, 50), and the next line starts at 3.
    void Add(InputScript::Kind kind, glm::vec2 to, double duration = 0.0, Key key = Key::Left)
    {
        Actions.push_back({kind, Clock, Clock + duration, Pointer, to, key});
        Pointer = to;
        Clock += duration;
    }

    void Read(const LineParser& p)
    {
        ReadAction(p);
        // Seconds bounds a single time, but waits, holds and moves add up, so the sum is checked
        // after every line.
        if (Clock > MAX_SCRIPT_SECONDS)
            p.Fail(fmt::format("the script goes on past {:.0f} seconds (to {})", MAX_SCRIPT_SECONDS, Clock));
    }

    void ReadAction(const LineParser& p)
    {
        const std::string& verb = p.Verb();
        if (verb == "at")
        {
            p.ExpectArgs(1, 1, "a time");
            double t = p.Seconds(1);
            if (t + TIME_TOLERANCE < Clock)
                p.Fail(
                    fmt::format("'at {}' goes back in time (the script is already at {})", p.Word(1), Clock));
            // A time behind the clock by no more than the tolerance is accepted without turning
            // the clock back. After waits of 0.1 and 0.2 the clock is 0.30000000000000004; "at
            // 0.3" passes and leaves it there.
            Clock = std::max(Clock, t);
        }
        else if (verb == "wait")
        {
            p.ExpectArgs(1, 1, "a time");
            Clock += p.Seconds(1);
        }
        else if (verb == "hold")
        {
            p.ExpectArgs(1, 1, "a time");
            if (!Down)
                p.Fail("'hold' needs the pointer down: press first (or use 'wait')");
            // Adds no action: the pointer simply stays down while the clock runs on, so the next
            // action comes later.
            Clock += p.Seconds(1);
        }
        else if (verb == "press")
        {
            p.ExpectArgs(2, 2, "a point X Y");
            if (Down)
                p.Fail("'press' while the pointer is already down: release it first");
            Add(InputScript::Kind::Press, p.Point(1));
            Down = true;
        }
        else if (verb == "move")
        {
            p.ExpectArgs(2, 3, "a point X Y and optionally a time");
            Add(InputScript::Kind::Move, p.Point(1), p.ArgCount() == 3 ? p.Seconds(3) : 0.0);
        }
        else if (verb == "release")
        {
            // No values and two values are both fine but one is not, which a single range from 0
            // to 2 would let through.
            if (p.ArgCount() != 0)
                p.ExpectArgs(2, 2, "nothing or a point X Y");
            if (!Down)
                p.Fail("'release' while the pointer is up: press first");
            Add(InputScript::Kind::Release, p.ArgCount() == 2 ? p.Point(1) : Pointer);
            Down = false;
        }
        else if (verb == "key")
        {
            p.ExpectArgs(2, 2, "a key name and down or up");
            Key key = p.KeyName(1);
            if (p.Word(2) != "down" && p.Word(2) != "up")
                p.Fail(fmt::format("'key' takes down or up, not '{}'", p.Word(2)));
            // A key action passes the current pointer position as its target, so Add leaves the
            // pointer where it is.
            Add(p.Word(2) == "down" ? InputScript::Kind::KeyDown : InputScript::Kind::KeyUp, Pointer, 0.0,
                key);
        }
        else
            p.Fail(fmt::format("unknown action '{}' (at, wait, press, move, hold, release, key)", verb));
    }
};

// The cast matters: isspace is undefined for a negative char, which bytes above 0x7f can be where
// char is signed.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The value of a hex digit in either case, or -1 for any other character, which Unescape uses as
// its validity test.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One escape inside quotes; `i` is just past the backslash and moves past the escape.
char Unescape(const std::string& line, size_t& i, const LineParser& p)
{
    // A backslash at the very end of the line yields '\0' here, which matches no escape and so
    // reaches the error below.
    const char c = i < line.size() ? line[i] : '\0';
    if (c == '\\' || c == '"')
    {
        ++i;
        return c;
    }
    if (c == 'x' && i + 2 < line.size() && HexDigit(line[i + 1]) >= 0 && HexDigit(line[i + 2]) >= 0)
    {
        // Step past 'x' and both digits first, then read the digits backwards from the new
        // position: for "\x1f" that is 1 * 16 + 15 = 31.
        i += 3;
        return static_cast<char>(HexDigit(line[i - 2]) * 16 + HexDigit(line[i - 1]));
    }
    p.Fail("a backslash in quotes takes \\\\, \\\" or \\xHH (two hex digits)");
}

// The session line's words: like Words(), except that a word may be quoted, so a path keeps its spaces,
// '#' and quotes.
std::vector<std::string> QuotedWords(const std::string& line, const LineParser& p)
{
    std::vector<std::string> words;
    size_t i = 0;
    for (;;)
    {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i >= line.size() || line[i] == '#')
            return words;
        std::string word;
        if (line[i] == '"')
        {
            // Skips the opening quote, then reads up to the closing one. Spaces and '#' are
            // ordinary characters here, and "" gives an empty word that is kept, so ReadSession
            // can refuse an empty scene path. Outside quotes a backslash stands for itself.
            for (++i;;)
            {
                if (i >= line.size())
                    p.Fail("a quoted path is not closed (a '\"' is missing)");
                const char c = line[i++];
                if (c == '"')
                    break;
                word += c == '\\' ? Unescape(line, i, p) : c;
            }
            if (i < line.size() && !IsSpace(line[i]) && line[i] != '#')
                p.Fail("a closing '\"' must be followed by a space");
        }
        else
            for (; i < line.size() && !IsSpace(line[i]) && line[i] != '#'; ++i)
            {
                if (line[i] == '"')
                    p.Fail("a '\"' in the middle of a word: quote the whole path");
                word += line[i];
            }
        words.push_back(std::move(word));
    }
}

// Parsed as an unsigned 64-bit number and compared with MAX_SEED before it is narrowed, so a large
// value is not cut down to a different seed. A minus sign, a fraction or trailing text is refused.
uint32_t Seed(const std::string& word, const LineParser& p)
{
    uint64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value > InputScript::MAX_SEED)
        p.Fail(fmt::format("a seed is a whole number from 0 to {}, not '{}'", InputScript::MAX_SEED, word));
    return static_cast<uint32_t>(value);
}

// Takes the raw line rather than the parser's words, which were split without regard to quotes and
// cut at the first '#', even inside a path. `p` serves only to report errors.
SessionHeader ReadSession(const std::string& line, const LineParser& p)
{
    const std::vector<std::string> words = QuotedWords(line, p);
    if (words.size() < 2)
        p.Fail("'session' takes seed N, scene PATH or both");
    SessionHeader header;
    // Fields come as name and value pairs after the verb, in either order, each at most once.
    for (size_t i = 1; i < words.size(); i += 2)
    {
        const std::string& field = words[i];
        if (field != "seed" && field != "scene")
            p.Fail(fmt::format("unknown session field '{}' (seed, scene)", field));
        if (i + 1 >= words.size())
            p.Fail(fmt::format("'{}' needs a value", field));
        if (field == "seed" ? header.Seed.has_value() : header.Scene.has_value())
            p.Fail(fmt::format("'{}' is given twice", field));
        if (field == "seed")
            header.Seed = Seed(words[i + 1], p);
        else if (words[i + 1].empty())
            p.Fail("the scene path is empty");
        else
            header.Scene = words[i + 1];
    }
    return header;
}

// The inverse of Unescape: what it writes, QuotedWords reads back byte for byte. Control
// characters become \xHH, so a newline in a path cannot split the session line; bytes from 0x80 up
// are written as they are. The path a"b becomes "a\"b".
std::string QuotePath(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"')
            quoted += {'\\', c};
        else if (byte < 0x20 || byte == 0x7f)
            quoted += fmt::format("\\x{:02x}", byte);
        else
            quoted += c;
    }
    return quoted + '"';
}

// The position is passed separately from the action because a move under way is queued at a point
// between its ends. Key events ignore it.
void Queue(const InputScript::Action& a, glm::vec2 position, Input& input)
{
    switch (a.What)
    {
    case InputScript::Kind::Press:
        input.QueuePress(position);
        break;
    case InputScript::Kind::Move:
        input.QueueMove(position);
        break;
    case InputScript::Kind::Release:
        input.QueueRelease(position);
        break;
    case InputScript::Kind::KeyDown:
        input.QueueKey(a.KeyCode, true);
        break;
    case InputScript::Kind::KeyUp:
        input.QueueKey(a.KeyCode, false);
        break;
    }
}
} // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& name)
{
    Reader reader;
    InputScript script;
    std::istringstream in(text);
    int number = 0;
    bool anyLine = false;
    for (std::string line; std::getline(in, line);)
    {
        ++number;
        // Good enough to find the verb even on a session line, whose quoted words are split again
        // by ReadSession.
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        LineParser parser(name, number, std::move(words));
        if (parser.Verb() == "session")
        {
            // Blank and comment lines do not set anyLine, so they may come before the session
            // line. A second session line is refused too, since the first one sets it.
            if (anyLine)
                parser.Fail("'session' may only be the first line of a script (before any action)");
            script.m_Header = ReadSession(line, parser);
        }
        else
            reader.Read(parser);
        anyLine = true;
    }
    script.m_Actions = std::move(reader.Actions);
    // The final clock, not the end of the last action, so a closing "wait", "hold" or "at"
    // lengthens the run.
    script.m_Duration = reader.Clock;
    return script;
}

std::string InputScript::FormatHeader(const SessionHeader& header)
{
    std::string line = "session";
    if (header.Seed)
        line += fmt::format(" seed {}", *header.Seed);
    if (header.Scene)
        line += " scene " + QuotePath(*header.Scene);
    return line;
}

const char* InputScript::KeyName(Key key)
{
    for (const auto& [name, code] : KEY_NAMES)
        if (code == key)
            return name;
    return "?";
}

InputScript InputScript::Load(const std::filesystem::path& file)
{
    auto refuse = [&](const char* problem)
    { return InputScriptError(EscapeControlCharacters(fmt::format("{}: {}", file.string(), problem))); };
    // A folder opens as a stream on Linux and reads as nothing: it is no script.
    std::error_code error;
    // The error_code overload does not throw: for a missing file it returns false, and the open
    // below reports the problem.
    if (std::filesystem::is_directory(file, error))
        throw refuse("cannot open the input script (it is a folder)");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw refuse("cannot open the input script");
    std::stringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it loads as a script with no
    // actions and a duration of 0.
    text << in.rdbuf();
    if (in.bad())
        throw refuse("cannot read the input script");
    return Parse(text.str(), file.string());
}

// Queues everything due by `time`, the end of the frame, in script order. Several actions can fall
// into one frame, and m_Next remembers where the next call goes on.
void InputScript::Feed(double time, Input& input)
{
    while (m_Next < m_Actions.size() && m_Actions[m_Next].Time <= time + TIME_TOLERANCE)
    {
        const Action& a = m_Actions[m_Next];
        // Also guards the division below: an action that gets past this test ends later than it
        // starts, so instant actions never reach it.
        if (a.EndTime > time + TIME_TOLERANCE)
        {
            // A move under way: where it has got to by the end of this frame.
            double t = (time - a.Time) / (a.EndTime - a.Time);
            // A move from (0, 0) to (100, 50) over seconds 1 to 3 has t = 0.25 at 1.5 and is
            // queued at (25, 12.5). Returning without advancing m_Next makes the next frame
            // continue the same move and holds back the actions behind it.
            Queue(a, a.From + (a.To - a.From) * static_cast<float>(t), input);
            return;
        }
        // A finished move is queued at its exact target, whatever the last point between was, even
        // if one long frame covered the whole move.
        Queue(a, a.To, input);
        ++m_Next;
    }
}
