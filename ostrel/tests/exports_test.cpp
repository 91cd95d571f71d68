// The library exports its interface under plain C names, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Lists the symbols that a shared library defines for the dynamic linker by running nm and reading
// its output through a pipe. The type letter is parsed but not kept, so functions and data end up
// in the same set.
std::set<std::string> definedDynamicSymbols(const std::string &library)
{
    // Without --defined-only the list would also hold what the library imports, such as C runtime
    // functions. The single quotes keep a path with spaces in one piece, so the path itself must
    // not contain a single quote. Error text is merged into the output, where it is parsed like
    // the other lines: a message such as "nm: file: No such file" would add the name "No".
    const std::string command = "nm -D --defined-only '" + library + "' 2>&1";
    // A set drops repeats, so a symbol listed under two versions counts once, and the order of
    // nm's output does not matter.
    std::set<std::string> names;
    FILE *pipe = popen(command.c_str(), "r");
    // The caller compares the result with a list that is not empty, so a pipe that cannot be
    // opened still ends in a failed test.
    if (!pipe)
        return names;
    char line[1024];
    // Reads until the end of the output, so nm has written everything before the pipe is closed. A
    // line longer than 1023 characters would arrive in pieces and be parsed as several lines.
    while (std::fgets(line, sizeof line, pipe)) {
        // "address type name", name possibly followed by @version
        std::istringstream fields(line);
        // A line with fewer than three fields, such as a blank one, fails the extraction below and
        // is skipped. The trailing newline kept by fgets is skipped as white space.
        std::string address, type, name;
        // For "f@@V1" the first '@' is at index 1, which leaves "f". With no '@', find gives npos
        // and substr keeps the whole name.
        if (fields >> address >> type >> name)
            names.insert(name.substr(0, name.find('@')));
    }
    // The exit status of the command comes from pclose, so a failing nm is reported here along
    // with the command line. This has to be an EXPECT: the ASSERT macros return without a value
    // and do not compile in a function that returns a set.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

// The comparison works both ways: a listed name that is absent fails, and so does an extra one. A
// newly exported function must therefore be added to the list in the same change. A function that
// loses its C linkage shows up as a mangled name starting with _Z, which gives one missing and one
// extra entry.
TEST(Exports, ExactlyTheImplementedFunctions)
{
    // Grouping and order are only for the reader, since the set sorts the names; a name entered
    // twice would go unnoticed. Weak definitions are listed by nm as well, so a template
    // instantiation left visible in the library would count as an extra name.
    const std::set<std::string> expected = {
        // File names, extensions and paths
        "ZR_Get_Path", "ZR_GetDirectoryName_Only", "ZR_GetDirectoryName_Only2",
        "ZR_Extract_Filename_only", "Extract_Filename_only", "ZR_Reduce_Pathname",
        "ZR_Reduce_Pathname2", "ZR_Get_FileExtension", "ZR_change_extension", "ZR_GetFileSize",
        "ZR_Get_FileLength", "ZR_Get_File_val_cap", "ZR_Get_FileBlock", "ZR_Put_FileBlock",
        // Settings tables
        "ZR_Proc_INIDESetting", "ZR_Proc_in_Open_INI", "ZR_Proc_in_Save_INI", "ZR_Proc_DataDESetting",
        "ZR_INIDATA2_LIST_Initialize", "ZR_INIDATA2_Add", "ZR_INIDATA2_LIST_Finish", "ZR_INIDATA2_LIST_Open",
        "ZR_INIDATA2_LIST_Save",
        // Sorting and index tables
        "ZR_Indexing_double", "ZR_Indexing_long", "ZR_Indexing_int", "ZR_Sort_intArray",
        "ZR_Sort_doubleArray",
        // Trimming, character edits and entities
        "ZR_LTrim", "ZR_RTrim", "ZR_Trim", "ZR_WS_to_space", "ZR_Limit_ContWS",
        "ZR_Conv_CRLF_to_LF", "ZR_Del_nl", "JPX_All_Trim", "JPX_LTrim", "JPX_RTrim", "JPX_Trim",
        "ZR_str_SrchChar", "ZRStr_CountChar", "ZR_Search_colon", "ZRStr_strnchr",
        "ZRStr_GetString_to_strnchr", "ZRStr_ReplaceChar", "ZR_InsertChar_before_String",
        "ZRStr_InsertString", "ZRStr_FillChar_for_IndexRange", "ZRStr_GetString_for_IndexRange",
        "ZRStr_Uppercase", "ZRStr_Lowercase", "ZRStr_Extract_IntNumber_in_String",
        "ZRStr_Append_IntNumber_in_String", "ZR_Swap_String",
        "ZRPHP_htmlentities", "ZR_Conv_String_to_ASCII_Symbol",
        // Substring replacement and 16-bit units
        "ZR_Move_String_Index_next_string", "ZR_ReplaceString_in_String",
        "ZR_ReplaceString_in_File", "ZR_ReplaceString_in_File_w", "ZR_fgetc_w", "ZR_fputc_w",
        "ZR_strcpy_w_Temp", "ZR_fputs_w_Temp",
        // Word lists and declaration types
        "ZRParse_Initialize", "ZRParse_Finish", "ZRParse_Add", "ZRParse_HasString_in_StringList",
        "ZRParse_Count_StringItem", "ZRParse_GetIndex_nth_Item", "ZRParse_GetString_nth_Item",
        "ZRParse_GetString_nth_to_mth_Item", "ZRParse_SetSpace_for_NotExistWord_in_StringList",
        "ZRParse_SetSpace_for_ExistWord_in_StringList",
        "ZRParse_GetZRDTString_from_DeclarationString", "Count_item_in_string",
        // Interpolation, extremes and units
        "ZR_LinearInterp", "ZR_LinearInterp_NotSortedArrayY", "Find_Max_Min_value", "ZR_ceil",
        "ZR_Adj_val_unit", "ZR_ThinkVal", "ZR_Swap_int", "ZR_Swap_double",
        // Date-time records
        "ZR_DATETIME_Get", "ZR_DATETIME_Get_Current", "ZR_DATETIME_Reset", "ZR_DATETIME_Generate_String",
        "fwrite_ZR_DATETIME", "fread_ZR_DATETIME", "ZR_DATETIME2_Get", "ZR_DATETIME2_Reset",
        "fwrite_ZR_DATETIME2", "fread_ZR_DATETIME2", "ZR_GetWeekday", "ZR_Calc_Integrated_YMD",
        "ZR_Extract_YMD_from_Integrated_YMD",
        // Clock values and date strings
        "ZR_Calc_Htime", "Extract_HMS_from_Htime", "ZR_Extract_HMS_from_Htime", "ZR_Calc_Stime",
        "ZR_Extract_HMS_from_Stime", "ZR_Generate_Date_string", "ZR_Generate_Time_string",
        "ZR_GenString_by_DateTime", "ZR_GenString_by_CurrDateTime",
        // Base-560 numerals, and their syllable table, which is exported data
        "zrsys560ch", "ZRSys560_FlipShortArray",
        "ZRSys560_FindIndex", "ZRSys560_GetSys560Char", "ZRSys560_ui_to_Sys560Number",
        "ZRSys560_Sys560Number_to_ui", "ZRSys560_Sys560Number_to_String",
        "ZRSys560_String_to_Sys560Number", "ZRSys560_ui_to_String", "ZRSys560_String_to_ui",
        // Adapter address and PC identifier
        "ZR_GetMAC", "ZR_GetAdaptersInfo", "ZR_Conv_MAC_to_PCID", "ZR_Conv_PCID_to_MAC",
        // Panels, monitors and the application
        "ZRMonitor_Initialize", "ZRMonitor_Finish", "ZRMonitor_GetAllMonitorInfo", "ZR_MovePanelCenter",
        "ZR_SetSubPanelPos", "CalibrationMainPanel", "ZR_ViewLogo", "ZR_ViewLogo_delay", "ZR_ViewMessage",
        "ZR_ViewMessage_delay", "ZR_Check_DualAppInstance", "ZR_SetReg_AutoRun", "ZR_Free_and_NULL",
        "ZR_IFC_Free_and_NULL",
        // Graphs
        "ZR_PlotXY_Window_double", "ZR_PlotXY_Window_float", "ZR_GetR", "ZR_GetG", "ZR_GetB",
        "ZR_SetGraphColor_PlotGrid", "ZR_GetGraphColor_PlotGrid", "ZR_Refresh_Graph_LeftYBound",
        // Radio groups
        "ZRRadioGroup_Initialize", "ZRRadioGroup_Finish", "ZRRadioGroup_Refresh", "ZRRadioGroup_Add",
        "ZRRadioGroup_Delete", "ZRRadioGroup_GetMarkedOption", "ZRRadioGroup_SetMarkedOption_index",
        "ZRRadioGroup_SetMarkedOption_control", "ZRRadioGroup_GetAttribute", "ZRRadioGroup_SetAttribute",
        "ZRRadio_GetSelectedLabel",
        // Control values
        "JPX_ValuePopup", "JPX_StrValuePopup", "ZR_SetStringVal", "ZR_GetStringVal", "ZR_SetStringVal_long",
        "ZR_GetStringVal_long", "ZR_SetStringVal_AdjValUnit", "ZR_SetStringVal_AdjValUnit2",
        "ZR_Write_TextFile_to_TextBox", "ZR_Append_TextFile_to_TextBox", "ZR_Write_TextBox_to_TextFile",
        "ZR_StartTimer", "ZR_StopTimer", "ZR_SetProgressBar", "ZR_Initialize_ControlArray",
        "ZR_Free_ControlArray", "ZR_Add_ControlArray", "ZR_FindIndex_ControlArray", "ZR_Swap_double_TableCell",
        "ZR_SetIndexFromLabel", "ZR_GetIndexFromLabel", "ZR_HideBuiltInCtrlMenuItem_Table",
        // Keyed lookups
        "ZR_GetSectionItem", "ZR_GetSectionItem_long", "ZR_GetSectionItem_double", "ZR_GetStringItem",
        "ZR_GetStringItem_long", "ZR_GetStringItem_double", "GetStringItem", "GetStringItem_mode",
        "Move_File_Pointer_next_string", "ZR_Capture_String_from_fp", "ZR_sgets",
        "ZR_GetStringItem_from_String", "ZR_GetStringItem_long_from_String",
        "ZR_GetStringItem_double_from_String",
    };
    // The macro is not defined by this source or by the standard headers above, so the build has
    // to supply it as a string with the library's path. On a mismatch GoogleTest prints both sets.
    EXPECT_EQ(definedDynamicSymbols(OSTREL_LIBRARY_FILE), expected);
}

} // namespace
