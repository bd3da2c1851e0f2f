/*
 * Gives an installer the container of the scene its component belongs to.
 */
#include "platform/data/SceneInstaller.h"

#include "platform/scene/Scene.h"

DiContainer& SceneInstaller::Container() const
{
    return GetScene().Container();
}
