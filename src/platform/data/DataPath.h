#pragma once
// Where a value sits in a data file, for error messages: "/objects/3/components/0/m_Speed".
//
// Loading a level passes a path down to every field it reads, and nearly every one of them loads
// fine, so the text is written only when a message asks for it. A step holds its parent and its key
// by reference, as a chain back to the root: both must outlive the step. Parents are the callers'
// own paths, keys are the document's (or literals), and a step is made for one call:
//
//   LoadFloats(v["position"], &p[0], 3, ctx, DataPath(path, "position"));
//
// A path given as text (a test's "/m_Curve", or "" for the document itself) is held as that text.

#include <cstddef>
#include <string>
#include <string_view>

class DataPath
{
  public:
    DataPath() = default;
    DataPath(const char* text) : m_Text(text) {}
    DataPath(std::string text) : m_Text(std::move(text)) {}
    DataPath(const DataPath& parent, std::string_view key) : m_Parent(&parent), m_Key(key) {}
    DataPath(const DataPath& parent, const char* key) : DataPath(parent, std::string_view(key)) {}
    DataPath(const DataPath& parent, size_t index) : m_Parent(&parent), m_Index(index), m_IsIndex(true) {}
    // An entry of a named list, "/children/2", in one step.
    DataPath(const DataPath& parent, std::string_view key, size_t index)
        : m_Parent(&parent), m_Key(key), m_Index(index), m_IsIndex(true)
    {
    }
    // A key that dies with the call would leave the step pointing at nothing.
    DataPath(const DataPath& parent, std::string&& key) = delete;

    std::string Text() const
    {
        std::string text;
        Append(text);
        return text;
    }

  private:
    void Append(std::string& text) const
    {
        if (!m_Parent)
        {
            text += m_Text;
            return;
        }
        m_Parent->Append(text);
        if (!m_Key.empty() || !m_IsIndex)
            (text += '/') += m_Key;
        if (m_IsIndex)
            (text += '/') += std::to_string(m_Index);
    }

    const DataPath* m_Parent = nullptr;
    std::string m_Text;
    std::string_view m_Key;
    size_t m_Index = 0;
    bool m_IsIndex = false;
};
