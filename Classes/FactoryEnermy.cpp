/*
 * Builds zombies from wave entries through one lazily created FactoryEnermy. GetEnermyByStage puts
 * the zombie on the entry's sprite manager with its type and walking strip, then places a
 * parachute and an ice overlay on the play layer at the depth of a random column.
 */
#include "FactoryEnermy.h"

#include <cstdlib>
#include <mutex>

#include "AtlasSpriteManager.h"
#include "Exception.h"
#include "Sprite.h"
#include "objStage.h"

namespace {
FactoryEnermy* sharedUtil = nullptr;
std::recursive_mutex g_factoryLock;
}  // namespace

FactoryEnermy* FactoryEnermy::alloc() {
    std::lock_guard<std::recursive_mutex> lock(g_factoryLock);
    TV_ASSERT_AT(sharedUtil == nullptr, "Classes/FactoryEnermy", 27,
                 "Attempted to allocate a second instance of a singleton.");
    sharedUtil = new FactoryEnermy();
    return sharedUtil;
}

FactoryEnermy* FactoryEnermy::getInstance() {
    std::lock_guard<std::recursive_mutex> lock(g_factoryLock);
    if (!sharedUtil) alloc();
    return sharedUtil;
}

const char* FactoryEnermy::chuteImage(int32_t type) {
    static const char* const kChutes[] = {"chute_01.png", "chute_02.png", "chute_03.png",
                                          "chute_04.png", "chute_05.png", "chute_item.png"};
    // Types outside 0..5 get an empty name, which makes GetEnermyByStage go without a parachute.
    return (type >= 0 && type < 6) ? kChutes[type] : "";
}

objEnermy* FactoryEnermy::GetEnermyByStage(objStage* stage, TarvoNode* parentLayer) {
    // The stage and its manager must be non-null: both are used without a check.
    AtlasSpriteManager* manager = stage->GetParet();
    tv::RefPtr<objEnermy> zombie =
        objEnermy::create(tv::Rect(0, 0, objEnermy::kCellWidth, objEnermy::kCellHeight), manager);
    manager->addChild(zombie.get(), 1);
    zombie->setParent(manager);
    zombie->setType(stage->GetEnermyType());
    zombie->initAni(true, tv::Point(0, 0), 1.4f, objEnermy::kCellWidth, objEnermy::kCellHeight, 4, 4);

    const std::string chuteFile = chuteImage(stage->GetEnermyType());
    tv::RefPtr<Sprite> chute = chuteFile.empty() ? nullptr : Sprite::create(chuteFile);
    tv::RefPtr<Sprite> ice = Sprite::create("iceZombie.png");

    const int r = std::rand();
    // std::rand returns a nonnegative value, so col is always 0..8; e.g. r 23 gives column 5.
    const int col = r % 9;
    // The parachute and the ice overlay both take this depth, so a column's overlays share one z.
    const int z = objEnermy::zForCol(col);
    if (parentLayer) {
        if (chute) parentLayer->addChild(chute.get(), z);
        parentLayer->addChild(ice.get(), z);
    } else {
        // Nothing would hold them: the zombie goes without.
        chute = nullptr;
        ice = nullptr;
    }
    zombie->setChuteSprite(chute.get());
    zombie->setIceSprite(ice.get());
    zombie->setCol(col);
    return zombie.get();
}
