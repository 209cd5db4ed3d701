#pragma once
// Label: a texture node whose texture is its string drawn in a platform font (an alpha-only
// texture). Each setString makes a new texture and drops the old one; nothing is cached, and the
// string itself is not kept.
//
// With zero dimensions the texture is fitted to the text; otherwise it is a box of the given
// size with the text aligned in it.
#include <string>

#include "TextureNode.h"

class Label : public TextureNode, public TarvoNodeLabel {
public:
    static tv::RefPtr<Label> create(const std::string& string, const std::string& fontName, float fontSize);
    static tv::RefPtr<Label> create(const std::string& string, tv::Size dimensions, int32_t alignment,
                                    const std::string& fontName, float fontSize);
    // A label needs its string and font: raises "LabelInit".
    static tv::RefPtr<Label> node();
    Label(const std::string& string, const std::string& fontName, float fontSize);
    Label(const std::string& string, tv::Size dimensions, int32_t alignment, const std::string& fontName,
          float fontSize);
    ~Label() override;

    void setString(const std::string& string) override;

    tv::Size dimensions() const { return dimensions_; }
    int32_t alignment() const { return alignment_; }
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }

private:
    tv::Size dimensions_;
    int32_t alignment_ = TextAlignmentLeft;
    std::string fontName_;
    float fontSize_ = 0;
};
