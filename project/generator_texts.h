// Named texts of the generated input-action and output-state sources: file names, placeholders, markers, templates.
#pragma once

namespace gen_text {

// File names.
inline constexpr const char GEN_FILE_USER_DEFINE[] = "UserDefine.ini";
inline constexpr const char GEN_FILE_INPUT_ACTION[] = "InputActionDefine.inc";
inline constexpr const char GEN_FILE_OUTPUT_STATE[] = "OutputStateDefine.inc";
inline constexpr const char GEN_FILE_RAM_VAR[] = "AppWizardRAMVar.ini";
inline constexpr const char GEN_FILE_USER_SETTINGS[] = "UserSettings.cfg";

// Whitespace and symbols.
inline constexpr const char GEN_NEWLINE[] = "\n";
// The three tab texts match PH_TAB, PH_TAB2 and PH_TAB3 one for one, so a change of indentation
// here has to keep each pair in step.
inline constexpr const char GEN_TAB[] = "\t";
inline constexpr const char GEN_TAB2[] = "\t\t";
inline constexpr const char GEN_TAB3[] = "\t\t\t";
inline constexpr const char GEN_INPUT_ACTION_NR0[] = "_INPUT_ACTION_NR0_";
inline constexpr const char GEN_INPUT_ACTION_NR1[] = "_INPUT_ACTION_NR1_";

// Placeholders the generators replace.
inline constexpr const char PH_NEWLINE[] = "[-NEWLINE-]";
// The closing "-]" keeps this from matching inside "[-TABx2-]" or "[-TABx3-]", so the tab
// placeholders can be replaced in any order.
inline constexpr const char PH_TAB[] = "[-TAB-]";
inline constexpr const char PH_TAB2[] = "[-TABx2-]";
inline constexpr const char PH_TAB3[] = "[-TABx3-]";
inline constexpr const char PH_KEY_ALIAS[] = "[-KEY_ALIAS-]";
inline constexpr const char PH_KEY_NAME[] = "[-KEY_NAME-]";
inline constexpr const char PH_R_F[] = "[-R_F-]";
inline constexpr const char PH_STATE_NAME[] = "[-STATE_NAME-]";
inline constexpr const char PH_STATE_INDEX[] = "[-STATE_INDEX-]";
inline constexpr const char PH_KEY_LIST[] = "[-KEY_LIST-]";
inline constexpr const char PH_FUNC_NAME[] = "[-FUNC_NAME-]";
// Takes a run of expanded case templates. Those bring tab and newline placeholders of their own,
// so the list has to go in before the whitespace is replaced, or be expanded beforehand.
inline constexpr const char PH_CASE_LIST[] = "[-CASE_LIST-]";
inline constexpr const char PH_COMBO_KEY_INDEX[] = "[-COMBO_KEY_INDEX-]";
inline constexpr const char PH_COMBO_KEY_NAME[] = "[-COMBO_KEY_NAME-]";
inline constexpr const char PH_IF_LIST[] = "[-IF_LIST-]";
inline constexpr const char PH_IN_R0[] = "[-IN_R0-]";
inline constexpr const char PH_IN_R1[] = "[-IN_R1-]";
inline constexpr const char PH_VALUE_LIST[] = "[-VALUE_LIST-]";
inline constexpr const char PH_PORT_LIST[] = "[-PORT_LIST-]";

// Marker lines, section names and the banner. The code-end marker keeps its stored spelling.
inline constexpr const char GEN_MARK_DECLARE_START[] = ";{%[KS]}{%[DeclareGenStart]}";
inline constexpr const char GEN_MARK_DECLARE_END[] = ";{%[KS]}{%[DeclareGenEnd]}";
inline constexpr const char GEN_MARK_CODE_START[] = ";{%[KS]}{%[CodeGenStart]}";
inline constexpr const char GEN_MARK_CODE_END[] = ";{%[KS]}{%[CodeGeEnd]}";
inline constexpr const char GEN_SECTION_DECLARATION[] = "[Declaration]";
inline constexpr const char GEN_SECTION_MACRO[] = "[Macro]";
inline constexpr const char GEN_SECTION_PROGRAM[] = "[Program]";
inline constexpr const char GEN_BANNER[] = ";; Sarvek SvIDE generated script. Please do not modify.";
// Uses a printf-style %s for the file name, unlike the bracketed placeholders of the other
// templates.
inline constexpr const char GEN_INCLUDE[] = "#INCLUDE \"%s\"";
// Must get the same name as GEN_GUARD_END. With the name KEYS the pair gives "#IFNDEF _KEYS_" and
// "#DEFINE _KEYS_" at the top and "#ENDIF ;_KEYS_" at the bottom.
inline constexpr const char GEN_GUARD_BEGIN[] = "#IFNDEF _[-NAME-]_[-NEWLINE-]#DEFINE _[-NAME-]_[-NEWLINE-]";
inline constexpr const char GEN_GUARD_END[] = "[-NEWLINE-]#ENDIF ;_[-NAME-]_";

// Input-action templates.
inline constexpr const char TPL_KEY_ALIAS_DEFINE[] =
    "Define [-KEY_ALIAS-][-R_F-][-TABx2-][-KEY_NAME-][-R_F-][-TABx2-];{%[KS]}{%[[-KEY_NAME-][-R_F-]]}{%[Alias]}[-NEWLINE-]";
// Names a single value _InAction_, while the next template declares the same name as a variable
// over two. Unlike that one, it brings no newline.
inline constexpr const char TPL_IN_ACTION_DEFINE[] = "Define _InAction_ [-IN_R0-]";
inline constexpr const char TPL_IN_ACTION_VARIABLE[] = "TYPE_8BIT _InAction_ = {[-IN_R0-], [-IN_R1-]}[-NEWLINE-]";
// Defines the _PortEn name that TPL_INPUT_STATE_MACRO loads into EN, so both need the same state
// name.
inline constexpr const char TPL_STATE_PORT_ENABLE[] = "Enable [-STATE_NAME-]_PortEn = {[-KEY_LIST-]}";
inline constexpr const char TPL_COMBO_KEY_INPUT[] = "INPUT [-COMBO_KEY_INDEX-] = {[-KEY_LIST-]}";
// Opens a block that TPL_ENDIF closes. The outer pair of brackets in the comparison is literal and
// encloses the inserted list.
inline constexpr const char TPL_COMBO_KEY_IF[] = "IF ([-COMBO_KEY_NAME-] == [[-ZERO_LIST-]])[-NEWLINE-]";
// Two double tabs make four, one level deeper than the ENDIF at three.
inline constexpr const char TPL_COMBO_KEY_JUMP[] = "[-TABx2-][-TABx2-]JP [-FUNC_NAME-][-NEWLINE-]";
inline constexpr const char TPL_ENDIF[] = "[-TABx3-]ENDIF";
inline constexpr const char TPL_ELSE[] = "ELSE";
inline constexpr const char TPL_JUMP[] = "[-TABx3-]JP [-FUNC_NAME-][-NEWLINE-]";
// For state Idle with index 2 this becomes a macro "Idle" that loads 2 into _InAction_ and
// Idle_PortEn into EN.
inline constexpr const char TPL_INPUT_STATE_MACRO[] =
    "[-STATE_NAME-] MACRO[-NEWLINE-][-TAB-]LD _InAction_, [-STATE_INDEX-][-NEWLINE-][-TAB-]LD EN, "
    "[-STATE_NAME-]_PortEn[-NEWLINE-][-TAB-]ENDM";
// The macro name is built from alias and suffix exactly as TPL_KEY_LABEL builds its call; change
// both together. Each case template ends with a newline, which is what puts ENDSWITCH on its own
// line.
inline constexpr const char TPL_DISPATCH_MACRO[] =
    "_[-KEY_ALIAS-][-R_F-]_Dispatch_ MACRO[-NEWLINE-][-TAB-]SWITCH (_InAction_)[-NEWLINE-][-CASE_LIST-][-TAB-]"
    "ENDSWITCH[-NEWLINE-][-TAB-]END[-NEWLINE-][-TAB-]ENDM[-NEWLINE-]";
// No newline stands between the colon and the inserted IF list, so the list has to start with one.
// The final JP is the path taken when no IF in the list has jumped.
inline constexpr const char TPL_CASE_WITH_IF[] =
    "[-TABx2-]CASE [-STATE_INDEX-]:[-IF_LIST-][-NEWLINE-][-TABx3-]JP [-FUNC_NAME-][-NEWLINE-][-TABx3-]BREAK[-NEWLINE-]";
inline constexpr const char TPL_CASE[] =
    "[-TABx2-]CASE [-STATE_INDEX-]:[-NEWLINE-][-TABx3-]JP [-FUNC_NAME-][-NEWLINE-][-TABx3-]BREAK[-NEWLINE-]";
inline constexpr const char TPL_KEY_LABEL[] =
    "[-KEY_ALIAS-][-R_F-]:[-TABx2-]_[-KEY_ALIAS-][-R_F-]_Dispatch_[-TABx2-];{%[KS]}{%[[-KEY_NAME-][-R_F-]]}{$[Label]}"
    "[-NEWLINE-]";
inline constexpr const char TPL_DEFAULT_INPUT_STATE[] =
    "#define _EnableInputState_[-NEWLINE-]DEFINE _DefaultInputState [-STATE_NAME-]";
inline constexpr const char TPL_LEFT_KEY_EXAMPLE[] = "Define Left_Key1 Key1[-TAB-][-TAB-]";

// Output-state templates.
inline constexpr const char TPL_STATE_VALUE_DEFINE[] = "Define [-STATE_NAME-]_Value [[-VALUE_LIST-]][-NEWLINE-]";
inline constexpr const char TPL_STATE_PORT_OUTPUT[] = "OUTPUT [-STATE_NAME-]_Port = {[-PORT_LIST-]}[-NEWLINE-]";
inline constexpr const char TPL_OUTPUT_STATE_MACRO[] =
    "[-STATE_NAME-] MACRO[-NEWLINE-][-TAB-]LD [-STATE_NAME-]_Port, [-STATE_NAME-]_Value[-NEWLINE-][-TAB-]ENDM";

// Sections and key words of "UserSettings.cfg".
inline constexpr const char GEN_SECTION_INPUT_ACTION[] = "InputAction";
inline constexpr const char GEN_SECTION_OUTPUT_STATE[] = "OutputState";
inline constexpr const char GEN_WORD_KEY[] = "Key";
inline constexpr const char GEN_WORD_INDEX[] = "Index";
inline constexpr const char GEN_WORD_ENABLED[] = "Enabled";
inline constexpr const char GEN_WORD_NAME[] = "Name";
inline constexpr const char GEN_WORD_STATE_INDEX[] = "StateIndex";
inline constexpr const char GEN_WORD_ITEM_INDEX[] = "ItemIndex";
inline constexpr const char GEN_WORD_KEYSET1[] = "KeySet1";
inline constexpr const char GEN_WORD_KEYSET2[] = "KeySet2";
inline constexpr const char GEN_WORD_FALLING[] = "Falling";
inline constexpr const char GEN_WORD_RAISING[] = "Raising";

}  // namespace gen_text
