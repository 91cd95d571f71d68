// The program without a window: a file's picture or points written to a
// file from the command line (--export), then the program ends.
#pragma once

#include "Store.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quenfy {

enum class ExportKind { Png, Svg, Csv };

struct ExportRequest {
    std::string out;          // code page 949
    ExportKind kind = ExportKind::Png;
    std::string file;         // code page 949, as plainPath gives it
    std::vector<std::string> added; // files drawn beside it, the same way, in order
    std::vector<std::string> given; // every file as the command line gave it (UTF-8), `file` first
    std::vector<int> numbers; // in the order given, each once; empty: the window's first
    int width = 0, height = 0; // 0: the remembered size, else 1280 x 720
    bool byLine = false;       // every file read line by line
};

// Whether the command line asks for an export.
bool wantsExport(int argc, char *argv[]);

// The request of the command line
//   --export OUT [--number N[,N...]] [--size WxH] [--by-line] FILE [FILE...]
// (the files after the first are drawn beside it, at most eight, each once)
// (an option's value also after "="), or why it is none: `error` (code
// page 949, no line end) is empty when `request` holds.
struct ExportArguments {
    ExportRequest request;
    std::string error;
};
ExportArguments parseExportArguments(int argc, char *argv[]);

// "WxH" with each side from 1 to 10000 into width and height; false for
// anything else.
bool parsePictureSize(const std::string &text, int &width, int &height);

// One plot: writes the header "x,y" and, in the order the file at `path`
// holds them, the points of `number` as `data` holds them: each value the
// shortest text that reads back to the same double, "." its decimal
// point. False when the file no longer holds the records that were
// loaded (it changed since), or when writing failed.
bool writePointsCsv(std::FILE *out, const QFYDATA *data, int number, const char *path);

// Several numbers or files, as the graph writes several plots: the header
// "file,number,x,y" and, file after file, the records of `numbers` in the
// file's order, each after its file's `label`
// (UTF-8; in double quotes, a quote doubled, when it holds a comma, a
// quote or a line end). A file lacking one of `numbers` gives none of it.
struct CsvRun {
    std::string label;
    const QFYDATA *data;
    std::string path; // code page 949
};
bool writeRunsCsv(std::FILE *out, const std::vector<CsvRun> &runs, const std::vector<int> &numbers);

// Runs the export the command line asks for without any display (Qt's
// offscreen platform), reading the settings and never writing them. Any
// error prints a Korean line on standard error and gives 1, leaving no
// OUT behind (an existing one stays as it was); success gives 0.
int exportWithoutWindow(int argc, char *argv[]);

} // namespace quenfy
