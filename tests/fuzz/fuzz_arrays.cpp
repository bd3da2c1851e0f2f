// Fuzz target "arrays": the saved-array codec and the Base64 under it. The first byte chooses:
//   0  the rest is text found under an array key: reading it as either kind never fails but with an empty
//      array, and text that decodes is exactly what the encoder writes for those bytes;
//   1  the rest is int32 words: written and read back unchanged;
//   2  the rest is float words, three per vector: written and read back bit for bit.
// Any bytes also go through Base64 and back unchanged.

#include "fuzz/FuzzSupport.h"

#include "foundation/SavedArrays.h"
#include "platform/save/Base64.h"
#include "platform/save/PreferenceStore.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
uint32_t WordAt(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
} // namespace

STARWRECK_FUZZ_TARGET(arrays)
{
    static const std::unique_ptr<PreferenceStore> store = PreferenceStore::InMemory();
    QuietLog log;
    const std::span<const uint8_t> bytes(data, size);
    {
        const std::string text = Base64Encode(bytes);
        const auto back = Base64Decode(text);
        FUZZ_CHECK(back && back->size() == size && std::equal(back->begin(), back->end(), bytes.begin()));
    }
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 3;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    const std::string key = "FUZZ_KEY";
    if (mode == 0)
    {
        const std::string text(reinterpret_cast<const char*>(rest), restSize);
        FUZZ_CHECK(store->SetString(key, text));
        const std::vector<int32_t> ints = GetIntArray(*store, key);
        const std::vector<glm::vec3> vectors = GetVector3Array(*store, key);
        if (const auto decoded = Base64Decode(text))
        {
            FUZZ_CHECK(Base64Encode(*decoded) == text);
            if (!ints.empty())
            {
                FUZZ_CHECK(SetIntArray(*store, key, ints));
                FUZZ_CHECK(store->GetString(key) == text);
            }
        }
        else
            FUZZ_CHECK(ints.empty() && vectors.empty());
    }
    else if (mode == 1)
    {
        std::vector<int32_t> values;
        for (size_t i = 0; i + 4 <= restSize; i += 4)
            values.push_back(static_cast<int32_t>(WordAt(rest + i)));
        FUZZ_CHECK(SetIntArray(*store, key, values));
        FUZZ_CHECK(GetIntArray(*store, key) == values);
        FUZZ_CHECK(Base64Decode(store->GetString(key))->size() == 1 + 4 * values.size());
    }
    else
    {
        std::vector<glm::vec3> values;
        for (size_t i = 0; i + 12 <= restSize; i += 12)
            values.emplace_back(std::bit_cast<float>(WordAt(rest + i)),
                                std::bit_cast<float>(WordAt(rest + i + 4)),
                                std::bit_cast<float>(WordAt(rest + i + 8)));
        FUZZ_CHECK(SetVector3Array(*store, key, values));
        const std::vector<glm::vec3> back = GetVector3Array(*store, key);
        FUZZ_CHECK(back.size() == values.size());
        for (size_t i = 0; i < values.size(); ++i)
            FUZZ_CHECK(std::memcmp(&back[i], &values[i], sizeof(glm::vec3)) == 0);
    }
    log.CheckLines();
    return 0;
}
