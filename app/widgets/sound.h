#pragma once

namespace app {

// The sound of a correct answer, unless the user switched it off (store key "ov_lyd").
void playSound();

// How many times playSound has actually sounded; tests read it instead of listening.
int soundsPlayed();

} // namespace app
