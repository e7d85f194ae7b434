// The wrapper's file names, keys and messages.
#pragma once

namespace wrap_texts {

// Fixed strings under which the wrapper finds its files, configuration values and XML attributes,
// together with its message formats.
constexpr const char kConfigFile[] = "QIDE.cfg";
// Differs from kConfigFile only in the case of the extension, which is another file where names
// are case-sensitive.
constexpr const char kConfigFileUpper[] = "QIDE.CFG";
constexpr const char kBodySection[] = "Body Group";
constexpr const char kBodyKey[] = "DefaultBody";
constexpr const char kTargetSection[] = "Project Target";
// Only the stem of the key: ReadLanguageType passes it to ReadList, and the configuration numbers
// the entries, as in Target1.
constexpr const char kTargetKey[] = "Target";
constexpr const char kManagerModule[] = "Harvel.dll";
constexpr const char kLexerModule[] = "Ostrel.dll";
constexpr const char kHelpModule[] = "Gantrel.dll";
constexpr const char kToolsModule[] = "Forvin.dll";
constexpr const char kWrapperXml[] = "SvIDEWrap.xml";
constexpr const char kHelpDocumentXPath[] = "/HelpDocument/@Path";
constexpr const char kIndexerXPath[] = "/PdfDocumentIndexer/@Path";
constexpr const char kHistoryExtension[] = ".info";
constexpr const char kResourceExtension[] = ".qres";
constexpr const char kCommentKey[] = "Comment";
constexpr const char kLibraryPages[] = "Library Setting";
constexpr const char kAsmHelp[] = "Help\\Asm.xml";
constexpr const char kScriptHelp[] = "Help\\Kestrul.xml";

constexpr const char kFailToLoad[] = "Fail to load %s";
constexpr const char kIceFailed[] = "IceMgr : Fail to Initial Ice Manage!";
constexpr const char kPathTooDeep[] = "Fail to get SvIDE path to get %s. The path is too deep?";
// Takes two strings, what failed to load and then where from; kFailToLoad takes one.
constexpr const char kFailToLoadFrom[] = "Fail to load %s from %s!";

}  // namespace wrap_texts
