#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Fields.h"
#include "platform/input/Input.h"
#include "platform/render/CanvasGroup.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <vector>

namespace
{
// The scene's one pointer press: which button holds it. A press is decided among every button hit in
// the frame it went down, so the button on top wins whatever order the buttons tick in.
struct ButtonPress
{
    Handle<Button> Owner;
    std::vector<size_t> OwnerOrder;
    uint64_t Frame = 0;
};

// Where a node is drawn among the canvas's parts: its root's place in the scene, then the child index at
// every level below. A later path is drawn later, on top.
std::vector<size_t> DrawOrder(const SceneNode& node)
{
    std::vector<size_t> path;
    const SceneNode* n = &node;
    for (; n->Parent(); n = n->Parent())
    {
        const std::vector<SceneNode*>& siblings = n->Parent()->Children();
        path.push_back(
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin()));
    }
    const auto& objects = n->Object().GetScene().Objects();
    for (size_t i = 0; i < objects.size(); ++i)
        if (&objects[i]->Node() == n)
        {
            path.push_back(i);
            break;
        }
    std::reverse(path.begin(), path.end());
    return path;
}
} // namespace

void Button::Describe(Fields<Button>& f)
{
    f.Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("pressedTint", &Button::pressedTint)
        .Field("disabledTint", &Button::disabledTint)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
}

bool Button::IsInteractable() const
{
    if (!interactable || !IsActiveAndEnabled())
        return false;
    for (const SceneNode* n = &Node(); n; n = n->Parent())
        for (const auto& c : n->Object().Components())
            if (auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                group && group->Enabled() && (!group->interactable || !group->blocksRaycasts))
                return false;
    return true;
}

bool Button::Contains(glm::vec2 screen) const
{
    const RectTransform* rect = GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Find(Object());
    if (!rect || !canvas)
        return false;
    std::optional<glm::vec2> local = canvas->ScreenToLocalPoint(Node(), screen);
    return local && rect->Contains(*local);
}

void Button::Awake()
{
    m_Graphic = targetGraphic;
    if (!GetComponent<RectTransform>())
        Log::Error("Component Button on '{}' needs a RectTransform on the same object (its rectangle is what "
                   "the pointer presses); add one in the scene file",
                   Object().Name());
}

void Button::Update()
{
    const Input& input = GetInput();
    if (input.PointerDown() && IsInteractable() && Contains(input.PointerPosition()))
        TakePress();
}

void Button::TakePress()
{
    ButtonPress& press = GetScene().Service<ButtonPress>();
    const uint64_t frame = GetEngine().Clock().FrameCount();
    std::vector<size_t> order = DrawOrder(Node());
    if (press.Frame == frame && press.Owner && press.Owner.Get() != this && order < press.OwnerOrder)
        return; // a button drawn over this one took it
    press.Owner = this;
    press.OwnerOrder = std::move(order);
    press.Frame = frame;
}

// Releases are read after every button has had its Update, so a press and a release in one frame work.
void Button::LateUpdate()
{
    const Input& input = GetInput();
    if (input.PointerUp() && IsPressed())
    {
        GetScene().Service<ButtonPress>().Owner.Reset();
        if (IsInteractable() && Contains(input.PointerPosition()))
            Click();
    }
    // Every frame: a canvas group above may have changed whether it can be pressed.
    if (Image* graphic = m_Graphic.Get())
        graphic->SetTint(CurrentTint());
}

void Button::OnDisable()
{
    if (IsPressed())
        GetScene().Service<ButtonPress>().Owner.Reset();
    if (Image* graphic = m_Graphic.Get())
        graphic->SetTint(glm::vec4(1.0f));
}

bool Button::IsPressed() const
{
    return GetScene().Service<ButtonPress>().Owner.Get() == this;
}

glm::vec4 Button::CurrentTint() const
{
    if (!IsInteractable())
        return disabledTint;
    return IsPressed() ? pressedTint : glm::vec4(1.0f);
}

void Button::Click()
{
    onClick.Invoke();
}
