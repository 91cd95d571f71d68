// The one panel of Plot_Quenfy: its handle and the controls the program's
// pieces reach.
#pragma once

// The path control holds paths shorter than this.
#define PLOTQUENFY_PATH_LEN 260

extern int panelHandle;

enum {
    PANEL_PATH = 2,     // the data file's path (259 characters)
    PANEL_GRAPH = 5,    // the graph
    PANEL_NUMBER = 7,   // the number selector, items carry the number
    PANEL_STATUS = 8,   // a line saying what the last load found
    PANEL_COMPARE = 9,  // the numbers to draw beside the selector's
    PANEL_RECENT = 10,  // the files loaded lately, items carry their place
    PANEL_FOLLOW = 11,  // 따라가기: read the loaded file on as it grows
    PANEL_CANCEL = 12,  // 취소 (Esc): shown while a load goes on
    PANEL_ADDED = 13,   // 겹쳐 볼 파일: files drawn beside the main one, items carry a key
    PANEL_ADD = 14,     // adds a file to them (a file dialog)
    PANEL_REMOVE = 15,  // removes the current one
    PANEL_BYLINE = 16   // 줄 단위로 다시 읽기: shown beside a warning of misaligned lines
};
