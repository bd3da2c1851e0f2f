/*
 * Keeps animation parameters in a map keyed by the hash of their name. Awake creates the declared
 * ones, and every setter goes through Slot, which creates or retypes an entry, while getters go
 * through Find, which never adds one. A trigger is stored in the Bool member and stays set until
 * ConsumeTrigger or ResetTrigger clears it. Layer weights live in a separate list that grows on
 * demand.
 */
#include "platform/animation/Animator.h"

#include "platform/data/Fields.h"

#include <array>

template <> struct EnumNames<Animator::ParameterType>
{
    // Keep the order of the enumerators in Animator::ParameterType.
    static constexpr std::array<const char*, 4> Names{"Float", "Int", "Bool", "Trigger"};
};

void Animator::ParameterDeclaration::Describe(Fields<ParameterDeclaration>& f)
{
    f.Field("m_Name", &ParameterDeclaration::m_Name)
        .Field("m_Type", &ParameterDeclaration::m_Type)
        .Field("m_Default", &ParameterDeclaration::m_Default);
}

void Animator::Describe(Fields<Animator>& f)
{
    f.Field("speed", &Animator::m_Speed)
        .Field("m_Parameters", &Animator::m_ParameterDeclarations)
        .Field("m_LayerWeights", &Animator::m_LayerWeights);
}

namespace
{
// One entry per byte value, worked out at compile time with the reflected CRC-32 polynomial, so
// that hashing needs one lookup per character.
constexpr std::array<uint32_t, 256> CRC_TABLE = []
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();
} // namespace

int Animator::StringToHash(std::string_view name)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : name)
        crc = CRC_TABLE[(crc ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    // Results with the top bit set come out negative: "123456789" gives 0xCBF43926, which is
    // -873187034. Negative ids are therefore normal.
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

void Animator::Awake()
{
    for (const ParameterDeclaration& d : m_ParameterDeclarations)
    {
        // The default is stored in all three forms, and the type decides which one a getter reads.
        // A default of 2.7 becomes 2 as an integer. Values set before Awake are overwritten for
        // declared parameters.
        Parameter& p = Slot(StringToHash(d.m_Name), d.m_Name, d.m_Type);
        p.Float = d.m_Default;
        p.Int = static_cast<int>(d.m_Default);
        p.Bool = d.m_Default != 0.0f;
    }
    // An empty list in the scene file would otherwise leave LayerCount at 0 without the base
    // layer.
    if (m_LayerWeights.empty())
        m_LayerWeights.push_back(1.0f);
}

Animator::Parameter& Animator::Slot(int id, std::string_view name, ParameterType type)
{
    Parameter& p = m_Parameters[id];
    // A parameter first set by id has no name until a later call by name supplies it.
    if (p.Name.empty() && !name.empty())
        p.Name = name;
    // The last setter decides the type: after SetInteger on a float parameter, GetFloat answers 0.
    p.Type = type;
    return p;
}

const Animator::Parameter* Animator::Find(int id) const
{
    auto it = m_Parameters.find(id);
    return it == m_Parameters.end() ? nullptr : &it->second;
}

const std::string* Animator::ParameterName(int id) const
{
    const Parameter* p = Find(id);
    return p && !p->Name.empty() ? &p->Name : nullptr;
}

void Animator::SetFloat(int id, float value, std::string_view name)
{
    Slot(id, name, ParameterType::Float).Float = value;
}
void Animator::SetInteger(int id, int value, std::string_view name)
{
    Slot(id, name, ParameterType::Int).Int = value;
}
void Animator::SetBool(int id, bool value, std::string_view name)
{
    Slot(id, name, ParameterType::Bool).Bool = value;
}

void Animator::SetTrigger(int id, std::string_view name)
{
    Parameter& p = Slot(id, name, ParameterType::Trigger);
    p.Bool = true;
    // Setting a trigger twice before it is consumed counts 2 here but is consumed only once.
    ++p.TriggerCount;
}

float Animator::GetFloat(int id) const
{
    const Parameter* p = Find(id);
    return p && p->Type == ParameterType::Float ? p->Float : 0.0f;
}

int Animator::GetInteger(int id) const
{
    const Parameter* p = Find(id);
    return p && p->Type == ParameterType::Int ? p->Int : 0;
}

bool Animator::GetBool(int id) const
{
    const Parameter* p = Find(id);
    return p && p->Type == ParameterType::Bool && p->Bool;
}

void Animator::ResetTrigger(int id)
{
    auto it = m_Parameters.find(id);
    // The type check keeps this from clearing a plain bool stored under the same id.
    if (it != m_Parameters.end() && it->second.Type == ParameterType::Trigger)
        it->second.Bool = false;
}

bool Animator::IsTriggerSet(int id) const
{
    const Parameter* p = Find(id);
    return p && p->Type == ParameterType::Trigger && p->Bool;
}

bool Animator::ConsumeTrigger(int id)
{
    const bool wasSet = IsTriggerSet(id);
    ResetTrigger(id);
    return wasSet;
}

int Animator::TriggerCount(int id) const
{
    const Parameter* p = Find(id);
    return p ? p->TriggerCount : 0;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (layer <= 0)
        return; // the base layer always weighs 1
    // Layers skipped over get weight 0: setting layer 3 to 0.5 on a list of {1} gives {1, 0, 0,
    // 0.5}.
    if (static_cast<size_t>(layer) >= m_LayerWeights.size())
        m_LayerWeights.resize(static_cast<size_t>(layer) + 1, 0.0f);
    m_LayerWeights[static_cast<size_t>(layer)] = weight;
}

float Animator::GetLayerWeight(int layer) const
{
    if (layer == 0)
        return 1.0f;
    return layer > 0 && static_cast<size_t>(layer) < m_LayerWeights.size()
               ? m_LayerWeights[static_cast<size_t>(layer)]
               : 0.0f;
}
