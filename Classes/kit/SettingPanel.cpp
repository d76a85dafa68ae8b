/*
 * Runs a menu of three buttons in which home and sound lie under the gear while folded and drop
 * below it when it is tapped. Every button reports to ActionOnSettingPanel, and expanded (0 or 1)
 * decides whether a gear tap unfolds or folds. Unfolding shuts the two lower buttons and leaves it
 * to a timer to open them through EnabledPanel; folding has to cancel that timer. The music choice
 * lives in the global isPlaySound, so a panel made for the next scene starts with the right
 * picture.
 */
#include "kit/SettingPanel.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"

using namespace eng;

namespace {
const char* const kClick = "Other button.mp3";
const char* const kSoundOn = "Setting_sound-on.png";
const char* const kSoundOff = "Setting_sound-off.png";
}  // namespace

SettingPanel* SettingPanel::create() { return createAutoreleased<SettingPanel>(); }

Scene* SettingPanel::scene() { return sceneWithLayer<SettingPanel>(); }

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    expandDirection = 1;
    setTouchEnabled(true);

    auto handler = [this](Node* sender) { ActionOnSettingPanel(sender); };
    gearButton = MenuItem::create("Setting_setting.png", "Setting_setting.png", handler);
    gearButton->setTag(kGearTag);
    homeButton = MenuItem::create("Setting_menu.png", "Setting_menu.png", handler);
    homeButton->setTag(kHomeTag);
    soundButton = MenuItem::create(kSoundOn, kSoundOn, handler);
    soundButton->setTag(kSoundTag);
    for (MenuItem* item : {gearButton, homeButton, soundButton}) {
        item->setScale(designScale());
        // Replaces only the x part of the uniform scale set just before. In a 2048 x 768 window
        // with ScaleingRatio 1, x becomes 2 while y stays at 1.5.
        item->setScaleX(ScaleingRatio * winW() / 1024.0f);
        // All three share one spot, which is also where folding sends the lower two back.
        item->setPosition(designPoint(199, 711));
    }

    // The gear last, so it is drawn over the buttons folded under it.
    menu = Menu::createWithItems({homeButton, soundButton, gearButton});
    menu->setPosition(-120.0f * winW() / 1024.0f, 0);
    addChild(menu);

    // The button was built with the sound-on picture; this corrects it when the music was switched
    // off on an earlier screen.
    setSoundPictures(isPlaySound == 1);
    homeButton->setVisible(false);
    soundButton->setVisible(false);
    DisabledPanel();
    expanded = 0;
    return true;
}

// Each state of the button gets a sprite of its own, since a node can have only one parent.
void SettingPanel::setSoundPictures(bool on) {
    const char* file = on ? kSoundOn : kSoundOff;
    soundButton->setNormalImage(Sprite::create(file));
    soundButton->setSelectedImage(Sprite::create(file));
}

void SettingPanel::ActionOnSettingPanel(Node* sender) {
    AudioEngine* audio = AudioEngine::get();
    switch (sender->getTag()) {
        case kGearTag:
            if (expanded == 0) {
                // Cuts the previous click short, so quick taps do not pile up sounds.
                audio->stopEffect(lastEffectId);
                lastEffectId = audio->playEffect(kClick);
                expanded = 1;
                DisabledPanel();
                // The buttons stay shut until they have dropped into place.
                unschedule(&SettingPanel::EnabledPanel);
                // The wait equals the length of the drop below, so the two durations have to
                // change together.
                scheduleOnce(&SettingPanel::EnabledPanel, 1.0f);
                const float gearY = gearButton->getPositionY();
                int i = 1;
                for (MenuItem* button : {homeButton, soundButton}) {
                    button->stopAllActions();
                    // The bounding box includes the button's scale, so the drop is in window
                    // units. With buttons 90 high, home lands 90 below the gear and sound 180
                    // below it.
                    const float drop = i * button->boundingBox().size.height;
                    button->runAction(Sequence::create(
                        {Show::create(), MoveTo::create(1.0f, Vec2(199.0f * winW() / 1024.0f, gearY - drop))}));
                    ++i;
                }
            } else {
                // Without this, folding within a second of unfolding would let the timer enable
                // buttons that are on their way back or already hidden.
                unschedule(&SettingPanel::EnabledPanel);
                audio->stopEffect(lastEffectId);
                lastEffectId = audio->playEffect(kClick);
                expanded = 0;
                for (MenuItem* button : {homeButton, soundButton}) {
                    // Drops an unfinished move; the way back then starts from wherever the button
                    // has got to.
                    button->stopAllActions();
                    button->setEnabled(false);
                    // Hide comes after the move, so the button is seen sliding under the gear
                    // before it disappears.
                    button->runAction(Sequence::create({MoveTo::create(1.0f, designPoint(199, 711)), Hide::create()}));
                }
            }
            break;
        case kHomeTag:
            // Silences whatever the experiment is playing first; in the other order the click
            // itself would be cut.
            audio->stopAllEffects();
            audio->playEffect(kClick);
            // Keeps a second tap on home from starting the change of scene again during the 0.3
            // seconds left for the click.
            DisabledPanel();
            scheduleOnce(&SettingPanel::Transition, 0.3f);
            break;
        case kSoundTag:
            audio->stopEffect(lastEffectId);
            lastEffectId = audio->playEffect(kClick);
            // Switches the music only: its volume goes to 0 without the track being stopped, so
            // nothing has to restart it later, and effects stay audible in both states.
            if (isPlaySound == 1) {
                isPlaySound = 0;
                audio->setBackgroundMusicVolume(0);
                audio->setEffectsVolume(1.0f);
                setSoundPictures(false);
            } else {
                isPlaySound = 1;
                audio->setBackgroundMusicVolume(0.3f);
                audio->setEffectsVolume(5.0f);
                setSoundPictures(true);
            }
            break;
        default:
            break;
    }
}

void SettingPanel::EnabledPanel(float) {
    homeButton->setEnabled(true);
    soundButton->setEnabled(true);
}

void SettingPanel::DisabledPanel() {
    homeButton->setEnabled(false);
    soundButton->setEnabled(false);
}

// Undoes DisabledAll. While folded, the two lower buttons stay disabled, because they are hidden
// under the gear.
void SettingPanel::EnabledAll() {
    gearButton->setEnabled(true);
    if (expanded == 1) EnabledPanel();
}

void SettingPanel::DisabledAll() {
    gearButton->setEnabled(false);
    DisabledPanel();
}

// Changes visibility alone; expanded keeps its value, and ShowPanel uses it to bring back the
// folded or the unfolded look.
void SettingPanel::HidePanel() {
    gearButton->setVisible(false);
    homeButton->setVisible(false);
    soundButton->setVisible(false);
}

void SettingPanel::ShowPanel() {
    if (isRunningConclusion) return;
    gearButton->setVisible(true);
    homeButton->setVisible(true);
    soundButton->setVisible(true);
    if (expanded == 0) {
        homeButton->runAction(Hide::create());
        soundButton->runAction(Hide::create());
    }
}

void SettingPanel::Transition(float) { Director::get()->replaceScene(LevelScreen::scene()); }

// The three touch handlers only record the latest point in the panel's own coordinates; an empty
// set leaves the old point in place.
void SettingPanel::touchesBegan(const TouchSet& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches[0]->getLocation());
}

void SettingPanel::touchesMoved(const TouchSet& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches[0]->getLocation());
}

void SettingPanel::touchesEnded(const TouchSet& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches[0]->getLocation());
}
