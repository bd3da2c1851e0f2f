/*
 * Binds nine render types to the names they are registered under, in one call that keeps no state
 * of its own. Renderer gets no name here: it is a base whose fields the derived renderers take
 * with Base<Renderer>().
 */
#include "platform/render/RenderDataTypes.h"

#include "platform/data/Fields.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ContactShadow.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextLabel.h"

void RegisterRenderDataTypes()
{
    RegisterType<MaterialAsset>("Material");
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<LineRenderer>("LineRenderer");
    RegisterType<SpriteRenderer>("SpriteRenderer");
    RegisterType<ParticleEffect>("ParticleEffect");
    RegisterType<TextLabel>("TextLabel");
    RegisterType<CanvasGroup>("CanvasGroup");
    RegisterType<RenderSettings>("RenderSettings");
    RegisterType<ContactShadow>("ContactShadow");
}
