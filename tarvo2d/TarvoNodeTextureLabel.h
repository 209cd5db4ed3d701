#pragma once
// The texture and label capabilities of nodes, next to the others in TarvoNodeProtocols.h: pure
// interfaces without data, found with dynamic_cast by menus and batch nodes.
#include <string>

#include "TarvoNodeProtocols.h"
#include "Types.h"

class Texture2D;

// The texture a node draws and the blend function it draws it with.
class TarvoNodeTexture {
public:
    virtual ~TarvoNodeTexture() = default;
    virtual Texture2D* texture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
    virtual tvBlendFunc blendFunc() const = 0;
    virtual void setBlendFunc(tvBlendFunc blendFunc) = 0;
};

// A node that shows a string.
class TarvoNodeLabel {
public:
    virtual ~TarvoNodeLabel() = default;
    virtual void setString(const std::string& string) = 0;
};
