/*
 * Implements a two-picture button whose pushed or checked state changes only through the touch
 * calls below. Each call tests its point against the hit box fixed at creation.
 */
#include "KUIButton.h"

#include "TextureMgr.h"

namespace {
constexpr const char* kButtonAnimation = "button";
}

tv::RefPtr<KUIButton> KUIButton::create(const std::string& file) { return tv::RefPtr<KUIButton>(new KUIButton(file)); }

KUIButton::KUIButton(const std::string& file) : Sprite(file) {}

tv::RefPtr<KUIButton> KUIButton::Init(const std::string& kind, tv::Point pos, const std::string& normalFile,
                                      const std::string& pushedFile) {
    tv::RefPtr<KUIButton> b(new KUIButton(normalFile));
    b->m_bPushed = false;
    b->m_type = kind == "button" ? kPushButton : kCheckBox;
    b->m_btnAni = Animation::create(kButtonAnimation, 0);
    // showFrame sets these textures directly; the animation only receives them as frames.
    b->m_frames[0] = TextureMgr::sharedTextureMgr()->addImage(normalFile);
    b->m_frames[1] = TextureMgr::sharedTextureMgr()->addImage(pushedFile);
    for (const tv::RefPtr<Texture2D>& frame : b->m_frames) b->m_btnAni->addFrameWithTexture(frame.get());
    b->addAnimation(b->m_btnAni.get());
    b->setPosition(pos);
    const tv::Size size = b->contentSize();
    // The box is centred on pos with the picture's size. Example: a 100x40 picture at (200, 300)
    // covers x 150 to 250 and y 280 to 320.
    b->m_rect = tv::Rect(pos.x - size.width / 2, pos.y - size.height / 2, size.width, size.height);
    return b;
}

void KUIButton::showFrame(int index) { setTexture(m_frames[index].get()); }

void KUIButton::SetTouchBegin(tv::Point p) {
    if (m_type != kPushButton || !tv::rectContainsPoint(m_rect, p)) return;
    showFrame(1);
    m_bPushed = true;
}

void KUIButton::SetTouchMoved(tv::Point p) {
    // A push button stays pushed only while a pushed touch moves inside the box. Any other move
    // shows the normal picture and clears the flag, so coming back into the box does not push it
    // again.
    if (m_bPushed && tv::rectContainsPoint(m_rect, p)) return;
    if (m_type != kPushButton) return;
    showFrame(0);
    m_bPushed = false;
}

bool KUIButton::SetTouchEnded(tv::Point p) {
    const bool inside = tv::rectContainsPoint(m_rect, p);
    if (m_type == kCheckBox) {
        if (!inside) return false;
        m_bPushed = !m_bPushed;
        showFrame(m_bPushed ? 1 : 0);
        return true;
    }
    m_bPushed = false;
    showFrame(0);
    return inside;
}

void KUIButton::SetChecked(bool checked) {
    m_bPushed = checked;
    Update();
}

void KUIButton::Update() {
    if (m_type == kCheckBox) showFrame(m_bPushed ? 1 : 0);
}
