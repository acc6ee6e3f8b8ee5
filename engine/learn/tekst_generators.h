#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "learn/tekst_task.h"

// The story generators: each call draws fresh numbers from fl::rng.
namespace fl {

TekstGen genKedel();
TekstGen genKabel();
TekstGen genSpole();
TekstGen genKomp();
TekstGen genVarme3();
TekstGen genMotor();
TekstGen genRc();
TekstGen genTrafo();

// A story's task from the numbers it gives, each also a value its steps are worked from.
inline TekstGen storyGen(std::vector<TekstGiven> givens, std::string story,
                         std::vector<TekstStep> steps) {
    TekstGen g;
    for (const TekstGiven& given : givens)
        g.values[given.symbol] = given.value;
    g.givens = std::move(givens);
    g.story = std::move(story);
    g.steps = std::move(steps);
    return g;
}

// A number as a story writes it: five significant digits.
inline std::string storyNumber(double x) {
    return fmtNum(x, 5);
}

// The pole-pair explanation of the motor's synchronous speed; throws std::out_of_range when
// "nr" or "p" is missing.
std::string polePairText(const TekstValues& values);

} // namespace fl
