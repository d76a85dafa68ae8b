/*
 * Measures text at once but renders it late. An effective change recomputes the content size and
 * drops the old texture, and the next draw asks the font backend for a new one. The setters return
 * early on an equal value, so repeating the same string costs no rendering.
 */
#include "engine/Label.h"

#include "engine/FontMap.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace eng {

namespace {
FontBackend*& installedBackend() {
    static FontBackend* b = nullptr;
    return b;
}
}  // namespace

FontBackend* FontBackend::get() {
    FontBackend* b = installedBackend();
    return b ? b : ttfFontBackend();
}

// Null brings back the default backend. Existing labels keep their size and texture until their
// next refresh.
void FontBackend::set(FontBackend* backend) { installedBackend() = backend; }

Label* Label::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, Size(), TextAlign::Left);
}

Label* Label::create(const std::string& text, const std::string& font, float size, const Size& dimensions,
                     TextAlign align) {
    auto* l = new Label();
    l->init();
    l->text_ = text;
    l->font_ = font;
    l->size_ = size;
    l->dims_ = dimensions;
    l->align_ = align;
    l->refresh();
    l->autorelease();
    return l;
}

void Label::refresh() {
    setContentSize(FontBackend::get()->measure(text_, font_, size_, dims_, align_));
    // Rendered again only when next drawn.
    dirty_ = true;
    rendered_.reset();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFontSize(float size) {
    if (size == size_) return;
    size_ = size;
    refresh();
}

void Label::setDimensions(const Size& d) {
    if (d == dims_) return;
    dims_ = d;
    refresh();
}

void Label::setHorizontalAlignment(TextAlign a) {
    if (a == align_) return;
    align_ = a;
    refresh();
}

// The glyphs are white; the colour tints them when drawn.
void Label::setColor(const Color3B& c) { Node::setColor(c); }

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
    if (dirty_) {
        rendered_ = FontBackend::get()->render(text_, font_, size_, dims_, align_);
        // Cleared even when the result is null, so a text without a picture is not rendered again
        // on every draw.
        dirty_ = false;
    }
    Texture* tex = rendered_.get();
    if (!tex) return;
    // Hang the picture from the top of the content rectangle.
    AffineTransform offset;
    // A box 100 high with a texture 30 high gives 70, which aligns the tops; a taller texture
    // gives a negative offset and runs out below.
    offset.ty = static_cast<double>(getContentSize().height) - tex->height();
    list.addPicture(tex, offset.concat(nodeToWorld), static_cast<float>(tex->width()),
                    static_cast<float>(tex->height()), getColor(), getOpacity());
}

}  // namespace eng
