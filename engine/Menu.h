// Menus of image items.
#pragma once

#include <functional>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace eng {

class MenuItem : public Node {
public:
    using Handler = std::function<void(Node* sender)>;
    // Normal and selected picture files; the handler is optional.
    static MenuItem* create(const std::string& normal, const std::string& selected,
                            Handler handler = nullptr);
    static MenuItem* create(Sprite* normal, Sprite* selected, Handler handler = nullptr);

    // The content size follows the new normal picture.
    void setNormalImage(Sprite* s);
    void setSelectedImage(Sprite* s);
    void setDisabledImage(Sprite* s);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }

    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_state_; }
    // Calls the handler when enabled.
    virtual void activate();
    void setHandler(Handler h) { handler_ = std::move(h); }

    void setOpacity(int o) override;
    void setColor(const Color3B& c) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

private:
    void setImage(Sprite*& slot, Sprite* s);
    void updateImagesVisibility();
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
    Handler handler_;
    bool enabled_ = true;
    bool selected_state_ = false;
};

// A window-sized container (default position at the window centre) that
// registers, while in the running scene, as a swallowing single-touch
// handler at priority -128.
class Menu : public Node, public SingleTouchHandler {
public:
    static constexpr int kPriority = -128;
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // A cancelled press activates nothing, as usual, unless set: then a
    // cancel ends it as a lift does (a game's own gesture, not a button).
    void setCancelActivates(bool on) { cancelActivates_ = on; }
    enum class State { Waiting, Tracking };
    State getState() const { return state_; }

    // Only visible, enabled items count; the point is converted to the item's
    // space and must lie in (0, 0, w, h); an item under a singular chain is
    // never hit; the first in child order wins.
    MenuItem* itemForTouch(Touch* touch);
    // Claim test of the standard begin: waiting, visible, enabled, every
    // ancestor visible.
    bool canClaim() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

protected:
    // True while the item is still one of this menu's children (a selected
    // item may have been removed meanwhile).
    bool ownsItem(const MenuItem* item) const;
    MenuItem* selectedItem_ = nullptr;
    State state_ = State::Waiting;
    bool enabled_ = true;
    bool registered_ = false;
    bool cancelActivates_ = false;
};

}  // namespace eng
