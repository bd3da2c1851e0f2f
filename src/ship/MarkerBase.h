#pragma once
// A marker at the edge of the screen pointing at a tracked scene node, shown only while that node is
// off screen. Every frame the target is brought to at most 30 units from the astronaut (so a far
// target is placed by its direction, not its distance), projected with the main camera, and the
// marker is put at its screen point, pushed inside the 1080 x 1920 reference area by half the marker's
// size; its pivot turns to the screen direction from the astronaut to the target, less 90 degrees (an
// arrow drawn upwards points at the target).
//
// Screen points are read in the reference frame the canvas is letterboxed into, so on a 1080 x 1920
// screen they are plain pixels and elsewhere the marker still lands where the target shows.
//
// The component must not sit on the marker object itself: hiding the marker would stop it.

#include "platform/core/Handle.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

template <class T> class Fields;
class Camera;
class Player;
class RectTransform;

class MarkerBase : public Component
{
  public:
    static constexpr float c_ScreenWidthHalf = 540.0f;
    static constexpr float c_ScreenHeightHalf = 960.0f;
    static constexpr float MAX_TARGET_DISTANCE = 30.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartTracking(SceneNode* node);
    void StopTracking();
    bool IsTrackingObject() const { return TrackedObject.IsLive(); }
    SceneNode* Tracked() const;

    // Strictly inside the viewport (its edges count as off screen); depth is not tested.
    bool IsOnScreen(const glm::vec3& worldPoint) const;
    static bool IsOnScreen(const glm::vec2& viewportPoint);

    Player* GetPlayer() const; // null once the astronaut is gone

  protected:
    MarkerBase() = default;

    template <class T> static void DescribeMarker(Fields<T>& f)
    {
        f.Field("m_Marker", &MarkerBase::m_Marker)
            .Field("m_MarketPivot", &MarkerBase::m_MarketPivot)
            .Inject("m_Player", &MarkerBase::m_Player);
    }

    Handle<Camera> MainCamera;
    Handle<RectTransform> Marker;

  private:
    // A screen point (pixels) in marker space: reference pixels less the centre of the reference area.
    glm::vec2 ToMarkerSpace(glm::vec3 screenPoint) const;

    Handle<SceneObject> m_Marker;
    Handle<SceneNode> m_MarketPivot;
    Handle<Player> m_Player;
    Handle<SceneObject> TrackedObject; // the node's object: an outline point may go before the marker
};
