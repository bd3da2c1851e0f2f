#pragma once
// The parameters of a model's animation state machine: floats, bools, integers and triggers, addressed by
// name or by the hashed name (StringToHash), plus layer weights and the playback speed. The game sets
// them; whatever drives the poses (the renderer's state machine) reads them and consumes the triggers.
//
// A parameter exists once it is declared in the scene file ("m_Parameters") or first set from code;
// reading one that does not exist answers the kind's zero.

#include "platform/scene/Component.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

template <class T> class Fields;

class Animator : public Component
{
  public:
    enum class ParameterType
    {
        Float,
        Int,
        Bool,
        Trigger
    };

    // An authored declaration with its starting value.
    struct ParameterDeclaration
    {
        std::string m_Name;
        ParameterType m_Type = ParameterType::Float;
        float m_Default = 0.0f; // for bools and triggers: non-zero means set
        static void Describe(Fields<ParameterDeclaration>& f);
    };

    static void Describe(Fields<Animator>& f);
    // CRC-32 of the name, as a signed integer; the same name always gives the same id.
    static int StringToHash(std::string_view name);

    void Awake() override;

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;

    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;

    // A trigger stays set until the state machine consumes it (or ResetTrigger).
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
    bool IsTriggerSet(int id) const;
    // For the state machine: true when the trigger was set, which it then no longer is.
    bool ConsumeTrigger(int id);
    // How many times the trigger was set since the component was created (diagnostics, tests).
    int TriggerCount(std::string_view name) const { return TriggerCount(StringToHash(name)); }
    int TriggerCount(int id) const;

    bool HasParameter(std::string_view name) const { return m_Parameters.count(StringToHash(name)) > 0; }
    const std::string* ParameterName(int id) const;

    // Layer 0 always weighs 1; other layers start at 0.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    int LayerCount() const { return static_cast<int>(m_LayerWeights.size()); }

    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

  private:
    struct Parameter
    {
        std::string Name;
        ParameterType Type = ParameterType::Float;
        float Float = 0.0f;
        int Int = 0;
        bool Bool = false; // bools, and triggers while set
        int TriggerCount = 0;
    };

    Parameter& Slot(int id, std::string_view name, ParameterType type);
    const Parameter* Find(int id) const;
    void SetFloat(int id, float value, std::string_view name);
    void SetInteger(int id, int value, std::string_view name);
    void SetBool(int id, bool value, std::string_view name);
    void SetTrigger(int id, std::string_view name);

    float m_Speed = 1.0f;
    std::vector<ParameterDeclaration> m_ParameterDeclarations;
    std::vector<float> m_LayerWeights{1.0f};
    std::unordered_map<int, Parameter> m_Parameters;
};
