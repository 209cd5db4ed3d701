#pragma once
// kAniObjectByFiles: a flip-book of separate image sprites on one layer, one shown at a time,
// stepped through once by a kAni timer. The sprites belong to it and leave the layer with it.
#include <string>
#include <vector>

#include "Layer.h"
#include "Sprite.h"
#include "kAni.h"

class kAniObjectByFiles : public tv::Ref {
public:
    static tv::RefPtr<kAniObjectByFiles> create() { return tv::RefPtr<kAniObjectByFiles>(new kAniObjectByFiles()); }
    kAniObjectByFiles();
    // Takes the images off the layer (with cleanup), first to last.
    ~kAniObjectByFiles() override;

    // A new hidden sprite of the image, placed at pos and added to the layer at z.
    void addSpriteByName(const std::string& file, tv::Point pos, int z);
    // The layer that shows the images (not owned) and a single run of fullTime seconds.
    void initAni(Layer* layer, float fullTime);
    // Shows image (int)((count - 1) * time / full time) alone; nothing once the timer has ended.
    void update(float dt);

    const std::vector<tv::RefPtr<Sprite>>& aniFiles() const { return m_aniFiles; }
    kAni* ani() const { return m_ani.get(); }

private:
    std::vector<tv::RefPtr<Sprite>> m_aniFiles;
    tv::RefPtr<kAni> m_ani;
    Layer* m_parent = nullptr;  // not owned
};
