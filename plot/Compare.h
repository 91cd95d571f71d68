// Several numbers on one graph: the numbers ticked in the compare list are
// drawn beside the one the selector shows, each in a colour of its own,
// and a legend names them.
#pragma once

#include "Plot_Quenfy_common.h"

#include <string>
#include <vector>

namespace quenfy {

// The colour (0xRRGGBB) of the plot at `position` among those shown; the
// first is the selector's number, in green. Distinct for every position
// the store can hold.
int compareColour(int position);

// Refills the compare list with the store's numbers, in the selector's
// order; a number ticked before stays ticked.
void refillCompareList(const QFYDATA *data);

// The ticked numbers, in the list's order.
std::vector<int> comparedNumbers();

// After `firstPlot` was drawn for `shown`: draws every other ticked
// number, names each plot ("번호 N") and shows the legend when more than
// one number is on the graph. Gives the numbers drawn, `shown` first.
std::vector<int> plotCompared(const QFYDATA *data, int shown, int firstPlot);

} // namespace quenfy
