/*
 * Turns touches into button presses on a menu of picture items. While entered, a menu is
 * registered with the touch dispatcher: the beginning of a touch claims it and selects the item
 * hit, moves shift the selection, and the end activates the item then selected. An item shows one
 * of up to three child sprites according to its enabled and selected state. selectedItem_ is a
 * plain pointer that can outlast its item, so ownsItem() is asked before it is used.
 */
#include "engine/Menu.h"

#include <algorithm>
#include <climits>

#include "engine/Director.h"

namespace eng {

namespace {
// The pictures are children drawn under anything the game adds to the item,
// even after a picture is replaced.
constexpr int kImageZ = INT_MIN / 2;
}  // namespace

// ---- MenuItem ----------------------------------------------------------------------

MenuItem* MenuItem::create(const std::string& normal, const std::string& selected, Handler handler) {
    return create(Sprite::create(normal), Sprite::create(selected), std::move(handler));
}

MenuItem* MenuItem::create(Sprite* normal, Sprite* selected, Handler handler) {
    auto* item = new MenuItem();
    item->init();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->handler_ = std::move(handler);
    item->autorelease();
    return item;
}

// slot is one of the three picture members. The old picture is removed only if it is still this
// item's child; the new one leaves its former parent first, as a node has one parent. Null just
// clears the slot.
void MenuItem::setImage(Sprite*& slot, Sprite* s) {
    if (slot == s) return;
    if (slot && slot->getParent() == this) removeChild(slot, true);
    slot = s;
    if (s) {
        if (s->getParent()) s->removeFromParentAndCleanup(false);
        addChild(s, kImageZ);
        // The lower-left corners coincide: a 120 x 48 selected picture on a 100 x 40 item sticks
        // out 20 to the right and 8 upwards.
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(0, 0);
        s->setOpacity(getOpacity());
        s->setColor(getColor());
    }
    updateImagesVisibility();
}

void MenuItem::setNormalImage(Sprite* s) {
    setImage(normal_, s);
    // The hit area follows the normal picture even while another one is shown.
    setContentSize(s ? s->getContentSize() : Size());
}

void MenuItem::setSelectedImage(Sprite* s) { setImage(selected_, s); }

void MenuItem::setDisabledImage(Sprite* s) { setImage(disabled_, s); }

// A disabled item without a disabled picture shows the normal one. The selected state is kept
// while disabled, so enabling the item can bring the selected picture back.
void MenuItem::updateImagesVisibility() {
    Sprite* shown = normal_;
    if (!enabled_) {
        if (disabled_) shown = disabled_;
    } else if (selected_state_ && selected_) {
        shown = selected_;
    }
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == shown);
}

void MenuItem::setEnabled(bool e) {
    enabled_ = e;
    updateImagesVisibility();
}

void MenuItem::selected() {
    selected_state_ = true;
    updateImagesVisibility();
}

void MenuItem::unselected() {
    selected_state_ = false;
    updateImagesVisibility();
}

// An item disabled between press and lift stops here; onTouchEnded() does not check for it.
void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // The handler may replace itself or remove the item.
    Handler h = handler_;
    RefPtr<MenuItem> keep(this);
    h(this);
}

void MenuItem::setOpacity(int o) {
    Node::setOpacity(o);
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setOpacity(getOpacity());
}

void MenuItem::setColor(const Color3B& c) {
    Node::setColor(c);
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setColor(c);
}

void MenuItem::draw(DrawList&, const AffineTransform&) const {}  // the pictures are children

// ---- Menu ------------------------------------------------------------------------------

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    m->initWithItems(items);
    m->autorelease();
    return m;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    init();
    const Size win = Director::get()->getWinSize();
    setPositionIsOrigin(true);
    setContentSize(win);
    // Children are placed from this point, so an item at (0, 0) sits at the window centre: (512,
    // 384) in a 1024 x 768 window.
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* it : items)
        if (it) addChild(it, 0);
    return true;
}

// Compares addresses without following the pointer, so the item may already have been deleted.
bool Menu::ownsItem(const MenuItem* item) const {
    if (!item) return false;
    const auto& kids = getChildren();
    return std::find(kids.begin(), kids.end(), item) != kids.end();
}

namespace {
// An item's box in window units.
Rect windowBox(const MenuItem* item) {
    const Size& s = item->getContentSize();
    // A turned item can have any corner outermost, so all four are taken: 100 x 40 turned by 90
    // degrees gives a 40 x 100 box.
    const Vec2 corners[] = {item->convertToWorldSpace(Vec2(0, 0)), item->convertToWorldSpace(Vec2(s.width, 0)),
                            item->convertToWorldSpace(Vec2(0, s.height)),
                            item->convertToWorldSpace(Vec2(s.width, s.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& v : corners) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

// Works in two ways. When the dispatcher sets no least size, the point is tested in each item's
// own space and the first child hit wins. Otherwise window boxes go to FingerChoice, disabled
// items as blocks, and the choice is made after the children have been gone through.
MenuItem* Menu::itemForTouch(Touch* touch) {
    if (!touch) return nullptr;
    const Vec2 p = touch->getLocation();
    const Size least = Director::get()->getTouchDispatcher()->leastItemSize();
    FingerChoice choice(p, least);
    std::vector<MenuItem*> offered;
    for (Node* c : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(c);
        if (!item || !item->isVisible()) continue;
        const Size& s = item->getContentSize();
        if (!item->isEnabled()) {
            if (least.width > 0 || least.height > 0) choice.block(windowBox(item));
            continue;
        }
        if (least.width <= 0 && least.height <= 0) {
            // A singular chain gives NaN here, which no rectangle contains.
            if (Rect(0, 0, s.width, s.height).containsPoint(item->convertToNodeSpace(p))) return item;
            continue;
        }
        // A singular chain gives no area.
        const Rect box = windowBox(item);
        // Negated so that a NaN size is skipped as well as a zero one.
        if (!(box.size.width > 0 && box.size.height > 0)) continue;
        // The number given is the index in offered, not among the children; chosen() is read back
        // the same way.
        choice.offer(static_cast<int>(offered.size()), box);
        offered.push_back(item);
    }
    const int k = choice.chosen();
    return k >= 0 ? offered[static_cast<size_t>(k)] : nullptr;
}

// Requiring Waiting keeps a second finger from taking over a menu that is already tracking one.
bool Menu::canClaim() const {
    if (state_ != State::Waiting || !enabled_ || !isVisible()) return false;
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!canClaim()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    state_ = State::Tracking;
    return true;
}

// Sliding off the items leaves selectedItem_ null but the state Tracking, so sliding back selects
// again, while a lift outside activates nothing.
void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (ownsItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch*) {
    MenuItem* item = ownsItem(selectedItem_) ? selectedItem_ : nullptr;
    // The menu's state is reset before activate() and no member is used after it, because the
    // handler may remove the menu.
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (cancelActivates_) {
        onTouchEnded(touch);
        return;
    }
    if (ownsItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::onEnter() {
    // Registered before the children enter: registration order is enter order.
    if (!registered_) {
        Director::get()->getTouchDispatcher()->addSingleHandler(this, kPriority, true);
        registered_ = true;
    }
    Node::onEnter();
}

void Menu::onExit() {
    // Pairs with onEnter(): registered_ keeps a repeated enter or exit from adding or removing the
    // handler twice.
    if (registered_) {
        Director::get()->getTouchDispatcher()->removeSingleHandler(this);
        registered_ = false;
    }
    // Leaving mid-touch must not leave the menu stuck in tracking.
    if (ownsItem(selectedItem_)) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    Node::onExit();
}

}  // namespace eng
