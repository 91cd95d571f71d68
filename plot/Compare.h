// Several numbers on one graph: the numbers ticked in the compare list are
// drawn beside the one the selector shows, each in a colour of its own,
// and a legend names them.
#pragma once

#include "Panel.h"
#include "Store.h"

#include <functional>
#include <string>
#include <vector>

namespace quenfy {

// The colour (0xRRGGBB) at `place` of the palette: 0 is the single view's
// green, 1 to 20 are the compared numbers'. Distinct for every place.
int compareColour(int place);

// The colour of `number` while it is compared. Each number of a file gets
// its own when the file loads (in the selector's order), and one that comes
// later while the file is followed the first free one: a number keeps its
// colour for as long as its file is loaded, whichever number the selector
// shows.
int numberColour(const QFYDATA *data, int number);
// Another file was loaded: its numbers get their colours afresh.
void forgetColours();
// The colour `number` is drawn in as the selector's: green when it is not
// ticked, else its own.
int shownColour(const QFYDATA *data, int number);

// Refills the compare list with the store's numbers, in the selector's
// order; a number ticked before stays ticked.
void refillCompareList(const QFYDATA *data);

// The ticked numbers, in the list's order.
std::vector<int> comparedNumbers();

// After `firstPlot` was drawn for `shown`: draws every other ticked
// number, names each plot ("번호 N") and shows the legend when more than
// one number is on the graph. Gives the numbers drawn, `shown` first.
std::vector<int> plotCompared(const QFYDATA *data, int shown, int firstPlot);

// While a file is followed: the plots drawn beside the shown one take the
// points that came, in place, from the first of each number's points that
// changed (`kept` gives how many stayed), so that a person's zoom or pan
// stays. False when a number drawn has left the store: draw them again.
bool extendCompared(const QFYDATA *data, const std::function<int(int number)> &kept);

} // namespace quenfy
