/*
 * Defines the globals that screens share and a function that sets them back. Each starting value
 * is written twice, at the definition and in resetGameState, so a new or changed global needs both
 * places edited.
 */
#include "services/GameState.h"

int RunningPhase = 1;
int isPlaySound = 1;
int LanguageID = 10;
float ScaleingRatio = 1.0f;
// A percentage: divided by 100 it gives a y scale of 1, which is no squeeze.
float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;
int isScrollLayerFirstTime = 1;
bool isOpenMultiLanguage = false;
bool isOpenConclusion = false;
bool isRunningConclusion = false;
float pickPointY = 0;

Playarea* play = nullptr;
Playarea* play3 = nullptr;
Playarea* play5 = nullptr;
Playarea* play6 = nullptr;
Playarea* play7 = nullptr;
Playarea* play8 = nullptr;
Playarea* play9 = nullptr;
Playarea* play10 = nullptr;
Playarea* play11 = nullptr;
Playarea* play12 = nullptr;
ParticleSetup* particle6 = nullptr;
ParticleSetup* particle10 = nullptr;

void resetGameState() {
    RunningPhase = 1;
    isPlaySound = 1;
    LanguageID = 10;
    ScaleingRatio = 1.0f;
    ScalePixels = 100.0f;
    IsScaleWithAnimation = false;
    isScrollLayerFirstTime = 1;
    isOpenMultiLanguage = false;
    isOpenConclusion = false;
    isRunningConclusion = false;
    pickPointY = 0;
    // Only forgets the panels; nothing is released here, since these pointers own nothing.
    play = play3 = play5 = play6 = play7 = play8 = play9 = play10 = play11 = play12 = nullptr;
    particle6 = particle10 = nullptr;
}
