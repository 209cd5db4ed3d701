/*
 * Shows one of its sprites at a time on the layer, picked by how far its single-run kAni timer has
 * got. The sprites are taken off the layer when the object is destroyed.
 */
#include "kAniObjectByFiles.h"

kAniObjectByFiles::kAniObjectByFiles() : m_ani(kAni::create()) {}

kAniObjectByFiles::~kAniObjectByFiles() {
    while (!m_aniFiles.empty()) {
        // The local reference keeps the sprite alive after it is erased from the vector, so
        // removeChild still gets a live node.
        tv::RefPtr<Sprite> first = m_aniFiles.front();
        m_aniFiles.erase(m_aniFiles.begin());
        if (m_parent) m_parent->removeChild(first.get(), true);
    }
}

void kAniObjectByFiles::addSpriteByName(const std::string& file, tv::Point pos, int z) {
    tv::RefPtr<Sprite> sprite = Sprite::create(file);
    sprite->setVisible(false);
    sprite->setPosition(pos);
    if (m_parent) m_parent->addChild(sprite.get(), z);
    m_aniFiles.push_back(sprite);
}

void kAniObjectByFiles::initAni(Layer* layer, float fullTime) {
    m_parent = layer;
    m_ani->initAni(false, fullTime);
}

void kAniObjectByFiles::update(float dt) {
    if (m_ani->IsEnd()) return;
    m_ani->update(dt);
    // The timer has a length here: one of no length counts as ended from the start.
    const int last = static_cast<int>(m_aniFiles.size()) - 1;
    // With 5 images at 0.6 of the run, k = (int)(4*0.6) = 2. The last image shows only when the
    // timer reaches its end.
    const int k = static_cast<int>(static_cast<float>(last) * m_ani->GetCurTime() / m_ani->GetTotalTime());
    for (size_t i = 0; i < m_aniFiles.size(); ++i) m_aniFiles[i]->setVisible(static_cast<int>(i) == k);
}
