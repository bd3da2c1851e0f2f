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

LoadedScene BuildScene(Scene& scene, AssetLibrary& assets, const nlohmann::json& data, const std::string& fileName);
nlohmann::json ReadJsonFile(const std::string& fileName);
