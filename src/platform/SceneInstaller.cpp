/*
 * Gives installers access to the container owned by their scene.
 */
#include "platform/SceneInstaller.h"

#include "platform/Scene.h"

DiContainer& SceneInstaller::Container() const { return GetScene().Container(); }
