/*
 * Registers the rigid body and the three concrete collider shapes by name; the abstract Collider
 * gets no entry.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/data/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void RegisterPhysicsTypes()
{
    RegisterType<Rigidbody>("Rigidbody");
    RegisterType<SphereCollider>("SphereCollider");
    RegisterType<BoxCollider>("BoxCollider");
    RegisterType<CapsuleCollider>("CapsuleCollider");
}
