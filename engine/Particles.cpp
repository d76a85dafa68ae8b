/*
 * Simulates and draws particle systems described by property lists. A description becomes a
 * ParticleConfig; a system copies it and allocates its whole particle array up front. From then on
 * a per-frame timer drives simulate(), which first emits, then ages and moves the particles, and
 * draw() turns them into quads. The first count_ slots of particles_ are the live ones: emitOne()
 * appends, simulate() fills holes from the end, draw() stops at count_. Positions are local to the
 * node, so moving it carries live particles along.
 */
#include "engine/Particles.h"


#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

// A bogus count must not make us reserve gigabytes.
constexpr int kMaxParticlesCap = 10000;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Reads the keys of one description, noting the keys whose values it had to
// leave at their defaults.
struct Reader {
    const PlistValue& root;
    std::vector<std::string>& unusable;

    // An absent key yields def silently; a present one is range-checked before it is narrowed. A
    // real of 1e39 fits a double but exceeds FLT_MAX, so the key is noted and def returned.
    float num(const char* key, float def = 0) const {
        const PlistValue* v = root.get(key);
        if (!v) return def;
        double d = v->number(def);
        // Not a number, infinite or beyond float's range (where the
        // conversion is undefined): as good as absent, but said.
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
        unusable.push_back(key);
        return def;
    }
    // Whole-number keys, saturated to int.
    int whole(const char* key, int def) const {
        const float f = num(key, static_cast<float>(def));
        // As a float the literal rounds to 2147483648, the first value an int cannot hold, so
        // whatever passes both tests converts without undefined behaviour. Fractions are cut
        // toward zero: 1.9 gives 1.
        if (f >= 2147483647.0f) return INT_MAX;
        if (f <= -2147483648.0f) return INT_MIN;
        return static_cast<int>(f);
    }
    // The acceleration variances go by a short and a long spelling; take either.
    float num2(const char* key, const char* alt) const { return root.get(key) ? num(key) : num(alt); }
};

// Not-a-number goes to 0: colours and opacities become whole numbers.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

uint64_t nameHash(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Soft white dot for systems whose picture is missing, so they still show.
// Made once and held here as well as in the cache, so clearing the cache
// cannot pull it from under live systems.
Texture* fallbackTexture() {
    static const char* const kKey = "particle-dot (generated)";
    static RefPtr<Texture>* kept = nullptr;  // never destroyed: may own GPU data at exit
    // kept is set once the texture exists, so a failed attempt is tried again on the next call.
    if (kept) return kept->get();
    const int n = 32;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring softens the edge: where a is 0.5, alpha is 0.25 * 255, cut to 63. In the
            // corners the distance exceeds 1 and clamp01 has made a 0.
            p[3] = static_cast<uint8_t>(a * a * 255);
        }
    }
    // fromPixels hands back an autoreleased texture.
    Texture* tex = Texture::fromPixels(kKey, makePixels(n, n, px.data()), n, n);
    if (!tex) return nullptr;
    kept = new RefPtr<Texture>(tex);
    TextureCache::get()->add(kKey, tex);
    return tex;
}

unsigned long long g_systemsMade = 0;

}  // namespace

// Both checks come before c is touched, so on failure the caller's config is unchanged and error
// gives the reason. After them, unusable numbers fall back to defaults instead of failing the
// load.
bool ParticleConfig::fromPlist(const PlistValue& root, const std::string& name, ParticleConfig& c, std::string& error,
                               std::vector<std::string>* unusable) {
    if (root.type != PlistValue::Type::Dict) {
        error = name + ": the root is not a dictionary";
        return false;
    }
    const PlistValue* max = root.get("maxParticles");
    // The negated >= refuses NaN too. 0.5 is refused, 2.7 becomes 2 below, and infinity is capped.
    if (!max || !(max->number(0) >= 1)) {
        error = name + ": maxParticles: missing or not a positive number";
        return false;
    }
    c = ParticleConfig();
    std::vector<std::string> ignored;
    const Reader r{root, unusable ? *unusable : ignored};
    c.maxParticles = static_cast<int>(std::min<double>(max->number(0), kMaxParticlesCap));
    c.duration = r.num("duration", -1);
    c.emitterType = r.whole("emitterType", 0);
    c.life = std::max(0.0f, r.num("particleLifespan"));
    c.lifeVar = r.num("particleLifespanVariance");
    c.angle = r.num("angle");
    c.angleVar = r.num("angleVariance");
    c.speed = r.num("speed");
    c.speedVar = r.num("speedVariance");
    c.gravityX = r.num("gravityx");
    c.gravityY = r.num("gravityy");
    c.radialAccel = r.num("radialAcceleration");
    c.radialAccelVar = r.num2("radialAccelVariance", "radialAccelerationVariance");
    c.tangentialAccel = r.num("tangentialAcceleration");
    c.tangentialAccelVar = r.num2("tangentialAccelVariance", "tangentialAccelerationVariance");
    c.posVarX = r.num("sourcePositionVariancex");
    c.posVarY = r.num("sourcePositionVariancey");
    c.startSize = r.num("startParticleSize");
    c.startSizeVar = r.num("startParticleSizeVariance");
    // A missing key means -1 here, unlike the struct's own default of 0, so the particles keep
    // their start size.
    c.endSize = r.num("finishParticleSize", -1);
    c.endSizeVar = r.num("finishParticleSizeVariance");
    c.startSpin = r.num("rotationStart");
    c.startSpinVar = r.num("rotationStartVariance");
    c.endSpin = r.num("rotationEnd");
    c.endSpinVar = r.num("rotationEndVariance");
    auto color = [&](const char* prefix, Color4F& out) {
        std::string p = prefix;
        out.r = r.num((p + "Red").c_str());
        out.g = r.num((p + "Green").c_str());
        out.b = r.num((p + "Blue").c_str());
        out.a = r.num((p + "Alpha").c_str());
    };
    color("startColor", c.startColor);
    color("startColorVariance", c.startColorVar);
    color("finishColor", c.endColor);
    color("finishColorVariance", c.endColorVar);
    c.blendSrc = r.whole("blendFuncSource", 770);
    c.blendDst = r.whole("blendFuncDestination", 771);
    if (const PlistValue* t = root.get("textureFileName")) c.texture = t->text();
    c.maxRadius = r.num("maxRadius");
    c.maxRadiusVar = r.num("maxRadiusVariance");
    c.minRadius = r.num("minRadius");
    c.minRadiusVar = r.num("minRadiusVariance");
    c.rotatePerSecond = r.num("rotatePerSecond");
    c.rotatePerSecondVar = r.num("rotatePerSecondVariance");
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    PlistValue root;
    std::string error;
    ParticleConfig config;
    std::vector<std::string> unusable;
    // The game asks for a burst at every step: one line per broken file
    // (and fault, and asset folder) is enough.
    static std::set<std::string> reported;
    if (!loadPlistAsset(file, root, error) || !ParticleConfig::fromPlist(root, file, config, error, &unusable)) {
        // insert() tells whether the text is new, so the set decides if a line is logged. error
        // starts with the file name, which gives two files with the same fault a line each.
        if (reported.insert(Assets::root() + '\n' + error).second) log("particles: no system from %s", error.c_str());
        return nullptr;
    }
    if (!unusable.empty() && reported.insert(Assets::root() + '\n' + file + "\nunusable").second) {
        std::string keys;
        for (const std::string& key : unusable) keys += (keys.empty() ? "" : ", ") + key;
        log("particles: %s: not a usable number at %s; the defaults are used", file.c_str(), keys.c_str());
    }
    return createWithConfig(config, file);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& name) {
    auto* p = new ParticleSystem();
    p->file_ = name;
    p->config_ = config;
    // A config may come straight from a caller without passing fromPlist(), so the bound is
    // applied again; a negative count would become a huge size_t in resize().
    p->config_.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticlesCap);
    p->particles_.resize(static_cast<size_t>(p->config_.maxParticles));
    // A private, fixed stream: the game's own random numbers stay untouched,
    // and the same build of a scene shows the same particles.
    p->rng_.seed(nameHash(name) ^ (0x5bd1e995ull * ++g_systemsMade));
    if (!config.texture.empty()) p->texture_ = TextureCache::get()->addImage(config.texture);
    if (!p->texture_) p->texture_ = fallbackTexture();
    p->autorelease();
    return p;
}

// Live particles vanish at once because count_ alone decides what is live. The random stream is
// not reseeded, so the next run continues it instead of repeating the first.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    count_ = 0;
}

// Ends emission only: particles already out live on, since simulate() keeps ageing them. elapsed_
// is kept, so starting again goes through resetSystem().
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

bool ParticleSystem::isActive() const { return active_; }

int ParticleSystem::getParticleCount() const { return count_; }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // onExit() leaves the timer scheduled, so a system that re-enters the scene may still have it.
    // It is scheduled again only when gone, for instance after cleanup().
    if (!isScheduled(&ParticleSystem::tick)) schedulePerFrame(&ParticleSystem::tick);
}

void ParticleSystem::onExit() { Node::onExit(); }

void ParticleSystem::tick(float dt) { simulate(dt); }

// The caller must have checked count_ < maxParticles; there is no bounds test here. Slots are
// reused, so every field has to be written, including those the current mode ignores. All rand11()
// calls draw from one seeded stream, so adding or reordering one changes the look of later
// particles.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle& p = particles_[static_cast<size_t>(count_++)];
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rand11());
    p.x = c.posVarX * rand11();
    p.y = c.posVarY * rand11();

    // Turns start-to-end differences into rates per second: with a life of 2 s inv is 0.5, and
    // alpha going from 1 to 0 gets da = -0.5. A life of 0 gets zero rates instead of a division by
    // zero, and simulate() drops the particle in the same call.
    const float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    const float r0 = clamp01(c.startColor.r + c.startColorVar.r * rand11());
    const float g0 = clamp01(c.startColor.g + c.startColorVar.g * rand11());
    const float b0 = clamp01(c.startColor.b + c.startColorVar.b * rand11());
    const float a0 = clamp01(c.startColor.a + c.startColorVar.a * rand11());
    const float r1 = clamp01(c.endColor.r + c.endColorVar.r * rand11());
    const float g1 = clamp01(c.endColor.g + c.endColorVar.g * rand11());
    const float b1 = clamp01(c.endColor.b + c.endColorVar.b * rand11());
    const float a1 = clamp01(c.endColor.a + c.endColorVar.a * rand11());
    p.r = r0, p.g = g0, p.b = b0, p.a = a0;
    p.dr = (r1 - r0) * inv, p.dg = (g1 - g0) * inv, p.db = (b1 - b0) * inv, p.da = (a1 - a0) * inv;

    const float s0 = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
    // -1 is compared exactly, as a marker, and skips the variance along with its random draw.
    const float s1 = c.endSize == -1 ? s0 : std::max(0.0f, c.endSize + c.endSizeVar * rand11());
    p.size = s0;
    p.deltaSize = (s1 - s0) * inv;

    const float spin0 = c.startSpin + c.startSpinVar * rand11();
    const float spin1 = c.endSpin + c.endSpinVar * rand11();
    p.spin = spin0;
    p.deltaSpin = (spin1 - spin0) * inv;

    if (c.emitterType == 1) {
        const float startRadius = c.maxRadius + c.maxRadiusVar * rand11();
        const float endRadius = c.minRadius + c.minRadiusVar * rand11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        // angle and degreesPerSecond are both held in radians, whatever the latter's name says.
        p.angle = (c.angle + c.angleVar * rand11()) * kDegToRad;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rand11()) * kDegToRad;
        // The minus signs put angle 0 to the left of the emitter: with radius 10 the particle
        // starts at (-10, 0). This replaces the position spread set above, which has no effect in
        // radial mode.
        p.x = -std::cos(p.angle) * p.radius;
        p.y = -std::sin(p.angle) * p.radius;
        p.dirX = p.dirY = p.radialAccel = p.tangentialAccel = 0;
    } else {
        const float a = (c.angle + c.angleVar * rand11()) * kDegToRad;
        const float speed = c.speed + c.speedVar * rand11();
        p.dirX = std::cos(a) * speed;
        p.dirY = std::sin(a) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
        p.angle = p.degreesPerSecond = p.radius = p.deltaRadius = 0;
    }
}

void ParticleSystem::simulate(double dtD) {
    // The negated test also stops a NaN step, which would otherwise spread into the particles.
    if (!(dtD > 0)) return;
    const float dt = static_cast<float>(dtD);
    const ParticleConfig& c = config_;
    const int max = c.maxParticles;

    if (active_) {
        const double rate = c.emissionRate();
        if (rate > 0) {
            const double every = 1.0 / rate;
            // emitCounter_ is time owed to emission. With 100 particles and a life of 2 s, rate is
            // 50 and every is 0.02: a step of 0.05 emits two and carries 0.01 over. While the
            // system is full no time is added.
            if (count_ < max) emitCounter_ += dtD;
            while (count_ < max && emitCounter_ > every) {
                emitOne();
                emitCounter_ -= every;
            }
            // A full system must not save up a burst for later.
            if (count_ >= max && emitCounter_ > every) emitCounter_ = every;
        }
        elapsed_ += dtD;
        // Tested after emission, so a duration of 0 still emits for one step.
        if (c.duration >= 0 && elapsed_ > c.duration) stopSystem();
    }

    const bool radial = c.emitterType == 1;
    // dt is already multiplied in here, which is why gx and gy stand outside the dt product below.
    const float gx = c.gravityX * dt, gy = c.gravityY * dt;
    int i = 0;
    while (i < count_) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap the last live one into the hole; order does not matter.
            p = particles_[static_cast<size_t>(--count_)];
            // i stays put: the particle just moved into this slot has not been aged yet.
            continue;
        }
        if (radial) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.x = -std::cos(p.angle) * p.radius;
            p.y = -std::sin(p.angle) * p.radius;
        } else {
            float rx = 0, ry = 0;
            const float len2 = p.x * p.x + p.y * p.y;
            // A particle exactly at the origin has no outward direction; zero avoids the division
            // and lets gravity act alone.
            if (len2 > 0) {
                const float inv = 1.0f / std::sqrt(len2);
                rx = p.x * inv;
                ry = p.y * inv;
            }
            // The outward unit vector turned a quarter counter-clockwise. At (3, 4) that vector is
            // (0.6, 0.8), so a tangential acceleration of 10 gives (-8, 6).
            const float tx = -ry * p.tangentialAccel, ty = rx * p.tangentialAccel;
            // Velocity is updated first and its new value moves the particle; swapping the two
            // steps would change the paths.
            p.dirX += (rx * p.radialAccel + tx) * dt + gx;
            p.dirY += (ry * p.radialAccel + ty) * dt + gy;
            p.x += p.dirX * dt;
            p.y += p.dirY * dt;
        }
        p.r += p.dr * dt;
        p.g += p.dg * dt;
        p.b += p.db * dt;
        p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& t) const {
    Node::draw(list, t);
    if (count_ == 0) return;
    // A squashed system (scale 0 on it or an ancestor) shows nothing but
    // keeps simulating, so it can be revealed mid-flight.
    const double det = t.a * t.d - t.b * t.c;
    // NaN does not compare equal to 0, so it needs the isfinite test.
    if (det == 0 || !std::isfinite(det)) return;
    const float opacity = getOpacity() / 255.0f;
    const Blend blend = config_.additive() ? Blend::Additive : Blend::Normal;
    const float ta = static_cast<float>(t.a), tb = static_cast<float>(t.b), tc = static_cast<float>(t.c),
                td = static_cast<float>(t.d), tx = static_cast<float>(t.tx), ty = static_cast<float>(t.ty);
    // Corners in the order the draw list wants: lower-left, lower-right,
    // upper-right, upper-left; v = 0 is the picture's top.
    static const float cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    static const float cu[4] = {0, 1, 1, 0}, cv[4] = {1, 1, 0, 0};
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const float alpha = clamp01(p.a) * opacity;
        if (p.size <= 0 || alpha <= 0) continue;
        const float half = p.size * 0.5f;
        // Spin is clockwise, like node rotation.
        const float rad = p.spin * kDegToRad;
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        DrawQuad q;
        q.texture = texture_.get();
        for (int k = 0; k < 4; ++k) {
            // cs and sn already include half the size. At spin 90, cs is 0 and sn is half, so the
            // upper-right corner (1, 1) lands at (x + half, y - half): a clockwise quarter turn.
            const float lx = p.x + cx[k] * cs + cy[k] * sn;
            const float ly = p.y - cx[k] * sn + cy[k] * cs;
            q.v[k] = {ta * lx + tc * ly + tx, tb * lx + td * ly + ty, cu[k], cv[k]};
        }
        // Adding 0.5 rounds to nearest: 0.5 becomes 128, while 1 gives 255.5, cut to 255, so the
        // byte cannot overflow.
        q.r = static_cast<uint8_t>(clamp01(p.r) * 255 + 0.5f);
        q.g = static_cast<uint8_t>(clamp01(p.g) * 255 + 0.5f);
        q.b = static_cast<uint8_t>(clamp01(p.b) * 255 + 0.5f);
        q.a = static_cast<uint8_t>(alpha * 255 + 0.5f);
        q.blend = blend;
        list.add(q);
    }
}

}  // namespace eng
