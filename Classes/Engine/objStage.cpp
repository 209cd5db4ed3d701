/*
 * Fills a spawn entry: zombie type, wait, manager; timer zeroed, unfired, walking.
 */
#include "objStage.h"

void objStage::InitObj(tv::Point, float waitTime, int32_t enermyType, AtlasSpriteManager* parent) {
    m_enermyType = enermyType;
    m_totalWaitTime = waitTime;
    m_waitedTime = 0;
    m_bFired = false;
    m_bWalkUnit = true;
    m_parent = parent;
}
