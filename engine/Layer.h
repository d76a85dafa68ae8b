// Layers (touch and Back key) and scenes.
#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"

namespace eng {

// A window-sized container (position = lower-left origin) with switchable
// multi-touch set handling and Back-key handling.
class Layer : public Node {
public:
    static Layer* create();
    Layer();
    ~Layer() override;
    bool init() override;

    // Switching on before the layer is in the running scene takes effect when
    // it enters; exit unregisters, entering again re-registers. Off means no
    // further event at all, even for touches already down; on again delivers
    // moves and ends of touches already down. Idempotent.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on);  // Back key
    bool isKeypadEnabled() const { return keypadEnabled_; }

    virtual void touchesBegan(const TouchSet& /*touches*/) {}
    virtual void touchesMoved(const TouchSet& /*touches*/) {}
    virtual void touchesEnded(const TouchSet& /*touches*/) {}
    virtual void touchesCancelled(const TouchSet& /*touches*/) {}
    // Touch switched off under fingers that are down, outside this layer's
    // own touch handlers: those touches end here for it (see
    // TouchDispatcher::cutOff). Nothing by default.
    virtual void touchesCutOff(const TouchSet& /*touches*/) {}
    virtual void keyBackClicked() {}

    void onEnter() override;
    void onExit() override;

private:
    void updateRegistration(bool running);
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
};

// A window-sized container at (0, 0) with the default anchor (0.5, 0.5).
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    // The first layer added, whose class names the scene in traces.
    Node* mainLayer() const;
};

}  // namespace eng
