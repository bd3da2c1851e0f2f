#pragma once
// Builds scene objects and components from scene data. A scene file:
//
//   { "objects":   [ object, ... ],      the live scene, in scene order
//     "templates": [ object, ... ] }     master copies for Instantiate and factories; never active
//   object = { "name": "Astronaut", "id": "astronaut" (optional; references use id, else name),
//              "tag": "Player", "active": true, "position": [x, y, z], "rotation": [x, y, z] (degrees),
//              "scale": [x, y, z], "components": [ { "type": "Player", "enabled": true, <fields> } ],
//              "children": [ object, ... ] }
//
// Everything is built asleep; the first error throws SceneLoadError (file, JSON path, problem) and the
// caller throws the half-built objects away without running a handler.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

class AssetLibrary;
class Scene;
class SceneObject;

struct LoadedScene
{
    std::vector<SceneObject*> Roots;     // the live roots, in order
    std::vector<SceneObject*> Templates; // template roots
    std::vector<SceneObject*> AllObjects;
};

// Scene objects nest through "children" at most this deep; deeper data is refused with the usual line.
constexpr int MAX_OBJECT_DEPTH = 256;
// Objects and lists in any scene or asset file nest at most this deep (a scene at MAX_OBJECT_DEPTH
// needs about twice as many JSON levels). Bounding it keeps every recursive walk of the data safe.
constexpr int MAX_JSON_DEPTH = 1024;

LoadedScene BuildScene(Scene& scene, AssetLibrary& assets, const nlohmann::json& data,
                       const std::string& fileName);
// Reads and parses a file (ReadTextFile, then ParseJsonText).
nlohmann::json ReadJsonFile(const std::string& fileName);
// The bytes of a file; a missing file, a folder or a read error throws SceneLoadError "cannot open the file".
std::string ReadTextFile(const std::string& fileName);
// Parses JSON text. Bad JSON, a number beyond the range of a double and nesting deeper than
// MAX_JSON_DEPTH throw SceneLoadError naming `fileName` (and the JSON path where it knows one).
nlohmann::json ParseJsonText(std::string_view text, const std::string& fileName);
