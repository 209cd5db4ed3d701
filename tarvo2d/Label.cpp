/*
 * Creates label nodes whose texture is their string rendered in a platform font. Each constructor
 * stores the font and layout first and then calls setString, which builds a new Texture2D and
 * hands it to the texture node.
 */
#include "Label.h"

#include "Exception.h"

tv::RefPtr<Label> Label::create(const std::string& string, const std::string& fontName, float fontSize) {
    return tv::RefPtr<Label>(new Label(string, fontName, fontSize));
}

tv::RefPtr<Label> Label::create(const std::string& string, tv::Size dimensions, int32_t alignment,
                                const std::string& fontName, float fontSize) {
    return tv::RefPtr<Label>(new Label(string, dimensions, alignment, fontName, fontSize));
}

tv::RefPtr<Label> Label::node() {
    tv::raise("LabelInit", "Use initWithString:dimensions:aligment:fontName:font instead");
}

Label::Label(const std::string& string, const std::string& fontName, float fontSize)
    : fontName_(fontName), fontSize_(fontSize) {
    setString(string);
}

Label::Label(const std::string& string, tv::Size dimensions, int32_t alignment, const std::string& fontName,
             float fontSize)
    : dimensions_(dimensions), alignment_(alignment), fontName_(fontName), fontSize_(fontSize) {
    setString(string);
}

Label::~Label() = default;

void Label::setString(const std::string& string) {
    tv::RefPtr<Texture2D> texture;
    // Zero dimensions pick the text-fitted texture; any other size renders into a box of that size
    // with alignment_, which stays at its left default for the shorter constructor.
    if (dimensions_ == tv::SizeZero) {
        texture = Texture2D::create(string, fontName_, fontSize_);
    } else {
        texture = Texture2D::create(string, dimensions_, alignment_, fontName_, fontSize_);
    }
    // The node keeps the only reference once this one goes.
    setTexture(texture.get());
}
