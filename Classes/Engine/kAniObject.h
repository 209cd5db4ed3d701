#pragma once
// kAniObject: an atlas sprite that plays a strip of equal cells cut from its manager's sheet,
// advanced by its owner with the seconds of the owner's clock. It may wait out a start delay
// first and may move in a straight line while it plays.
//
// Sheet layout: cells of cropWidth x cropHeight pixels, cropWidthCount to a row, rows top to
// bottom. The strip starts at column startX of the band whose top edge is startY pixels below
// the top of the image; frame n is
//     x = cropWidth * ((n mod cropWidthCount) + startX)
//     y = startY + cropHeight * (n div cropWidthCount)
//
// The sprite keeps its manager in a field of its own: being added to a manager records the
// manager there and leaves the node's parent link empty for the sprite's whole life. Its holder
// is found through getParent and removes it with removeChild.
#include <cstdint>

#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"

class kAniObject : public AtlasSprite {
public:
    // A sprite of the manager's sheet showing the rectangle (normally the first cell); not added.
    static tv::RefPtr<kAniObject> create(tv::Rect rect, AtlasSpriteManager* manager);
    kAniObject(tv::Rect rect, AtlasSpriteManager* manager);

    // Turns the move on from start to end over moveTime (move time spent so far is kept).
    void setStartEndValue(tv::Point start, tv::Point end, float moveTime);
    // Back to the state after the initialiser: the next update past the delay shows frame 0.
    // The delay and the move are left as they are.
    void reset();
    // Ended once the move (when on) has run its length; otherwise a repeating strip never ends
    // and a single one ends when its time is up. A strip of no length has ended already; one with
    // a start delay is not ended before it has played.
    bool IsEnd() const;
    void setDelayTime(float delay) { m_timeDelayTotal = delay; }
    void setRepeatAni(bool repeat) { m_bAniRepeat = repeat; }
    // The strip's first cell: column offset in cells, band top in pixels.
    void setAniStartIndex(int startX, int startY);
    void setMovePos(bool on) { m_bMovePos = on; }
    // Shows column 0 of the band at startY at once, whatever the column offset.
    void setFirstScene();
    AtlasSpriteManager* getParent() const;
    // Records the holder only; the node's own parent link stays empty.
    void setParent(TarvoNode* parent) override { m_pParent = parent; }
    // Advances delay, strip and move by dt seconds.
    void update(float dt);
    // Sets move off and not started, places the sprite at pos, sets the strip's timing and cell
    // geometry and clears the delay. The column offset, band top and shown rectangle are kept.
    // Until its first update a single strip answers IsEnd YES.
    void initAni(bool repeat, tv::Point pos, float fullTime, uint32_t cropWidth, uint32_t cropHeight,
                 uint32_t cropWidthCount, uint32_t cropCount);

    // Frame n of the strip in texture pixels, y down from the top of the sheet.
    tv::Rect frameRect(uint32_t n) const;

protected:
    bool m_bAniRepeat = false;
    bool m_bStarted = false;
    bool m_bMovePos = false;
    float m_aniOriFullTime = 0;
    float m_aniFullTime = 0;
    float m_aniCurTime = 0;
    float m_movecurTime = 0;
    float m_moveTotalTime = 0;
    float m_timeDelayCur = 0;
    float m_timeDelayTotal = 0;
    tv::Point m_startValue;
    tv::Point m_endValue;
    uint32_t m_aniCropWidth = 0;
    uint32_t m_aniCropHeight = 0;
    uint32_t m_aniCropWidthCount = 0;
    uint32_t m_aniCropCount = 0;
    int32_t m_aniStartX = 0;
    int32_t m_aniStartY = 0;
    TarvoNode* m_pParent = nullptr;  // the holding manager, not owned
};
