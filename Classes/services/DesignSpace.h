// The 1024 x 768 design space and the host's vertical squeeze.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

// The window point of design point (x, y): (x * W / 1024, y * H / 768).
eng::Vec2 designPoint(float x, float y);
// Uniform scale (W / 1024 + H / 768) / 2.
float designScale();
// Scale x by W / 1024 and y by H / 768.
void windowStretch(eng::Node* node);
// What a coding mistake gets instead of a slot or copy that does not exist:
// a hidden sprite of `parent`'s, made on first use and kept far away, so
// whatever the mistaken caller does to it shows nowhere.
eng::Sprite* standInOf(eng::Node* parent, eng::Sprite*& kept);
// Design lengths to window lengths along one axis.
float designX(float d);
float designY(float d);
// Window width and height as scenes read them.
float winW();
float winH();

// The least touch area of anything a child picks or presses, design units
// (a small finger on a tablet: about 16 mm on a 10-inch screen).
constexpr float kFingerReach = 80;
// That area in window units.
eng::Size fingerReach();
// From now on every menu item takes touches in at least that area.
void installFingerReach();

// The shared bodies of every screen's ScaleMyView_Init / ScaleMyView.
// hidePopup: tell the host its home popup must not show; backKey: switch the
// layer's Back-key handling on.
void scaleMyViewInit(eng::Layer* layer, bool hidePopup, bool backKey);
void scaleMyViewPerFrame(eng::Layer* layer);

// The rule applied on every scene replacement: stop the outgoing scene's
// actions and reset its y scale; give the incoming scene "Scale_Ratio".
void installSceneSwitchRule();

// Reads the host's text like the standard string-to-integer conversion
// (leading blanks, a sign; 0 without a number), clamped to the int range.
int parseHostInteger(const char* text);

// The creation pattern every screen shares: allocate, initialise, hand back
// an autoreleased object, or nothing when the initialisation fails.
template <class T>
T* createAutoreleased() {
    T* obj = new T();
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    obj->release();
    return nullptr;
}

// A new scene holding one new layer of class T (made by T::create()).
template <class T>
eng::Scene* sceneWithLayer() {
    eng::Scene* scene = eng::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}
