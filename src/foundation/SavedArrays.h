#pragma once
// Arrays saved in the preference store. The format is the game's save format and must not change:
// the Base64 text of a type byte (ArrayKind) followed by each element as 32-bit little-endian words.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

class PreferenceStore;

// The type byte of a saved array; the numbers are part of the save format.
enum class ArrayKind : uint8_t
{
    Float,
    Int32,
    Bool,
    String,
    Vector2,
    Vector3,
    Quaternion,
    Color
};

// False when the store refused the value; the previous value then stays.
bool SetIntArray(PreferenceStore& store, const std::string& key, const std::vector<int32_t>& values);
bool SetVector3Array(PreferenceStore& store, const std::string& key, const std::vector<glm::vec3>& values);

// Empty when the key is absent, or (with an error line) when the saved text is damaged or of another kind.
std::vector<int32_t> GetIntArray(const PreferenceStore& store, const std::string& key);
std::vector<glm::vec3> GetVector3Array(const PreferenceStore& store, const std::string& key);
