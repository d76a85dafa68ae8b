/*
 * Maps a fixed 1024 x 768 layout onto the real window and applies the host's vertical squeeze. The
 * window size is read afresh on each conversion, so no result is cached here. A squeeze arrives
 * through two globals: ScalePixels holds the percentage, and IsScaleWithAnimation stays raised
 * until a layer has taken it up.
 */
#include "services/DesignSpace.h"

#include <cctype>
#include <climits>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Settings.h"

#include "services/GameState.h"
#include "services/demoClass.h"

using namespace eng;

float winW() { return Director::get()->getWinSize().width; }
float winH() { return Director::get()->getWinSize().height; }

Vec2 designPoint(float x, float y) { return Vec2(x * winW() / 1024.0f, y * winH() / 768.0f); }

// The mean of both stretches, for things that must keep their proportions: a 2048 x 768 window
// gives (2 + 1) / 2 = 1.5.
float designScale() { return (winW() / 1024.0f + winH() / 768.0f) / 2.0f; }

void windowStretch(Node* node) { node->setScale(winW() / 1024.0f, winH() / 768.0f); }

Sprite* standInOf(Node* parent, Sprite*& kept) {
    if (!kept) {
        kept = Sprite::createWithTexture(nullptr);
        kept->setVisible(false);
        kept->setPosition(designPoint(4545, 14457));
        parent->addChild(kept, -1000);
    }
    return kept;
}

float designX(float d) { return d * winW() / 1024.0f; }

// Each axis is converted on its own, so a 2048 x 768 window gives an area of 160 x 80.
Size fingerReach() { return Size(designX(kFingerReach), designY(kFingerReach)); }

void installFingerReach() { Director::get()->getTouchDispatcher()->setLeastItemSize(fingerReach()); }
float designY(float d) { return d * winH() / 768.0f; }

void scaleMyViewInit(Layer* layer, bool hidePopup, bool backKey) {
    if (hidePopup) demoClass::ZELPromotion_ShowHomeScreenPopup(false);
    if (backKey) layer->setKeypadEnabled(true);
    // With the anchor at the top centre, a squeeze pulls the bottom edge up and leaves the top in
    // place.
    layer->setAnchorPoint(Vec2(0.5f, 1.0f));
    layer->setScaleY(ScalePixels / 100.0f);
    // The scale was just set outright, so a waiting squeeze must not be animated as well.
    IsScaleWithAnimation = false;
}

void scaleMyViewPerFrame(Layer* layer) {
    // The flag is shared, so the first layer to get here takes the squeeze and later callers
    // return at once.
    if (!IsScaleWithAnimation) return;
    layer->setAnchorPoint(Vec2(0.5f, 1.0f));
    layer->runAction(ScaleTo::create(0.5f, 1.0f, ScalePixels / 100.0f));
    IsScaleWithAnimation = false;
}

void installSceneSwitchRule() {
    Director::get()->setSceneSwitchHook([](Scene* outgoing, Scene* incoming) {
        if (outgoing) {
            outgoing->stopAllActions();
            outgoing->setScaleY(1.0f);
        }
        if (incoming) {
            incoming->setScaleY(1.0f);
            incoming->setScaleY(Settings::get()->getFloat("Scale_Ratio"));
        }
    });
}

int parseHostInteger(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    // Accumulate as a negative number so INT_MIN is reachable; saturate
    // instead of overflowing.
    long long value = 0;
    bool any = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        any = true;
        // Once past the int range the value stops growing, but the remaining digits are still
        // read. For 99999999999 it halts at -9999999999 after ten digits, and the result is
        // clamped to INT_MAX.
        if (value > -static_cast<long long>(INT_MAX) - 2) value = value * 10 - (*p - '0');
        ++p;
    }
    // Text such as "-" or "abc" ends here, with no digit seen.
    if (!any) return 0;
    if (!negative) {
        value = -value;
        return value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}
