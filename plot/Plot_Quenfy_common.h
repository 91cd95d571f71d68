// The panel of Plot_Quenfy and its store: loading a ".list" file into the
// store (up to 20 distinct record numbers, each with its XY points),
// following it, and plotting.
#pragma once

#include "Panel.h"
#include "Store.h"

#define PLOTQUENFY_VERSION "v1.0.001"

extern QFYDATA qfydata;
extern char plotquenfy_status[];
extern char Buffer[PLOTQUENFY_PATH_LEN];

int Initialize_Plot_Quenfy_Before_DisplayPanel(void);
void Finish_Plot_Quenfy(void);

// Sets up the store (see quenfy::setUpStore); memory running out ends
// the program with a message.
void Initialize_Quenfy_Data(QFYDATA *data, int capacity);

// Loads the ".list" file at `path` (code page 949), refills the selector,
// selects item `index` and plots its number. An unopenable path, or one
// that names no regular file, changes nothing. The file is read on other
// threads into a store of its own while the event loop runs (the window
// works; callbacks come); `data`, the selector and the graph change only
// once it is complete, and not at all when the load is cancelled. Returns
// when the load has ended. Asked for during a load, it refuses and says so.
void Process_Quenfy_Data(QFYDATA *data, const char *path, int index);
// Whether a load is under way, and stopping it (the earlier file stays).
int Quenfy_Loading(void);
void Cancel_Quenfy_Load(void);
// Says beside the progress that `path` was not loaded: a load is under way.
void Quenfy_Refuse_While_Loading(const char *path);
// For tests: `observer` is called on the reading thread with each progress
// report of a load (null: none); and the most points one number may hold,
// below an int's range.
void Quenfy_Observe_Loads(void (*observer)(long long done, long long total));
void Quenfy_Limit_Points(long long most);
// Without a window (on): the conditions that end the program (too many
// numbers, no memory) print their message on standard error and end it
// with status 1 instead of showing a popup.
void Quenfy_Without_Window(int on);
// Draws that number's points in place of what the graph showed, with the
// numbers ticked for comparing beside them; a number not in the table
// leaves the graph alone.
void Plot_Quenfy_Data(QFYDATA *data, int number);
// The loaded file read again the other way: line by line when it was read
// as records across any whitespace, else so again; the number shown
// stays shown. The choice is kept for that file (quenfy::readsByLine).
void Reread_Quenfy_Other_Way(QFYDATA *data);
// How many loads have put a file's points in the store since the start.
int Quenfy_Load_Count(void);
// Following on or off. On, the loaded file (or the next one loaded) is
// read whole, then watched: what is appended to it is read and shown as it
// comes; a file cut short or replaced is read whole again.
void Follow_Quenfy_Data(QFYDATA *data, int on);

#include <string>
#include <vector>

namespace quenfy {
// Why the last path given to Process_Quenfy_Data gave nothing to load
// (the reason and the path, as the status line said it); empty when it
// loaded, or failed otherwise.
const std::string &lastLoadProblem();
// Whether the file at `path` (code page 949) is read line by line: a
// person chose so for it. setReadByLine keeps or forgets that choice.
bool readsByLine(const std::string &path);
void setReadByLine(const std::string &path, bool on);
// The files read line by line, in the order they were chosen so.
const std::vector<std::string> &byLineFiles();
// The files loaded (the main one and those beside it) are what no save
// from the window may replace: the layer is told whenever they change.
void protectLoadedFiles();
// Draws the number the selector shows, as picked (nothing while it is empty).
void plotSelectedNumber();
// After a file was added beside the main one: its plots drawn beside those
// on the graph, the title and the status line saying so. False when the
// graph shows nothing of the main file (nothing done).
bool plotAddedFileBeside();
} // namespace quenfy
