// Text labels through the font backend.
#pragma once

#include <string>

#include "engine/Node.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

class Label : public Node {
public:
    // Sizes are design units. Without dimensions the content size is the
    // rendered text's extent; with them it is the dimensions, the text wraps
    // at spaces within the width and hangs from the top.
    static Label* create(const std::string& text, const std::string& font, float size);
    static Label* create(const std::string& text, const std::string& font, float size,
                         const Size& dimensions, TextAlign align);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return size_; }
    const std::string& getFontName() const { return font_; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return dims_; }
    void setHorizontalAlignment(TextAlign a);
    TextAlign getHorizontalAlignment() const { return align_; }
    void setColor(const Color3B& c) override;

    void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

private:
    void refresh();
    std::string text_, font_;
    float size_ = 12;
    Size dims_;
    TextAlign align_ = TextAlign::Center;
    mutable RefPtr<Texture> rendered_;
    mutable bool dirty_ = true;
};

// The font backend: measures and renders text. The default one uses SDL_ttf
// with the font mapping of FontMap.h; tests may install their own.
class FontBackend {
public:
    virtual ~FontBackend() = default;
    virtual Size measure(const std::string& text, const std::string& font, float size,
                         const Size& dims, TextAlign align) = 0;
    // RGBA texture of the text in white (tinted when drawn); may be null.
    virtual Texture* render(const std::string& text, const std::string& font, float size,
                            const Size& dims, TextAlign align) = 0;
    static FontBackend* get();
    static void set(FontBackend* backend);
};

}  // namespace eng
