// The page's side of the packages for a test: none is in until the test
// says so; the game's asks are kept.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace bbtest {

struct PackagesOnTheWay {
    std::vector<std::string> in, asked;
    PackagesOnTheWay() {
        eng::Assets::setPackageSource({
            [this](const std::string& p) { return std::find(in.begin(), in.end(), p) != in.end(); },
            [this](const std::string& p) { asked.push_back(p); },
        });
    }
    ~PackagesOnTheWay() { eng::Assets::setPackageSource({}); }
    PackagesOnTheWay(const PackagesOnTheWay&) = delete;
    PackagesOnTheWay& operator=(const PackagesOnTheWay&) = delete;
    void arrive(const std::string& p) {
        in.push_back(p);
        eng::Assets::packageArrived(p);
    }
};

}  // namespace bbtest
