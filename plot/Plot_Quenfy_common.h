// The series store of Plot_Quenfy: up to 20 distinct record numbers, each
// with the XY points a ".list" file holds for it; loading and plotting.
#pragma once

#define PLOTQUENFY_CAPACITY 20
#define PLOTQUENFY_PATH_LEN 260
#define PLOTQUENFY_VERSION "v1.0.001"

// Panel controls used by the store.
enum {
    PANEL_PATH = 2,     // the data file's path (259 characters)
    PANEL_GRAPH = 5,    // the graph
    PANEL_NUMBER = 7,   // the number selector, items carry the number
    PANEL_STATUS = 8,   // a line saying what the last load found
    PANEL_COMPARE = 9,  // the numbers to draw beside the selector's
    PANEL_RECENT = 10,  // the files loaded lately, items carry their place
    PANEL_FOLLOW = 11,  // 따라가기: read the loaded file on as it grows
    PANEL_CANCEL = 12   // 취소 (Esc): shown while a load goes on
};

// The points of one number.
typedef struct {
    int alloc_points;  // length of x and y (the count of the first pass)
    int num_points;    // points stored so far
    double *x;
    double *y;
} DATAXY;

typedef struct {
    int max_kinds;     // capacity of the tables; 0 while not set up
    int num_kinds;     // distinct numbers held
    int *numbers;      // ascending after every load
    int *counts;       // records counted per number by the first pass
    DATAXY *xy;        // points per number, same index
} QFYDATA;

extern QFYDATA qfydata;
extern int panelHandle;
extern char plotquenfy_status[];
extern char Buffer[PLOTQUENFY_PATH_LEN];

int Initialize_Plot_Quenfy_Before_DisplayPanel(void);
void Finish_Plot_Quenfy(void);

void Initialize_Quenfy_Data(QFYDATA *data, int capacity);
void Finish_Quenfy_Data(QFYDATA *data);
void Finish_DATAXY(DATAXY *xy, int n);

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
// How many loads have put a file's points in the store since the start.
int Quenfy_Load_Count(void);
// Following on or off. On, the loaded file (or the next one loaded) is
// read whole, then watched: what is appended to it is read and shown as it
// comes; a file cut short or replaced is read whole again.
void Follow_Quenfy_Data(QFYDATA *data, int on);
// The table index of `number`, or -1.
int Find_Number_Index(const QFYDATA *data, int number);
