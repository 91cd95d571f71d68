// Control value helpers: numbers written to and read from text controls,
// text files loaded into and saved from text boxes, timers, the progress
// panel, control id arrays, table cells and list items chosen by label.
#include "ostrel/Ostrel.h"
#include "ostrel/FormatCheck.h"
#include "ostrel/KeyedText.h"
#include "ostrel/ReplaceScan.h"

#include "platform/AnsiFiles.h"
#include "platform/Platform.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The longest text the string-value functions put into a control.
constexpr size_t kMaxControlText = 259;

using ostrel::keyed::inCLocale;

// The text `format` writes for `value`, when it is no longer than a
// control's text may be. The format must be one the check passed.
template <class Value>
std::optional<std::string> formatted(const std::string &format, Value value)
{
    return inCLocale([&]() -> std::optional<std::string> {
        char text[kMaxControlText + 1];
        const int n = std::snprintf(text, sizeof text, format.c_str(), value);
        if (n < 0 || static_cast<size_t>(n) > kMaxControlText)
            return std::nullopt;
        return std::string(text, static_cast<size_t>(n));
    });
}

// A caller's format with exactly one conversion of the given class, ready
// for the formatter; nothing when it is refused.
std::optional<std::string> checkedFormat(const char *format, const char *fallback,
                                         ostrel::format::ConversionClass kind)
{
    const auto checked = ostrel::format::checkFormat(format[0] != '\0' ? format : fallback,
                                                     ostrel::format::FormatRules{kind, 1});
    if (!checked || checked->conversions.size() != 1)
        return std::nullopt;
    return checked->text;
}

// The control's text, however long the control allows it to be; nothing
// when it cannot be read.
std::optional<std::string> controlText(int panel, int control)
{
    int longest = 0;
    size_t room = kMaxControlText + 1;
    if (GetCtrlAttribute(panel, control, ATTR_MAX_ENTRY_LENGTH, &longest) >= 0 && longest > 0)
        room = std::max(room, static_cast<size_t>(longest) + 1);
    std::vector<char> text(room, '\0');
    if (GetCtrlVal(panel, control, text.data()) < 0)
        return std::nullopt;
    text.back() = '\0';
    return std::string(text.data());
}

// A checked integer format turned into one that scans a long: no flags,
// no precision and no %c, which would store characters rather than a
// number. Gives the scan format and whether the conversion is signed.
std::optional<std::pair<std::string, bool>> longScanFormat(const std::string &checked)
{
    std::string out;
    bool isSigned = true;
    for (size_t at = 0; at < checked.size(); ++at) {
        out += checked[at];
        if (checked[at] != '%')
            continue;
        if (checked[at + 1] == '%') {
            out += checked[++at];
            continue;
        }
        ++at;
        while (at < checked.size() && checked[at] >= '0' && checked[at] <= '9')
            out += checked[at++];
        if (at >= checked.size())
            return std::nullopt;
        const char letter = checked[at];
        if (std::strchr("diuoxX", letter) == nullptr)
            return std::nullopt; // a flag, a precision or %c
        isSigned = letter == 'd' || letter == 'i';
        out += 'l';
        out += letter;
    }
    return std::pair{out, isSigned};
}

// Loads the file into the text box as the system's text mode reads it:
// a carriage return right before a line feed is dropped. Pieces are what
// fgets with a 512-byte buffer gives, except that a double-byte character
// is never split between two pieces.
int loadTextFile(int panel, int textBox, const char *path, bool replace)
{
    FILE *file = AnsiFopen(path, "rb");
    if (!file)
        return 0;
    int visible = 1;
    GetCtrlAttribute(panel, textBox, ATTR_VISIBLE, &visible);
    SetCtrlAttribute(panel, textBox, ATTR_VISIBLE, 0);
    if (replace)
        DeleteTextBoxLines(panel, textBox, 0, -1);

    constexpr size_t kPiece = 511;
    char piece[kPiece + 1];
    size_t length = 0;
    bool pendingLead = false; // the last byte starts a double-byte character
    // Pieces are appended in batches: the text box holds the same text,
    // and a large file costs a few appends rather than one per line.
    constexpr size_t kBatch = 64 * 1024;
    std::string batch;
    auto appendBatch = [&] {
        if (!batch.empty())
            SetCtrlAttribute(panel, textBox, ATTR_CTRL_VAL, reinterpret_cast<intptr_t>(batch.c_str()));
        batch.clear();
    };
    // Takes the first `upTo` bytes as a piece and keeps the rest for the
    // next one. A piece ends at a NUL byte, as a text read by fgets does.
    auto flush = [&](size_t upTo) {
        batch.append(piece, strnlen(piece, upTo));
        if (batch.size() >= kBatch)
            appendBatch();
        std::memmove(piece, piece + upTo, length - upTo);
        length -= upTo;
    };
    for (int c; (c = std::getc(file)) != EOF;) {
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        piece[length++] = static_cast<char>(c);
        pendingLead = !pendingLead && c >= 0x81 && c <= 0xFE;
        if (c == '\n')
            flush(length);
        else if (length == kPiece)
            flush(pendingLead ? length - 1 : length);
    }
    flush(length);
    appendBatch();
    std::fclose(file);
    SetCtrlAttribute(panel, textBox, ATTR_VISIBLE, visible);
    return 1;
}

} // namespace

extern "C" {

void ZR_SetStringVal(int panel, int control, double value, const char *format)
{
    const auto checked = checkedFormat(format, "%lg", ostrel::format::kFloatingConversion);
    const auto text = checked ? formatted(*checked, value) : std::nullopt;
    if (text)
        SetCtrlVal(panel, control, text->c_str());
}

void ZR_SetStringVal_long(int panel, int control, int32_t value, const char *format)
{
    // The check drops 'l': the value formats as the 32-bit int it is.
    const auto checked = checkedFormat(format, "%ld", ostrel::format::kIntegerConversion);
    const auto text = checked ? formatted(*checked, static_cast<int>(value)) : std::nullopt;
    if (text)
        SetCtrlVal(panel, control, text->c_str());
}

double ZR_GetStringVal(int panel, int control, double *out)
{
    const auto text = controlText(panel, control);
    const double value = text ? ostrel::keyed::toDouble(text->c_str()) : 0.0;
    if (out)
        *out = value;
    return value;
}

int32_t ZR_GetStringVal_long(int panel, int control, int32_t *out, const char *format)
{
    const auto text = controlText(panel, control);
    if (!text) {
        *out = 0;
        return *out;
    }
    const auto checked = checkedFormat(format, "%ld", ostrel::format::kIntegerConversion);
    const auto scan = checked ? longScanFormat(*checked) : std::nullopt;
    if (!scan)
        return *out;
    long value = 0;
    const int got = inCLocale([&] { return std::sscanf(text->c_str(), scan->first.c_str(), &value); });
    if (got == 1) {
        // A signed value beyond 32 bits sticks at the ends of the range; an
        // unsigned one keeps its low 32 bits, as a 32-bit long held it.
        *out = scan->second ? static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX))
                            : static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(value)));
    }
    return *out;
}

void ZR_SetStringVal_AdjValUnit(int panel, int control, double value, const char *unit, int bracket)
{
    ZR_SetStringVal_AdjValUnit2(panel, control, value, unit, 2, bracket);
}

void ZR_SetStringVal_AdjValUnit2(int panel, int control, double value, const char *unit, int digits,
                                 int bracket)
{
    std::vector<char> prefixed(std::strlen(unit) + 5, '\0');
    const double scaled = ZR_Adj_val_unit(value, unit, prefixed.data(), bracket);
    // More digits than this could not fit the control's text anyway.
    const int precision = std::min(digits, ostrel::format::kMaxFieldWidth);
    const std::string format = digits > 2 ? "%." + std::to_string(precision) + "lg %s" : std::string("%lg %s");
    const auto text = inCLocale([&]() -> std::optional<std::string> {
        const int n = std::snprintf(nullptr, 0, format.c_str(), scaled, prefixed.data());
        if (n < 0 || static_cast<size_t>(n) > kMaxControlText)
            return std::nullopt;
        std::string out(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(out.data(), out.size(), format.c_str(), scaled, prefixed.data());
        out.pop_back();
        return out;
    });
    if (text)
        SetCtrlVal(panel, control, text->c_str());
}

int ZR_Write_TextFile_to_TextBox(int panel, int textBox, const char *path)
{
    return loadTextFile(panel, textBox, path, true);
}

int ZR_Append_TextFile_to_TextBox(int panel, int textBox, const char *path)
{
    return loadTextFile(panel, textBox, path, false);
}

int ZR_Write_TextBox_to_TextFile(int panel, int textBox, const char *path)
{
    ostrel::replace::ReplacementOutput file;
    if (!file.open(path))
        return 0;
    int lines = 0;
    if (GetNumTextBoxLines(panel, textBox, &lines) < 0)
        return 0;
    std::string line;
    for (int i = 0; i < lines; ++i) {
        int length = 0;
        // A line the file could not hold as it is shown (a character
        // outside code page 949) fails the save rather than losing it.
        if (GetTextBoxLineLength(panel, textBox, i, &length) < 0)
            return 0;
        line.assign(static_cast<size_t>(length) + 1, '\0');
        if (GetTextBoxLine(panel, textBox, i, line.data()) < 0)
            return 0;
        if (i > 0)
            std::fputc('\n', file.stream());
        std::fwrite(line.data(), 1, std::strlen(line.c_str()), file.stream());
    }
    return file.commit() ? lines : 0;
}

void ZR_StartTimer(int panel, int timer)
{
    SetCtrlAttribute(panel, timer, ATTR_TIMER_ENABLED, 1);
}

void ZR_StopTimer(int panel, int timer)
{
    SetCtrlAttribute(panel, timer, ATTR_TIMER_ENABLED, 0);
}

void ZR_SetProgressBar(int parent, int progressPanel, int progressControl, double value, int step)
{
    switch (step) {
    case 0:
        ZR_SetSubPanelPos(parent, progressPanel, -1, -1);
        DisplayPanel(progressPanel);
        break;
    case 1: SetCtrlVal(progressPanel, progressControl, value); break;
    case 2: HidePanel(progressPanel); break;
    default: break;
    }
    ProcessDrawEvents();
}

void ZR_Initialize_ControlArray(ZRControlArray *array, int capacity)
{
    array->capacity = 0;
    array->count = 0;
    array->items = nullptr;
    // An array that can hold nothing has no ids; every add is ignored.
    if (capacity <= 0)
        return;
    array->items = static_cast<int *>(std::calloc(static_cast<size_t>(capacity), sizeof(int)));
    if (!array->items) {
        MessagePopup("Memory Allocation Error", "Memory not allocated!\nProgram will exit");
        std::exit(0);
    }
    array->capacity = capacity;
}

void ZR_Free_ControlArray(ZRControlArray *array)
{
    if (array->capacity == 0)
        return;
    ZR_Free_and_NULL(array->items);
    array->items = nullptr;
    array->capacity = 0;
    array->count = 0;
}

void ZR_Add_ControlArray(ZRControlArray *array, int control)
{
    if (array->count < array->capacity)
        array->items[array->count++] = control;
}

int ZR_FindIndex_ControlArray(ZRControlArray *array, int control)
{
    for (int i = 0; i < array->count; ++i)
        if (array->items[i] == control)
            return i;
    return -1;
}

void ZR_Swap_double_TableCell(int panel, int table, PlatformPoint a, PlatformPoint b)
{
    double valueA = 0, valueB = 0;
    // Both cells must be read before either is written; a cell that cannot
    // be read leaves both as they are.
    if (GetTableCellVal(panel, table, a, &valueA) < 0 || GetTableCellVal(panel, table, b, &valueB) < 0)
        return;
    SetTableCellAttribute(panel, table, a, ATTR_CTRL_VAL, valueB);
    SetTableCellAttribute(panel, table, b, ATTR_CTRL_VAL, valueA);
}

} // extern "C"

namespace {

// The index of the first item labelled exactly `label`, or -1.
int indexOfLabel(int panel, int list, const char *label)
{
    int count = 0;
    if (GetNumListItems(panel, list, &count) < 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        char itemLabel[256] = "";
        if (GetLabelFromIndex(panel, list, i, itemLabel) >= 0 && std::strcmp(itemLabel, label) == 0)
            return i;
    }
    return -1;
}

} // namespace

extern "C" {

int ZR_SetIndexFromLabel(int panel, int list, const char *label)
{
    const int index = std::max(0, indexOfLabel(panel, list, label));
    SetCtrlIndex(panel, list, index);
    return index;
}

int ZR_GetIndexFromLabel(int panel, int list, const char *label, int *index)
{
    *index = 0;
    const int found = indexOfLabel(panel, list, label);
    if (found >= 0)
        *index = found;
    return found;
}

void ZR_HideBuiltInCtrlMenuItem_Table(int panel, int table)
{
    for (int item : {VAL_MENU_ITEM_CLEAR, VAL_MENU_ITEM_PASTE, VAL_MENU_ITEM_COPY})
        HideBuiltInCtrlMenuItem(panel, table, item);
}

} // extern "C"
