/*
 * Works out where interface objects lie, and uses those placements both to route touches and to
 * draw. Walk lists the shown objects of the sorted canvases, parents first; HitTest searches that
 * list from the end, while CollectOverlay turns it into overlay items from the start. ReadInput
 * keeps a record in presses_ for each finger that landed on a panel until its touch ends, and the
 * pressed look in Walk reads the same records. Pressed objects are held by handles, since a panel
 * may go while a finger is down.
 */
#include "platform/ui/UiService.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace Zelvo::Platform {

// ---- UiAffine

UiAffine UiAffine::operator*(const UiAffine& o) const {
    // The product applies `o` first and this map second, so parent * child takes the child's
    // coordinates to canvas units. A scale by 2 times a shift by (3, 0) gives tx = 2 * 3 = 6.
    UiAffine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

bool UiAffine::Inverse(UiAffine& out) const {
    const float det = a * d - b * c;
    // A map that flattens the plane has no inverse. `out` is then left as it was, so check the
    // result before using it.
    if (std::abs(det) < 1e-12f) return false;
    // `out` must not be this same map: a would be overwritten here and read again for out.d.
    out.a = d / det;
    out.b = -b / det;
    out.c = -c / det;
    out.d = a / det;
    // Undoes the shift in the inverse's own scale: for a scale of 2 with tx = 10, out.a is 0.5 and
    // out.tx is -5, so 10 goes back to 0.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

namespace {

// The placement of `o` inside its parent's placement; `extraScale` enlarges (or shrinks) it about
// its pivot on top of its transform's scale.
UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& o, float extraScale) {
    UiPlacement p;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    p.rect = rt ? rt->RectIn(parent.rect) : parent.rect;
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    const Vec2 at = p.rect.min() + p.rect.size() * pivot;
    const Transform& t = o.transform();
    const Mat4 m = glm::mat4_cast(t.localRotation());
    const Vec3 s = t.localScale() * extraScale;
    // The matrix is indexed column first: m[0] is the turned x axis and m[1] the turned y axis,
    // each stretched by its own scale. The transform's position is not used.
    UiAffine rs{m[0][0] * s.x, m[0][1] * s.x, m[1][0] * s.y, m[1][1] * s.y, 0.0f, 0.0f};
    // This shift keeps the pivot where it is: unturned, with the pivot at x = 100 and a scale of
    // 0.9, tx is 100 - 90 = 10, so 100 maps to itself.
    rs.tx = at.x - (rs.a * at.x + rs.c * at.y);
    rs.ty = at.y - (rs.b * at.x + rs.d * at.y);
    p.toCanvas = parent.toCanvas * rs;
    return p;
}

bool TakesTouches(const SceneObject& o) {
    // An enabled button takes touches even while interactable is off, so it still keeps them from
    // what lies behind.
    if (const UiButton* b = o.GetComponent<UiButton>(); b && b->enabled()) return true;
    if (const UiImage* i = o.GetComponent<UiImage>(); i && i->enabled() && i->raycastTarget) return true;
    if (const UiLabel* l = o.GetComponent<UiLabel>(); l && l->enabled() && l->raycastTarget) return true;
    return false;
}

UiButton* ButtonOn(SceneObject* hit) {
    for (SceneObject* o = hit; o; o = o->parent()) {
        // A disabled button is passed over and the climb goes on. The canvas test comes second, so
        // a button on the canvas object itself still counts.
        if (UiButton* b = o->GetComponent<UiButton>(); b && b->enabled()) return b;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

// ---- The service

UiService& UiService::Of(World& world) {
    if (auto* s = world.FindService<UiService>()) return *s;
    InputService::Of(world);  // read first, so the touches of this frame are there to claim
    auto service = std::make_unique<UiService>();
    service->world_ = &world;
    return world.AddService(std::move(service));
}

void UiService::Register(Canvas& canvas) {
    // Dropping the old entry keeps a canvas in the list once; registering it again moves it to the
    // end, above others of equal sorting order.
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
    canvases_.emplace_back(&canvas);
}

void UiService::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
}

std::vector<Canvas*> UiService::SortedCanvases() {
    std::vector<Canvas*> out;
    for (auto& h : canvases_)
        if (Canvas* c = h.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

UiPlacement UiService::Place(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    const SceneObject* o = &object;
    const Canvas* canvas = nullptr;
    for (; o; o = o->parent()) {
        chain.push_back(o);
        if ((canvas = o->GetComponent<Canvas>())) break;
    }
    if (!canvas) return {};
    UiPlacement p{canvas->Rect(), UiAffine{}};
    // The chain ends with the canvas, already placed in p, so the loop starts one entry below it
    // and works down to the object.
    for (size_t i = chain.size() - 1; i-- > 0;) p = PlaceChild(p, *chain[i], 1.0f);
    return p;
}

std::vector<UiService::Node> UiService::Walk(bool pressedLook) {
    std::vector<Node> out;
    std::vector<const UiButton*> pressed;
    if (pressedLook)
        for (auto& [finger, press] : presses_)
            if (press.inside && press.button) pressed.push_back(press.button.Get());
    for (Canvas* canvas : SortedCanvases()) {
        SceneObject& root = canvas->sceneObject();
        struct Frame {
            SceneObject* object;
            UiPlacement place;
        };
        std::vector<Frame> stack{{&root, UiPlacement{canvas->Rect(), UiAffine{}}}};
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            out.push_back(Node{f.object, canvas, f.place});
            const auto& children = f.object->children();
            // Pushed last to first, so the first child is popped first and its whole subtree is
            // listed before the next sibling. A skipped child takes its subtree with it.
            for (size_t i = children.size(); i-- > 0;) {
                SceneObject* child = children[i].get();
                if (!child->activeInHierarchy() || !child->IsAlive()) continue;
                float extra = 1.0f;
                if (const UiButton* b = child->GetComponent<UiButton>();
                    b && std::find(pressed.begin(), pressed.end(), b) != pressed.end())
                    extra = b->pressedScale;
                stack.push_back(Frame{child, PlaceChild(f.place, *child, extra)});
            }
        }
    }
    return out;
}

SceneObject* UiService::HitTest(Vec2 screen) {
    // Hits ignore the pressed look: a button 200 units wide drawn at 0.92 is 184 wide, yet a
    // finger near its edge still counts as on it.
    const std::vector<Node> nodes = Walk(false);
    for (size_t i = nodes.size(); i-- > 0;) {
        const Node& n = nodes[i];
        if (!TakesTouches(*n.object)) continue;
        UiAffine inverse;
        // An object scaled to zero cannot be hit.
        if (!n.place.toCanvas.Inverse(inverse)) continue;
        if (n.place.rect.Contains(inverse.Apply(n.canvas->ScreenToCanvas(screen)))) return n.object;
    }
    return nullptr;
}

bool UiService::Inside(const SceneObject& object, Vec2 canvasPoint) const {
    const UiPlacement p = Place(object);
    UiAffine inverse;
    return p.toCanvas.Inverse(inverse) && p.rect.Contains(inverse.Apply(canvasPoint));
}

bool UiService::IsPressed(const UiButton& button) const {
    for (const auto& [finger, press] : presses_)
        if (press.button.Get() == &button && press.inside) return true;
    return false;
}

void UiService::ReadInput() {
    InputService& input = InputService::Of(*world_);
    std::vector<Handle<UiButton>> clicks;
    std::vector<std::pair<Handle<UiLabel>, std::string>> links;
    auto canvasPoint = [](const SceneObject& o, Vec2 screen) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (const Canvas* c = p->GetComponent<Canvas>()) return c->ScreenToCanvas(screen);
        return screen;
    };
    // Read in place (a copy would allocate every frame a finger is down): claiming a touch
    // changes only Touches(), never this list.
    const std::vector<Touch>& touches = input.AllTouches();
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            // A record left under this finger id would otherwise live on when the new touch lands
            // on no panel.
            presses_.erase(t.fingerId);
            SceneObject* hit = HitTest(t.position);
            if (!hit) continue;
            input.Claim(t.fingerId);
            Press p;
            p.hit = hit;
            // The touch stays claimed when the button is not interactable; its record just has no
            // button to press.
            if (UiButton* b = ButtonOn(hit); b && b->interactable) p.button = b;
            if (UiLabel* l = hit->GetComponent<UiLabel>(); l && l->enabled()) {
                p.label = l;
                p.link = l->LinkAt(canvasPoint(*hit, t.position));
            }
            presses_[t.fingerId] = p;
            continue;
        }
        auto it = presses_.find(t.fingerId);
        if (it == presses_.end()) continue;
        Press& p = it->second;
        // Judged again in each later phase, so sliding off ends the pressed look and sliding back
        // restores it.
        if (UiButton* b = p.button.Get()) p.inside = b->isActiveAndEnabled() && Inside(b->sceneObject(), canvasPoint(b->sceneObject(), t.position));
        if (t.phase == TouchPhase::Ended) {
            if (UiButton* b = p.button.Get(); b && p.inside && b->interactable && b->isActiveAndEnabled())
                clicks.emplace_back(b);
            if (UiLabel* l = p.label.Get(); l && !p.link.empty() && l->isActiveAndEnabled() &&
                                            l->LinkAt(canvasPoint(l->sceneObject(), t.position)) == p.link)
                links.emplace_back(l, p.link);
        }
        // Erased last, because p refers into this entry. A cancelled touch ends here without a
        // click or a link.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) presses_.erase(it);
    }
    // Handlers run after the touches are read: they may change or destroy any panel.
    for (auto& b : clicks)
        if (UiButton* button = b.Get()) button->Click();
    // An earlier handler may have destroyed the label; the world-wide event is still raised, with
    // the id kept here.
    for (auto& [label, id] : links) {
        if (UiLabel* l = label.Get()) l->onLinkSelected.Invoke(id);
        linkSelected_.Invoke(id);
    }
}

void UiService::CollectOverlay(std::vector<OverlayItem>& out, int /*width*/, int height) {
    for (const Node& n : Walk(true)) {
        const float k = n.canvas->ScaleFactor();
        const UiAffine& m = n.place.toCanvas;
        // Canvas y grows upwards and overlay y downwards from the top: with k = 0.5 and a height
        // of 768, canvas y 1536 becomes 768 - 768 = 0.
        auto px = [&](Vec2 canvas) {
            const Vec2 c = m.Apply(canvas);
            return Vec2(c.x * k, static_cast<float>(height) - c.y * k);
        };
        if (const UiImage* img = n.object->GetComponent<UiImage>(); img && img->enabled() && img->color.a > 0.0f) {
            UiRect r = n.place.rect;
            if (img->preserveAspect && img->sprite && img->sprite->pixelSize().y > 0 && r.h > 0) {
                const float aspect = img->sprite->pixelSize().x / img->sprite->pixelSize().y;
                // The longer side is cut and the rest split evenly: a square sprite in a 200 x 100
                // rectangle gets w = 100 and moves right by 50.
                if (r.w / r.h > aspect) {
                    const float w = r.h * aspect;
                    r.x += (r.w - w) * 0.5f;
                    r.w = w;
                } else {
                    const float h = r.w / aspect;
                    r.y += (r.h - h) * 0.5f;
                    r.h = h;
                }
            }
            OverlayItem item;
            item.kind = img->sprite ? OverlayItem::Kind::Sprite : OverlayItem::Kind::Solid;
            if (img->sprite) item.sprite = img->sprite->name();
            item.origin = px({r.x, r.y + r.h});
            item.axisX = px({r.x + r.w, r.y + r.h}) - item.origin;
            item.axisY = px({r.x, r.y}) - item.origin;
            item.color = img->color;
            out.push_back(std::move(item));
        }
        if (const UiLabel* label = n.object->GetComponent<UiLabel>();
            label && label->enabled() && !label->text.empty() && label->color.a > 0.0f) {
            const int pixelSize = label->LayoutAt(n.place.rect.w).pixelSize;
            const float unit = 1.0f / k;  // one text pixel in canvas units
            label->ForEachRun(n.place.rect, [&](const LaidRun& run, float left, float top) {
                // A coloured run still fades with its label: a tag alpha of 0.5 in a label at 0.5
                // gives 0.25.
                Color c = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * label->color.a)
                                       : label->color;
                if (c.a <= 0.0f) return;
                OverlayItem item;
                item.kind = OverlayItem::Kind::Text;
                item.text = run.text;
                item.pixelSize = pixelSize;
                item.bold = run.bold;
                item.origin = px({left, top});
                // The axes are one text pixel long, where an image's span its whole rectangle.
                // Taken as differences of mapped points, they carry the object's rotation and
                // scale.
                item.axisX = px({left + unit, top}) - item.origin;
                item.axisY = px({left, top - unit}) - item.origin;
                item.color = c;
                out.push_back(std::move(item));
            });
        }
    }
}

}  // namespace Zelvo::Platform
