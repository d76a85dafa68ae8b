/*
 * Implements reference counting with delayed release, and the transform arithmetic. autorelease()
 * puts an object in one shared pool, and drain() later gives each entry its single release(),
 * which deletes the object when the count reaches zero. The pool has no lock, so adding and
 * draining belong on one thread.
 */
#include "engine/Base.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace eng {

std::atomic<long> Ref::live_{0};

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> p;
    return p;
}
}  // namespace

void Ref::release() {
    assert(refCount_ > 0 && "release of a dead object");
    // The object may be gone after this, so nothing here may touch a member afterwards.
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* obj) {
    // Takes no reference of its own: an object added twice is released twice.
    if (obj) pool().push_back(obj);
}

void AutoreleasePool::drain() {
    // Destructors may hand more objects to the pool (a node releasing its
    // children), so keep going until nothing is left.
    std::vector<Ref*> batch;
    while (!pool().empty()) {
        batch.clear();
        // Swapping leaves the pool empty, so additions made by destructors go there and do not
        // disturb the loop over batch.
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

size_t AutoreleasePool::pending() { return pool().size(); }

AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    // Points pass through this first, then p. With tx = 10 here, and p.a = 2, p.c = 0, p.tx = 5,
    // the new tx is 2 * 10 + 5 = 25.
    AffineTransform r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    // For a = 2, d = 4, tx = 6 and the rest 0, det is 8, giving a = 0.5, d = 0.25, tx = -3.
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

Rect rectApplyTransform(const Rect& r, const AffineTransform& t) {
    const double x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
    const double xs[4] = {t.a * x0 + t.c * y0 + t.tx, t.a * x1 + t.c * y0 + t.tx,
                          t.a * x1 + t.c * y1 + t.tx, t.a * x0 + t.c * y1 + t.tx};
    const double ys[4] = {t.b * x0 + t.d * y0 + t.ty, t.b * x1 + t.d * y0 + t.ty,
                          t.b * x1 + t.d * y1 + t.ty, t.b * x0 + t.d * y1 + t.ty};
    double minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    // Tracked apart because std::min and std::max can drop a NaN in their second argument.
    bool nan = false;
    for (int i = 0; i < 4; ++i) {
        if (std::isnan(xs[i]) || std::isnan(ys[i])) nan = true;
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    if (nan) {
        const float f = std::numeric_limits<float>::quiet_NaN();
        return Rect(f, f, f, f);
    }
    const float ox = static_cast<float>(minX), oy = static_cast<float>(minY);
    return Rect(ox, oy, static_cast<float>(maxX - minX), static_cast<float>(maxY - minY));
}

}  // namespace eng
