// Several numbers and several files on one graph: the numbers ticked in the
// compare list are drawn beside the one the selector shows, and so are the
// same numbers of each file drawn beside the main one; a legend names them.
// Every plot can be told apart, on screen and in a print without colour:
// each file has a line style and marker of its own, and colours go to the
// files while one number is drawn, to the numbers (the same in every file)
// while several are. Markers are spaced so that the line style between
// them shows.
#pragma once

#include "Panel.h"
#include "Store.h"

#include <functional>
#include <optional>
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
// The colour `number` is drawn in as the selector's: green while nothing
// is ticked, else its own (once others are drawn beside it, a number has
// one colour on the whole graph).
int shownColour(const QFYDATA *data, int number);

// While one number is drawn of several files: the colour of the file at
// `place` (from 1) beside the main one drawn in `mainColour`. The palette
// from place 1 on, the main file's colour left out, so that no two files
// share one; `mainColour` itself for a place below 1.
int fileColour(int place, int mainColour);

// Every how many points a plot's markers are drawn (1: at every point), for
// `points` points in the x range shown across a graph `pixels` wide:
// markers at least a few marker widths apart on average, so that the line
// style between them shows, and at most twice that. A power of two: as a
// followed plot grows the step changes seldom, and the markers that stay
// are some of those drawn before. 1 when either is 0 or less.
int markerStep(int points, int pixels);

// The label the list 겹쳐 볼 파일 gives a file named `name` (code page
// 949), followed by `note`, in a list `listWidth` pixels wide: the name
// whole when it fits, else its start and end around "…" (the end the
// larger share: runs of one measurement are named alike up to their end),
// `note` whole. Widths are reckoned a little wide, as the list's font
// draws text at the usual sizes; a list too narrow for any of the name
// gets it whole, to cut as it cuts any label.
std::string besideFileLabel(const std::string &name, const std::string &note, int listWidth);

// Refills the compare list with the store's numbers, in the selector's
// order; a number ticked before stays ticked.
void refillCompareList(const QFYDATA *data);

// The ticked numbers, in the list's order.
std::vector<int> comparedNumbers();

// A file drawn beside the main one: a key of its own (above 0) while it
// is held, its store, and its name without folders.
struct BesideFile {
    int key;
    const QFYDATA *data;
    std::string name;
};
// The files drawn beside the main one from now on, in order (at most
// eight; none at first). Their stores must stay while they are named here.
void setBesideFiles(std::vector<BesideFile> files);
// The graph reads a file's points where its store keeps them: before
// they move or go (the file read again or removed), its plots go from the
// graph. `key` 0 is the main file's beside its shown number.
void forgetPlotsOf(int key);

// The line style and marker of the file at `place`: 0 the main file's
// (solid, round dots), 1 to 8 those drawn beside it. Each place has its
// own pair, so that the files stay apart in a print without colour and
// while several numbers share their colours across the files.
struct FileLook {
    int lineStyle, pointStyle;
};
FileLook fileLook(int place);

// What plotCompared drew.
struct DrawnPlots {
    std::vector<int> numbers;       // of the main file, `shown` first
    std::vector<std::string> files; // the names of the files drawn, the main one first
    std::string missing;            // which files lack which numbers; empty when none
};

// After `firstPlot` was drawn for `shown` of the main file (`data`, named
// `name`) in shownColour, solid with round dots and a marker at every
// point: draws every other ticked number, then the same numbers of each
// file beside it that has them, names each plot ("번호 N", or "파일 · 번호
// N" once several files are drawn), spaces every plot's markers
// (markerStep, over the graph's width) and shows the legend when more than
// one plot is on the graph.
DrawnPlots plotCompared(const QFYDATA *data, const std::string &name, int shown, int firstPlot);

// After a file was added last to setBesideFiles' list: draws its plots of
// the numbers drawn now, beside those on the graph (the others are not
// drawn again), and gives what the graph then shows. None when the graph
// shows nothing of the main file: then draw it all with plotCompared.
std::optional<DrawnPlots> plotAddedFile();

// While a file is followed: the plots drawn of it (`key` 0 the main
// file's beside its shown number, else the file beside it with that key)
// take the points that came, in place, from the first of each number's
// points that changed (`kept` gives how many stayed), so that a person's
// zoom or pan stays, and their markers are spaced for the points they now
// have (with `key` 0 also those of `firstPlot`, which the caller gives its
// points). False when a number drawn has left the store: draw them again.
bool extendCompared(int key, const QFYDATA *data, const std::function<int(int number)> &kept);

} // namespace quenfy
