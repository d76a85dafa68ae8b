// Basic value types and reference counting shared by the whole engine.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Intrusive reference count. Objects are born with a count of 1 and are
// usually handed to the autorelease pool by their create() function, so a
// freshly created object lives at least until the end of the current frame
// even when nobody keeps it.
class Ref {
public:
    Ref() { live_.fetch_add(1, std::memory_order_relaxed); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() { live_.fetch_sub(1, std::memory_order_relaxed); }

    void retain() { ++refCount_; }
    void release();          // deletes at zero
    Ref* autorelease();      // one release at the next pool drain
    unsigned referenceCount() const { return refCount_; }
    // Engine objects alive in the process right now: leak checks compare it
    // over time. Atomic because HTTP requests die on their worker thread.
    static long liveCount() { return live_.load(std::memory_order_relaxed); }

private:
    unsigned refCount_ = 1;
    static std::atomic<long> live_;
};

// Objects handed to autorelease(); drained once per frame by the director
// (and by tests through the headless runtime).
class AutoreleasePool {
public:
    static void add(Ref* obj);
    static void drain();
    static size_t pending();
};

// Owning smart pointer for code that keeps objects (kept animations, the
// HTTP client's requests).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }              // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { if (p_) p_->release(); p_ = nullptr; }

private:
    T* p_ = nullptr;
};

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// Axis-aligned rectangle: origin is the lower-left corner. Every test
// includes the edges: a point on the border is inside, rectangles that only
// share an edge intersect. NaN coordinates make every test false.
struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        return getMinX() <= r.getMaxX() && r.getMinX() <= getMaxX() &&
               getMinY() <= r.getMaxY() && r.getMinY() <= getMaxY();
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Composition with identity parts must be exact (no drift for rotation 0,
// scale 1), so apply() is written out without shortcuts that round.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Vec2 apply(const Vec2& p) const {
        return {static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty)};
    }
    // this * other: first other, then this.
    AffineTransform concat(const AffineTransform& parent) const;  // child.concat(parent) = parent after child
    AffineTransform inverse() const;  // singular -> all NaN
};

Rect rectApplyTransform(const Rect& r, const AffineTransform& t);

}  // namespace eng
