// Headless runtime for tests and tools: virtual clock, injected input,
// queries on the running scene.
#pragma once

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Sprite.h"

namespace eng {

class HeadlessRuntime {
public:
    // Resets the director, sets the frame size and a fixed step.
    explicit HeadlessRuntime(float frameW = 1024, float frameH = 768, double dt = 1.0 / 60);
    ~HeadlessRuntime();  // resets the director and drains the pool

    void step(int frames = 1);
    void advance(double seconds);  // whole frames until at least `seconds` passed
    double time() const;
    double dt() const { return dt_; }

    // Window coordinates (y up); each call is delivered in the next frame.
    void touchDown(int id, const Vec2& p);
    void touchMove(int id, const Vec2& p);
    void touchUp(int id, const Vec2& p);
    void touchCancel(int id, const Vec2& p);
    void back();

    // Wraps the layer in a new scene and runs it at once (tests).
    Scene* runLayer(Layer* layer);
    // The same through a direct or fading replacement.
    Scene* replaceWithLayer(Layer* layer, bool fade = false);

    // Queries on the running scene (including nodes under hidden parents).
    Scene* scene() const;
    std::vector<Sprite*> findSprites(const std::string& file) const;
    Sprite* findSprite(const std::string& file) const;  // first in tree order, or null
    std::vector<Node*> findByTag(int tag) const;
    template <class T>
    T* find() const {
        for (Node* n : allNodes()) if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    std::vector<Node*> allNodes() const;
    static Rect worldBox(const Node* n);       // box in window coordinates
    static Vec2 worldCenter(const Node* n);    // centre of the content rectangle in window coordinates
    // Visible means this node and every ancestor are visible.
    static bool isShown(const Node* n);

private:
    double dt_;
};

}  // namespace eng
