#pragma once
// KUIButton: a sprite with two pictures, normal (frame 0) and pushed or checked (frame 1), driven
// by its screen's own touch handling with touch points in the parent's space. A push button is
// held down while the touch stays in it; a check box flips when a touch ends in it.
//
// The hit box is the picture's size centred on the creation position, with the usual half-open
// containment (left and bottom edges in, right and top edges out). It does not follow later moves.
#include <string>

#include "Sprite.h"

class KUIButton : public Sprite {
public:
    enum Kind { kPushButton = 0, kCheckBox = 1 };

    // Kind "button" makes a push button, any other kind a check box. Shows the normal picture at
    // pos; the two pictures become the frames of the animation "button".
    static tv::RefPtr<KUIButton> Init(const std::string& kind, tv::Point pos, const std::string& normalFile,
                                      const std::string& pushedFile);
    // A plain sprite of the image, of this class.
    static tv::RefPtr<KUIButton> create(const std::string& file);
    explicit KUIButton(const std::string& file);

    // Push button: a touch in the box pushes it. A check box ignores it.
    void SetTouchBegin(tv::Point p);
    // Push button: leaving the box lets it go. A check box ignores it.
    void SetTouchMoved(tv::Point p);
    // Check box: inside the box it flips and answers true; outside nothing changes (false).
    // Push button: lets go and answers whether the touch ended inside the box.
    bool SetTouchEnded(tv::Point p);
    void SetChecked(bool checked);
    bool GetChecked() const { return m_bPushed; }
    // A check box shows the picture of its state; a push button is left as it is.
    void Update();

    int kind() const { return m_type; }
    tv::Rect hitRect() const { return m_rect; }

private:
    void showFrame(int index);

    int m_type = kPushButton;
    tv::Rect m_rect;
    tv::RefPtr<Animation> m_btnAni;
    // The two pictures by frame number. The animation leaves out a picture that could not be
    // loaded, so its frame numbers would shift; a missing one here shows nothing.
    tv::RefPtr<Texture2D> m_frames[2];
    bool m_bPushed = false;
};
