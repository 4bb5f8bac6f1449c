#pragma once

// Rounds half away from zero to a number of decimal places, the way every
// displayed and scaled value of the program is rounded: value x 10^(places+1),
// plus or minus 5, one tenth of that truncated toward zero, over 10^places.
// The single-precision form takes the tenth by multiplying with 0.1f, the
// double form by dividing by 10.
float RoundToDecimals(float value, int places);
double RoundToDecimals(double value, int places);
