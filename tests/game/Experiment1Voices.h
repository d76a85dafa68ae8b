// The voices of Experiment 1 from its opening line to the last step before
// the pulls, in the order a child hears them; shared by the experiment's own
// test and the whole road.
#pragma once

#include <string>
#include <vector>

namespace bbtest {

inline const std::vector<std::string>& experiment1StepVoices() {
    static const std::vector<std::string> voices = {
        "Exp_1_let's do a new science experiment today.mp3",
        "Exp_1_take a bowl .mp3",
        "Exp1_take a cutter.mp3",
        "Exp_1_take a balloon .mp3",
        "Exp_1_take a plastic bottle .mp3",
        "exp_9_take some water in a jug .mp3",
        "exp2 take some food color .mp3",
        "Exp_1_take a plastic bottle .mp3",
        "Exp6_cut it with  the cutter.mp3",
        "Exp_1_take a balloon .mp3",
        "Exp6_cut it with  the cutter.mp3",
        "Exp_1_close the bottom of the bottle with the balloon .mp3",
        "Exp_1_keep the bottle aside .mp3",
        "Exp_1_take a bowl .mp3",
        "Exp_1_pour some water in it .mp3",
        "Exp_1_water pour in bowl.mp3",
        "Exp_1_add few drops of yellow food color .mp3",
        "Exp_1_now place the bottle up side down in the water .mp3",
    };
    return voices;
}

}  // namespace bbtest
