// The seven scene routines replaced by recorders: each call appends the scene's number.
#pragma once

#include <vector>

extern std::vector<int> Scenes_Drawn; // 1..7 in call order
