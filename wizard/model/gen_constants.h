// Fixed file, section and key names and the text templates of the two script code generators.
#pragma once

namespace gen {

// Files and settings sections.
inline constexpr const char* INPUT_ACTION_FILE = "InputActionDefine.inc";
inline constexpr const char* OUTPUT_STATE_FILE = "OutputStateDefine.inc";
inline constexpr const char* RAM_VAR_FILE = "AppWizardRAMVar.ini";
inline constexpr const char* SETTINGS_FILE = "UserSettings.cfg";
inline constexpr const char* SETTINGS_INPUT_ACTION = "InputAction";
inline constexpr const char* SETTINGS_OUTPUT_STATE = "OutputState";

// Settings keys.
inline constexpr const char* KEY_STATE_KEY = "Key";
inline constexpr const char* KEY_STATE_INDEX = "Index";
inline constexpr const char* KEY_STATE_ENABLED = "Enabled";
inline constexpr const char* KEY_STATE_NAME = "Name";
inline constexpr const char* KEY_ENTRY_STATE = "StateIndex";
inline constexpr const char* KEY_ENTRY_ITEM = "ItemIndex";
inline constexpr const char* KEY_ENTRY_SET1 = "KeySet1";
inline constexpr const char* KEY_ENTRY_SET2 = "KeySet2";
inline constexpr const char* KEY_ENTRY_FALLING = "Falling";
// The stored key is spelled "Raising"; reading and writing must both use this spelling, or the
// value is not found.
inline constexpr const char* KEY_ENTRY_RISING = "Raising";
inline constexpr const char* KEY_GENERAL_FLAGS = "Flags";

// Replacement texts and RAM-variable names.
inline constexpr const char* LINE_BREAK = "\n";
inline constexpr const char* TAB_1 = "\t";
inline constexpr const char* TAB_2 = "\t\t";
inline constexpr const char* TAB_3 = "\t\t\t";
inline constexpr const char* IN_ACTION_RAM_VAR_0 = "_INPUT_ACTION_NR0_";
inline constexpr const char* IN_ACTION_RAM_VAR_1 = "_INPUT_ACTION_NR1_";

// Placeholders.
inline constexpr const char* PH_NEWLINE = "[-NEWLINE-]";
// The closing "-]" belongs to the match, so this does not hit inside "[-TABx2-]" or "[-TABx3-]"
// and the three can be replaced in any order.
inline constexpr const char* PH_TAB = "[-TAB-]";
inline constexpr const char* PH_TAB2 = "[-TABx2-]";
inline constexpr const char* PH_TAB3 = "[-TABx3-]";
inline constexpr const char* PH_KEY_ALIAS = "[-KEY_ALIAS-]";
// The leading "[-" keeps this from matching the end of "[-COMBO_KEY_NAME-]".
inline constexpr const char* PH_KEY_NAME = "[-KEY_NAME-]";
inline constexpr const char* PH_R_F = "[-R_F-]";
inline constexpr const char* PH_STATE_NAME = "[-STATE_NAME-]";
inline constexpr const char* PH_STATE_INDEX = "[-STATE_INDEX-]";
inline constexpr const char* PH_KEY_LIST = "[-KEY_LIST-]";
inline constexpr const char* PH_FUNC_NAME = "[-FUNC_NAME-]";
inline constexpr const char* PH_CASE_LIST = "[-CASE_LIST-]";
inline constexpr const char* PH_COMBO_KEY_INDEX = "[-COMBO_KEY_INDEX-]";
inline constexpr const char* PH_COMBO_KEY_NAME = "[-COMBO_KEY_NAME-]";
inline constexpr const char* PH_IF_LIST = "[-IF_LIST-]";
inline constexpr const char* PH_IN_R0 = "[-IN_R0-]";
inline constexpr const char* PH_IN_R1 = "[-IN_R1-]";
inline constexpr const char* PH_VALUE_LIST = "[-VALUE_LIST-]";
inline constexpr const char* PH_PORT_LIST = "[-PORT_LIST-]";
// Likewise distinct from the longer names ending in NAME, such as "[-STATE_NAME-]", thanks to the
// opening bracket.
inline constexpr const char* PH_NAME = "[-NAME-]";
inline constexpr const char* PH_ZERO_LIST = "[-ZERO_LIST-]";

// Markers, section headers and the banner.
inline constexpr const char* MARK_DECLARE_GEN_START = ";{%[KS]}{%[DeclareGenStart]}";
inline constexpr const char* MARK_DECLARE_GEN_END = ";{%[KS]}{%[DeclareGenEnd]}";
inline constexpr const char* SECTION_DECLARATION = "[Declaration]";
inline constexpr const char* SECTION_MACRO = "[Macro]";
inline constexpr const char* SECTION_PROGRAM = "[Program]";
inline constexpr const char* GENERATED_BANNER = ";; Sarvek SvIDE generated script. Please do not modify.";
// A printf format, unlike the TPL_ texts, which are filled by replacing placeholders.
inline constexpr const char* FMT_INCLUDE = "#INCLUDE \"%s\"";
// With the name X this becomes "#IFNDEF _X_" and "#DEFINE _X_", each on its own line.
// TPL_GUARD_END needs the same name to label the matching end.
inline constexpr const char* TPL_GUARD_BEGIN = "#IFNDEF _[-NAME-]_[-NEWLINE-]#DEFINE _[-NAME-]_[-NEWLINE-]";
// Starts with a line break, so the closing directive gets its own line even when the text before
// it does not end in one.
inline constexpr const char* TPL_GUARD_END = "[-NEWLINE-]#ENDIF ;_[-NAME-]_";

// Input-action templates.
inline constexpr const char* TPL_ALIAS_DEFINE =
    "Define [-KEY_ALIAS-][-R_F-][-TABx2-][-KEY_NAME-][-R_F-][-TABx2-];{%[KS]}{%[[-KEY_NAME-][-R_F-]]}{%[Alias]}"
    "[-NEWLINE-]";
// One RAM name and no line break at the end; the byte form below takes two names and ends its line
// itself.
inline constexpr const char* TPL_IN_ACTION_NIBBLE = "Define _InAction_ [-IN_R0-]";
inline constexpr const char* TPL_IN_ACTION_BYTE = "TYPE_8BIT _InAction_ = {[-IN_R0-], [-IN_R1-]}[-NEWLINE-]";
// The state macro loads the name built here, so the "_PortEn" ending must be the same in both
// templates.
inline constexpr const char* TPL_STATE_PORT_ENABLE = "Enable [-STATE_NAME-]_PortEn = {[-KEY_LIST-]}";
inline constexpr const char* TPL_COMBO_INPUT = "INPUT [-COMBO_KEY_INDEX-] = {[-KEY_LIST-]}";
// The outer brackets are script text and stay: a list of "0, 0" leaves "[0, 0]" after the
// comparison.
inline constexpr const char* TPL_COMBO_IF = "IF ([-COMBO_KEY_NAME-] == [[-ZERO_LIST-]])[-NEWLINE-]";
// Two double tabs make four, one level deeper than the ENDIF that closes the block at three.
inline constexpr const char* TPL_COMBO_JUMP = "[-TABx2-][-TABx2-]JP [-FUNC_NAME-][-NEWLINE-]";
inline constexpr const char* TPL_COMBO_ENDIF = "[-TABx3-]ENDIF";
inline constexpr const char* TPL_ELSE = "ELSE";
// For a state Run with index 2 the macro loads 2 into _InAction_ and Run_PortEn into EN. The index
// has to be the one used in the CASE lines, since the dispatch macro switches on _InAction_.
inline constexpr const char* TPL_STATE_MACRO =
    "[-STATE_NAME-] MACRO[-NEWLINE-][-TAB-]LD _InAction_, [-STATE_INDEX-][-NEWLINE-][-TAB-]LD EN, "
    "[-STATE_NAME-]_PortEn[-NEWLINE-][-TAB-]ENDM";
// No line break follows the case list, so each case must end its own line, as TPL_CASE and
// TPL_CASE_WITH_IF do; otherwise ENDSWITCH would run on behind the last one.
inline constexpr const char* TPL_DISPATCH_MACRO =
    "_[-KEY_ALIAS-][-R_F-]_Dispatch_ MACRO[-NEWLINE-][-TAB-]SWITCH (_InAction_)[-NEWLINE-][-CASE_LIST-][-TAB-]"
    "ENDSWITCH[-NEWLINE-][-TAB-]END[-NEWLINE-][-TAB-]ENDM[-NEWLINE-]";
// The IF list sits directly behind the colon, so its text has to bring its own leading line break.
// The JP after it serves the state when no IF before it has jumped away.
inline constexpr const char* TPL_CASE_WITH_IF =
    "[-TABx2-]CASE [-STATE_INDEX-]:[-IF_LIST-][-NEWLINE-][-TABx3-]JP [-FUNC_NAME-][-NEWLINE-][-TABx3-]BREAK"
    "[-NEWLINE-]";
// The same case without an IF list; keep its jump and BREAK in step with the form above.
inline constexpr const char* TPL_CASE =
    "[-TABx2-]CASE [-STATE_INDEX-]:[-NEWLINE-][-TABx3-]JP [-FUNC_NAME-][-NEWLINE-][-TABx3-]BREAK[-NEWLINE-]";
// A jump line at case depth without the CASE and BREAK around it.
inline constexpr const char* TPL_CASE_JUMP = "[-TABx3-]JP [-FUNC_NAME-][-NEWLINE-]";
inline constexpr const char* TPL_DEFAULT_STATE =
    "#define _EnableInputState_[-NEWLINE-]DEFINE _DefaultInputState [-STATE_NAME-]";
// Calls the macro that TPL_DISPATCH_MACRO defines. Both build the name from the same alias and
// edge text: K1 and _R give the label "K1_R:" and the macro "_K1_R_Dispatch_", so a change to one
// name must be made in both.
inline constexpr const char* TPL_DISPATCH_LABEL =
    "[-KEY_ALIAS-][-R_F-]:[-TABx2-]_[-KEY_ALIAS-][-R_F-]_Dispatch_[-TABx2-];{%[KS]}{%[[-KEY_NAME-][-R_F-]]}"
    "{$[Label]}[-NEWLINE-]";

// Output-state templates.
inline constexpr const char* TPL_STATE_VALUE = "Define [-STATE_NAME-]_Value [[-VALUE_LIST-]][-NEWLINE-]";
// The braces are script text and remain around the filled port list.
inline constexpr const char* TPL_STATE_PORT = "OUTPUT [-STATE_NAME-]_Port = {[-PORT_LIST-]}[-NEWLINE-]";
// Loads the value into the port by the names that TPL_STATE_VALUE and TPL_STATE_PORT define: for a
// state Idle, Idle_Value goes to Idle_Port. A new ending in either template has to be repeated
// here.
inline constexpr const char* TPL_OUTPUT_STATE_MACRO =
    "[-STATE_NAME-] MACRO[-NEWLINE-][-TAB-]LD [-STATE_NAME-]_Port, [-STATE_NAME-]_Value[-NEWLINE-][-TAB-]ENDM";

}  // namespace gen
