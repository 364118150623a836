/*
 * Shows the grown-ups' page behind an addition puzzle and builds the page from localized texts.
 * ParentInfo switches the gate object on and waits for it to go inactive, which is how
 * ParentInfoLock reports a right answer; it then marks the page unlocked, and HyperTextLinkOpen
 * reads that mark before it opens a link. ParentInfoBuilder clones label templates into a column
 * and rebuilds it when the language changes. ParentInfoButton and TabShower slide interface
 * elements in, and can hold back until the intro is over.
 */
#include "frontend/ParentInfo.h"

#include <cmath>
#include <cstdio>

#include "frontend/Intro.h"
#include "frontend/Settings.h"
#include "platform/locale/Localization.h"
#include "platform/ui/LinkOpener.h"
#include "platform/ui/UiService.h"

namespace Zelvo::Game {

using namespace Zelvo::Platform;

ZELVO_REGISTER(ParentInfo)
ZELVO_REGISTER(ParentInfoLock)
ZELVO_REGISTER(ParentInfoBuilder)
ZELVO_REGISTER(ParentInfoButton)
ZELVO_REGISTER(HyperTextLinkOpen)
ZELVO_REGISTER(TabShower)

// ---- ParentInfo

void ParentInfo::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("appInfo", appInfo);
    f("lockObject", lockObject);
    f.method("Show", &ParentInfo::Show);
    f.method("Hide", &ParentInfo::Hide);
}

// A page that is switched off locks again, so the puzzle has to be solved anew.
void ParentInfo::Disabled() { unlocked_ = false; }

// A wait left from an earlier Show is stopped first; otherwise two routines could watch the same
// gate.
void ParentInfo::Show() {
    routine_.Stop();
    unlocked_ = false;
    routine_ = StartRoutine(ShowRoutine());
}

// The routine must stop before the content goes inactive: a gate lying under the content would
// then read as inactive too, and the waiting routine would take that for a solved puzzle.
void ParentInfo::Hide() {
    routine_.Stop();
    unlocked_ = false;
    if (SceneObject* c = content.Get()) c->SetActive(false);
}

Routine ParentInfo::ShowRoutine() {
    if (SceneObject* c = content.Get()) c->SetActive(true);
    if (SceneObject* l = lockObject.Get()) l->SetActive(true);
    if (SceneObject* a = appInfo.Get()) a->SetActive(false);
    // (Captures only `this`: a lambda holding a handle by copy inside co_await is destroyed twice
    // by g++ 12.)
    co_await While([this] { return lockObject && lockObject->activeInHierarchy(); });
    // The gate closed itself: solved. (A panel closed meanwhile stopped this routine.)
    unlocked_ = true;
    if (SceneObject* a = appInfo.Get()) a->SetActive(true);
}

// ---- ParentInfoLock

void ParentInfoLock::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("questionText", questionText);
    f("answerText", answerText);
    f("audioDeny", audioDeny);
    f("enteredAnswer", enteredAnswer, std::string());
    f("correctAnswer", correctAnswer, std::string());
    f("isInTransition", isInTransition, false);
    f.method("AddNumber", &ParentInfoLock::AddNumber);
}

// Sets a fresh puzzle whenever the gate is switched on. The tween is killed before the scale is
// reset, because a denial cut short could otherwise go on changing it.
void ParentInfoLock::Enabled() {
    isInTransition = false;
    if (Transform* t = content.Get()) {
        Tweens::Kill(*t);
        t->setLocalScale(Vec3(1.0f));
    }
    question_.clear();
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        question_.push_back(world().random().Range(1, 10));
        sum += question_.back();
    }
    if (UiLabel* q = questionText.Get())
        q->text = std::to_string(question_[0]) + " + " + std::to_string(question_[1]) + " + " +
                  std::to_string(question_[2]) + " =";
    // Kept as text so that typed digits can be compared by content and by length: 4 + 7 + 2 gives
    // "13".
    correctAnswer = std::to_string(sum);
    enteredAnswer.clear();
    ShowAnswer();
}

// Clears the flag here as well, since a denial interrupted by the switch-off may not reach its own
// last line.
void ParentInfoLock::Disabled() {
    isInTransition = false;
    if (Transform* t = content.Get()) Tweens::Kill(*t);
}

void ParentInfoLock::ShowAnswer() {
    if (UiLabel* a = answerText.Get()) a->text = enteredAnswer.empty() ? "?" : enteredAnswer;
}

void ParentInfoLock::AddNumber(int number) {
    // A second finger's digit in the frame the gate was solved and switched off reaches a gate
    // that is gone: it neither counts nor starts a denial.
    if (!isActiveAndEnabled() || isInTransition || number < 0 || number > 9) return;
    enteredAnswer += std::to_string(number);
    ShowAnswer();
    // Judged once enough digits are in. For "13", a typed "1" waits for more, "13" solves the
    // puzzle and "15" is denied.
    if (enteredAnswer != correctAnswer && enteredAnswer.size() < correctAnswer.size()) return;
    // Blocks further digits from here on, until Deny ends or the gate is switched off or on again.
    isInTransition = true;
    if (enteredAnswer == correctAnswer) {
        // Going inactive is the signal ParentInfo::ShowRoutine waits for.
        sceneObject().SetActive(false);
        return;
    }
    StartRoutine(Deny());
}

// The waits match the tween lengths, 0.5 seconds up and 0.25 back. The wrong answer stays visible
// meanwhile and is then cleared; the question remains the same.
Routine ParentInfoLock::Deny() {
    if (AudioSource* s = audioDeny.Get()) s->Play();
    if (Transform* t = content.Get()) Tweens::ScaleLocal(*t, 1.5f, 0.5f).SetEase(Ease::OutBounce);
    co_await Seconds(0.5f);
    if (Transform* t = content.Get()) Tweens::ScaleLocal(*t, 1.0f, 0.25f).SetEase(Ease::OutSine);
    co_await Seconds(0.25f);
    enteredAnswer.clear();
    ShowAnswer();
    isInTransition = false;
}

// ---- ParentInfoBuilder

void ParentInfoBuilder::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("content", content);
    f("keys", keys);
    f("mainHeaderTemplate", mainHeaderTemplate);
    f("headerTemplate", headerTemplate);
    f("bodyTemplate", bodyTemplate);
    f("parent", parent);
    f("spacing", spacing, 32.0f);
    f("linkColor", linkColor, Color(0.0f, 0.0f, 1.0f, 1.0f));
    f("texts", texts);
}

// The listener is added at each enabling and taken off in Disabled, so the two must stay paired.
// Build also runs at once, which picks up a language changed while this was off.
void ParentInfoBuilder::Enabled() {
    Handle<ParentInfoBuilder> self(this);
    languageListener_ = Localization::Of(world()).onLanguageChanged.AddListener([self] {
        if (ParentInfoBuilder* b = self.Get(); b && b->isActiveAndEnabled()) b->Build();
    });
    Build();
}

void ParentInfoBuilder::Disabled() { Localization::Of(world()).onLanguageChanged.RemoveListener(languageListener_); }

std::string ParentInfoBuilder::ColourLinks(const std::string& body, const Color& color) {
    // Turns a channel from 0..1 into 0..255, clamping first so that it fits two hex digits: 0.5
    // becomes 127.5, rounds to 128 and prints as 80.
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    const std::string prefix = std::string("<color=#") + hex + ">";
    const std::string closing = "</color>";
    std::string out = body;
    size_t at = out.find(linkStartKey);
    while (at != std::string::npos) {
        out.insert(at, prefix);
        // The insertion moved the link right by the prefix's length, so the search for its end
        // begins at the link's new start.
        const size_t end = out.find(linkEndKey, at + prefix.size());
        if (end == std::string::npos) break;  // a link that never closes is left as it is
        const size_t after = std::min(end + 7, out.size());  // "</link>"
        out.insert(after, closing);
        // Continues behind the closing tag. The link's own start is still in the text, so a search
        // from an earlier point would find it again without end.
        at = out.find(linkStartKey, after + closing.size());
    }
    return out;
}

// Clones the template's object under the parent and records it in texts, from which EveryFrame
// places it and the next Build destroys it. Returns null when there is no parent, or when the
// clone has no label.
UiLabel* ParentInfoBuilder::AddBlock(const UiLabel& from, const std::string& text) {
    RectTransform* into = parent.Get();
    if (!into) return nullptr;
    SceneObject& block = world().Instantiate(from.sceneObject(), &into->transform());
    block.transform().setLocalScale(Vec3(1.0f));
    // The clone is switched on explicitly, so the template itself may stay inactive in content.
    block.SetActive(true);
    UiLabel* label = block.GetComponent<UiLabel>();
    if (!label) return nullptr;
    label->text = text;
    label->fitHeight = true;
    if (RectTransform* rt = block.GetComponent<RectTransform>()) texts.emplace_back(rt);
    return label;
}

// Replaces the blocks of the previous build. The list is cleared right after the destruction, so
// the layout below works on the new blocks alone.
void ParentInfoBuilder::Build() {
    for (auto& t : texts)
        if (RectTransform* rt = t.Get()) world().Destroy(rt->sceneObject());
    texts.clear();
    Localization& loc = Localization::Of(world());
    if (UiLabel* t = mainHeaderTemplate.Get()) AddBlock(*t, loc.Get(kMainHeaderKey));
    for (const std::string& k : keys) {
        // A key "3" reads ParentInfo.Body3 and ParentInfo.Header3. The header is optional, but an
        // empty body skips the whole section, header included.
        const std::string bodyKey = "ParentInfo.Body" + k, headerKey = "ParentInfo.Header" + k;
        const std::string body = loc.Get(bodyKey);
        if (body.empty()) {
            Log::Error("Failed to get body text from: " + bodyKey);
            continue;
        }
        const std::string coloured = ColourLinks(body, linkColor);
        if (const auto header = loc.Find(headerKey); header && headerTemplate) AddBlock(*headerTemplate, *header);
        if (UiLabel* t = bodyTemplate.Get()) AddBlock(*t, coloured);
    }
    // Places the new blocks now instead of leaving them at the template's position until the next
    // frame.
    EveryFrame();
}

// Stacks the blocks downwards again in every frame, because their heights can change after the
// text is set. From y = 0 with spacing 32, heights 100 and 60 put the blocks at 0 and -132; y ends
// at -224, so the parent becomes 224 high, trailing spacing included.
void ParentInfoBuilder::EveryFrame() {
    RectTransform* into = parent.Get();
    if (!into) return;
    const RectTransform* first = mainHeaderTemplate ? mainHeaderTemplate->GetComponent<RectTransform>() : nullptr;
    float y = first ? -first->anchoredPosition.y : 0.0f;
    for (auto& t : texts) {
        RectTransform* rt = t.Get();
        if (!rt) continue;
        rt->anchoredPosition = Vec2(0.0f, y);
        y -= rt->Rect().h + spacing;
    }
    into->SetHeight(std::abs(y));
}

// ---- ParentInfoButton

void ParentInfoButton::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("label", label);
    f("showDelay", showDelay, 0.0f);
}

void ParentInfoButton::Enabled() {
    Handle<ParentInfoButton> self(this);
    // Covers language changes while the button is enabled; the first text is set by ShowRoutine.
    languageListener_ = Localization::Of(world()).onLanguageChanged.AddListener([self] {
        if (ParentInfoButton* b = self.Get(); b && b->label) b->label->text = StringExtensions::Localize(kTextKey);
    });
    StartRoutine(ShowRoutine());
}

void ParentInfoButton::Disabled() { Localization::Of(world()).onLanguageChanged.RemoveListener(languageListener_); }

Routine ParentInfoButton::ShowRoutine() {
    // Intro::isActive() is false until the intro's first frame has run, so testing it at once
    // could let the button in too early.
    co_await Seconds(0.1f);
    co_await While([] { return Intro::isActive(); });
    co_await Seconds(showDelay);
    if (UiLabel* l = label.Get()) l->text = StringExtensions::Localize(kTextKey);
    // Slides from wherever content placed the button to anchored position (0, 0), so its starting
    // place decides the direction.
    if (RectTransform* rt = GetComponent<RectTransform>())
        Tweens::AnchorPos(*rt, &RectTransform::getAnchoredPosition, &RectTransform::setAnchoredPosition, Vec2(0.0f), 1.0f)
            .SetEase(Ease::OutSine)
            .SetStep(TweenStep::Physics);
}

// ---- HyperTextLinkOpen

void HyperTextLinkOpen::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("mappings", mappings);
    f("parentInfo", parentInfo);
    f.method("OnOpenLink", &HyperTextLinkOpen::OnOpenLink);
}

// The listener stays from creation to destruction, and the enabled test inside it makes a disabled
// object ignore links.
void HyperTextLinkOpen::Created() {
    Handle<HyperTextLinkOpen> self(this);
    listener_ = UiService::Of(world()).LinkSelected().AddListener([self](std::string id) {
        if (HyperTextLinkOpen* h = self.Get(); h && h->isActiveAndEnabled()) h->OnOpenLink(std::move(id));
    });
}

void HyperTextLinkOpen::Destroyed() {
    // The service may be gone by now, in which case there is no listener left to remove.
    if (UiService* s = world().FindService<UiService>()) s->LinkSelected().RemoveListener(listener_);
}

void HyperTextLinkOpen::OnOpenLink(std::string id) {
    const ParentInfo* info = parentInfo.Get();
    // A missing page counts as locked. The test is made at the moment of the tap, so hiding the
    // page closes the links again.
    if (!info || !info->IsUnlocked()) {
        Log::Warning("Link " + id + " was not opened: the parental gate is not solved");
        return;
    }
    for (const LinkNameMapping& m : mappings) {
        // The first mapping with this id wins; an id without a mapping opens nothing and logs
        // nothing.
        if (m.key != id) continue;
        LinkOpener::Open(world(), m.data);
        return;
    }
}

// ---- TabShower

void TabShower::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("delay", delay, 0.0f);
    f("startOffset", startOffset, 0.0f);
    f("duration", duration, 1.0f);
    f("easeType", easeType, Ease::OutSine);
    f("rectTransform", rectTransform);
    f("endPos", endPos, Vec2(0.0f));
    f("waitForIntro", waitForIntro, false);
}

// Takes the resting position once, before Enabled shifts the tab; read later, it could be the
// shifted or a half-way position.
void TabShower::Created() {
    rectTransform = GetComponent<RectTransform>();
    if (RectTransform* rt = rectTransform.Get()) endPos = rt->anchoredPosition;
}

void TabShower::Enabled() {
    RectTransform* rt = rectTransform.Get();
    if (!rt) return;
    // Each enabling starts from the offset position: endPos (0, 50) with startOffset 200 begins at
    // (0, -150) and slides up to 50.
    rt->anchoredPosition = endPos - Vec2(0.0f, startOffset);
    StartRoutine(ShowRoutine());
}

// Stops a slide in progress, so it cannot move the tab while it is off; the next Enabled sets the
// position anew.
void TabShower::Disabled() { tween.Kill(); }

Routine TabShower::ShowRoutine() {
    if (waitForIntro) {
        // Gives an intro that starts in the same frame time to raise its flag before it is tested.
        // The tween's own delay counts from the end of this wait.
        co_await NextFrame();
        co_await While([] { return Intro::isActive(); });
    }
    RectTransform* rt = rectTransform.Get();
    if (!rt) co_return;
    tween = Tweens::AnchorPos(*rt, &RectTransform::getAnchoredPosition, &RectTransform::setAnchoredPosition, endPos,
                              duration)
                .SetDelay(delay)
                .SetEase(easeType)
                .SetStep(TweenStep::Physics);
}

}  // namespace Zelvo::Game
