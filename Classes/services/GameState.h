// Process-wide game state handed between screens. Main thread only.
#pragma once

class Playarea;
class ParticleSetup;

extern int RunningPhase;            // current experiment number (1, 3, 5..12; 2, 4, 6..13 after a completion)
extern int isPlaySound;             // 1 = background music audible
extern int LanguageID;              // language index, 10 = English
extern float ScaleingRatio;         // device squeeze of the buttons and the settings panel
extern float ScalePixels;           // view squeeze percentage from the host
extern bool IsScaleWithAnimation;   // a new squeeze waits to be animated
extern int isScrollLayerFirstTime;  // the next level screen plays its slide-in
extern bool isOpenMultiLanguage;    // a level was chosen; the scroller is frozen
extern bool isOpenConclusion;       // the next ConclusionScreen is a conclusion
extern bool isRunningConclusion;    // a conclusion is on screen
extern float pickPointY;            // extra lift of a dragged tool

// Tool panels and celebration layers of the running experiment; not owners.
extern Playarea* play;
extern Playarea* play3;
extern Playarea* play5;
extern Playarea* play6;
extern Playarea* play7;
extern Playarea* play8;
extern Playarea* play9;
extern Playarea* play10;
extern Playarea* play11;
extern Playarea* play12;
extern ParticleSetup* particle6;
extern ParticleSetup* particle10;

// Puts every global back to its initial value (tests start each case fresh).
void resetGameState();
