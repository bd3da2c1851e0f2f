#pragma once
// A text label. Under a canvas it is laid out in its rectangle in canvas units; elsewhere it stands in
// the world at its node, 100 font units to a world unit, facing along the node's forward axis (a
// LookAtCamera on the object keeps it readable).

#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <string>

template <class T> class Fields;
template <class E> struct EnumNames;

enum class TextAlignment
{
    Left,
    Center,
    Right
};

template <> struct EnumNames<TextAlignment>
{
    static constexpr std::array<const char*, 3> Names{"Left", "Center", "Right"};
};

class TextLabel : public Component
{
  public:
    static void Describe(Fields<TextLabel>& f);
    void OnEnable() override;
    void OnDisable() override;

    const std::string& Text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    // The size it is drawn at: the authored size times the engine's text scale (the text size setting).
    float DrawnFontSize() const;
    TextAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    bool IsBold() const { return m_Bold; }
    void SetBold(bool bold) { m_Bold = bold; }
    // In the world: drawn over the geometry (after it, without the depth test), so no wall hides it.
    bool IsOnTop() const { return m_OnTop; }
    void SetOnTop(bool onTop) { m_OnTop = onTop; }

  private:
    std::string m_Text;
    glm::vec4 m_Color{1.0f};
    float m_FontSize = 48.0f;
    TextAlignment m_Alignment = TextAlignment::Center;
    bool m_Bold = false;
    bool m_OnTop = false;
};
