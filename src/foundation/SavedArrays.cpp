/*
 * Saves int and vector arrays as Base64 text in the preference store and reads them back. Writers
 * start a buffer with the type byte, append each element as words and hand the encoded text to the
 * store. Readers go through one shared check of presence, encoding, length and kind before they
 * decode any word.
 */
#include "foundation/SavedArrays.h"

#include "platform/core/Log.h"
#include "platform/save/Base64.h"
#include "platform/save/PreferenceStore.h"

#include <bit>
#include <optional>

namespace
{
constexpr size_t WORD_BYTES = 4;

// Shifts rather than memcpy, so the bytes are little-endian whatever the machine.
void PutWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (size_t i = 0; i < WORD_BYTES; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Does no bounds check: the caller must have four bytes from offset on, which the length check in
// ReadArray ensures.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t word = 0;
    // Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more cannot
    // reach an int's sign bit. Bytes 04 03 02 01 give 0x01020304.
    for (size_t i = 0; i < WORD_BYTES; ++i)
        word |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return word;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    return std::bit_cast<float>(WordAt(bytes, offset));
}

std::vector<uint8_t> StartArray(ArrayKind kind, size_t count, size_t wordsPerElement)
{
    std::vector<uint8_t> bytes;
    // Two vectors need 1 + 4 * 3 * 2 = 25 bytes.
    bytes.reserve(1 + WORD_BYTES * wordsPerElement * count);
    bytes.push_back(static_cast<uint8_t>(kind));
    return bytes;
}

bool Store(PreferenceStore& store, const std::string& key, const std::vector<uint8_t>& bytes)
{
    return store.SetString(key, Base64Encode(bytes));
}

const char* KindName(ArrayKind kind)
{
    return kind == ArrayKind::Int32 ? "Int32" : "Vector3";
}

// The element bytes after the type byte, or nullopt (with the error line) when the text is not such an array.
std::optional<std::vector<uint8_t>> ReadArray(const PreferenceStore& store, const std::string& key,
                                              ArrayKind kind, size_t wordsPerElement)
{
    if (!store.HasKey(key))
        return std::nullopt;
    // A number under the key is no damage to the file: the store's own warning names the key and the value.
    if (!store.HoldsText(key))
    {
        // Called only for the warning it logs; the result is dropped.
        store.GetString(key);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = Base64Decode(store.GetString(key));
    // The empty test must precede the subtraction, which would wrap at size 0. For vectors 25
    // bytes pass, since 24 is a multiple of 12, and 26 fail. A lone type byte passes as an empty
    // array.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % (WORD_BYTES * wordsPerElement) != 0)
    {
        Log::Error("Corrupt preference file for " + key);
        return std::nullopt;
    }
    if ((*bytes)[0] != static_cast<uint8_t>(kind))
    {
        Log::Error(key + " is not a " + KindName(kind) + " array");
        return std::nullopt;
    }
    // The type byte is still at index 0, so element data starts at offset 1.
    return bytes;
}
} // namespace

bool SetIntArray(PreferenceStore& store, const std::string& key, const std::vector<int32_t>& values)
{
    std::vector<uint8_t> bytes = StartArray(ArrayKind::Int32, values.size(), 1);
    for (int32_t value : values)
        PutWord(bytes, static_cast<uint32_t>(value));
    return Store(store, key, bytes);
}

bool SetVector3Array(PreferenceStore& store, const std::string& key, const std::vector<glm::vec3>& values)
{
    std::vector<uint8_t> bytes = StartArray(ArrayKind::Vector3, values.size(), 3);
    // Components go out as x, y, z by bit pattern, so each float comes back exactly.
    for (const glm::vec3& value : values)
        for (int axis = 0; axis < 3; ++axis)
            PutWord(bytes, std::bit_cast<uint32_t>(value[axis]));
    return Store(store, key, bytes);
}

std::vector<int32_t> GetIntArray(const PreferenceStore& store, const std::string& key)
{
    std::optional<std::vector<uint8_t>> bytes = ReadArray(store, key, ArrayKind::Int32, 1);
    std::vector<int32_t> values;
    if (!bytes)
        return values;
    values.reserve((bytes->size() - 1) / WORD_BYTES);
    // The length is 1 plus a multiple of 4, so the last word ends exactly at the end of the
    // buffer.
    for (size_t offset = 1; offset < bytes->size(); offset += WORD_BYTES)
        values.push_back(static_cast<int32_t>(WordAt(*bytes, offset)));
    return values;
}

std::vector<glm::vec3> GetVector3Array(const PreferenceStore& store, const std::string& key)
{
    std::optional<std::vector<uint8_t>> bytes = ReadArray(store, key, ArrayKind::Vector3, 3);
    std::vector<glm::vec3> values;
    if (!bytes)
        return values;
    values.reserve((bytes->size() - 1) / (3 * WORD_BYTES));
    for (size_t offset = 1; offset < bytes->size(); offset += 3 * WORD_BYTES)
        values.emplace_back(FloatAt(*bytes, offset), FloatAt(*bytes, offset + 4),
                            FloatAt(*bytes, offset + 8));
    return values;
}
