// Reading and writing the sections of Kest.ini.
#include "base/KestSettings.h"

#include "base/WinColor.h"

#include <algorithm>
#include <climits>

namespace kest {
namespace {

// Carries KestSettings to and from the sections of Kest.ini. Each table-driven section has one
// function that lists its fields and hands them to an IniIo, whose mode decides whether they are
// read, written or merely pulled into range. readSettings, clampSettings and closeTimeWrite run
// these functions in different modes; lists, hot keys and toolbar docks are handled outside them.
// closeTimeWrite serves both writeSettings and startupRewrite, but the docks are written by
// startupRewrite alone.
const QString kForm = QStringLiteral("Form Position");
const QString kFont = QStringLiteral("Font Settings");
const QString kApp = QStringLiteral("App Settings");
const QString kEditor = QStringLiteral("Editor Settings");
const QString kSearch = QStringLiteral("Search Settings");
const QString kPrint = QStringLiteral("Print Settings");
const QString kWebHosts = QStringLiteral("Web Hosts");
const QString kRToolbar = QStringLiteral("RToolbarTBRToolbar");
const QString kHotKeys = QStringLiteral("Kest-R hotkeys");
// This and the next are bar names, not sections: the dock functions put "RToolbar" in front, which
// makes "RToolbarTBRMain". kRToolbar above is already a complete section name.
const QString kRMainBar = QStringLiteral("TBRMain");
const QString kProjectBar = QStringLiteral("TBProject");

// One table drives both directions, so a key can never be read under one name and written
// under another. A number's range stands beside its key: a value read from the file, or given
// by a dialog, outside it is pulled to the nearest end (a font of size 0 or a gutter 99999
// pixels wide leaves nothing to see); the defaults live in the structs of KestSettings.h.
struct Range {
    // Both ends are allowed values, and low must not exceed high, as std::clamp requires.
    int low;
    int high;
};
// Colours and values whose every number has a meaning.
constexpr Range Any{INT_MIN, INT_MAX};

// Read needs in, Write needs out, and Clamp uses neither. When reading, the field's present value
// is the fallback, so the struct must hold its defaults beforehand; a missing or unreadable key
// then leaves them in place.
struct IniIo {
    enum Mode { Read, Write, Clamp };
    Mode mode;
    const IniFile* in = nullptr;
    IniFile* out = nullptr;

    void b(const QString& s, const QString& k, bool& v) const
    {
        if (mode == Read) v = in->readBool(s, k, v);
        else if (mode == Write) out->writeBool(s, k, v);
    }
    // A font size stored as 0 is read as 0 and raised to 6, while a missing one stays at the
    // default 10. Write stores the number unchecked, so values from a dialog need clampSettings
    // first.
    void i(const QString& s, const QString& k, int& v, Range range) const
    {
        if (mode == Read) v = in->readInteger(s, k, v);
        else if (mode == Write) out->writeInteger(s, k, v);
        if (mode != Write) v = std::clamp(v, range.low, range.high);
    }
    // A bit set: the bits this program does not know are dropped.
    void bits(const QString& s, const QString& k, int& v, int known) const
    {
        if (mode == Read) v = in->readInteger(s, k, v);
        else if (mode == Write) out->writeInteger(s, k, v);
        // With AllBits as the mask, a stored 67108865 (bit 26 and bit 0) becomes 1.
        if (mode != Write) v &= known;
    }
    void t(const QString& s, const QString& k, QString& v, bool trimmed = false) const
    {
        if (mode == Read) {
            v = in->readString(s, k, v);
            // readString has already removed the outer blanks, but those kept inside quotes are
            // still there. Fields without trimmed, such as StartComment, keep them, and
            // writeString puts the quotes back.
            if (trimmed)
                v = v.trimmed();
        } else if (mode == Write) {
            out->writeString(s, k, v);
        }
    }
};

void formSection(const IniIo& io, FormPosition& f)
{
    // Negative positions are accepted down to -32000, while the size has a minimum of 200 by 150,
    // so a damaged file cannot shrink the window to nothing.
    io.i(kForm, "Top", f.top, {-32000, 32000});
    io.i(kForm, "Left", f.left, {-32000, 32000});
    io.i(kForm, "Width", f.width, {200, 32000});
    io.i(kForm, "Height", f.height, {150, 32000});
    io.i(kForm, "WindowState", f.windowState, {0, 2});
}

void fontSection(const IniIo& io, FontSettings& f)
{
    io.t(kFont, "Name", f.name);
    io.i(kFont, "Size", f.size, {6, 72});
    io.i(kFont, "Color", f.color, Any);
}

// startupOrder swaps two neighbouring keys and nothing else. It shows only where the keys are new
// to the file, because writeString appends new keys in call order and changes existing ones in
// place.
void appSection(const IniIo& io, AppSettings& a, bool startupOrder)
{
    io.t(kApp, "LastPath", a.LastPath, true);
    io.i(kApp, "AlwaysOnTop", a.AlwaysOnTop, Any);
    io.i(kApp, "MaxFiles", a.MaxFiles, {0, 100});
    // The key names are built from the stem: "File" gives ShowFileBar, FileBarPosition and
    // FileBarPositionTop.
    for (int n = 0; n < BandBarCount; ++n) {
        const QString stem = bandBarStem(static_cast<BandBar>(n));
        io.b(kApp, "Show" + stem + "Bar", a.bars[n].visible);
        io.i(kApp, stem + "BarPosition", a.bars[n].left, {-1, 10000});
        io.i(kApp, stem + "BarPositionTop", a.bars[n].top, {-1, 10000});
    }
    io.b(kApp, "ViewTools", a.ViewTools);
    io.i(kApp, "ToolsWidth", a.ToolsWidth, {100, 4000});
    io.i(kApp, "ToolsHeight", a.ToolsHeight, {20, 4000});
    io.i(kApp, "ToolsTabIndex", a.ToolsTabIndex, {0, 1});
    io.i(kApp, "ToolsItemIndex", a.ToolsItemIndex, {0, 100});
    io.i(kApp, "TabStyle", a.TabStyle, {0, 2});
    io.i(kApp, "TabPos", a.TabPos, {1, 2});
    io.i(kApp, "ToolsPos", a.ToolsPos, {3, 4});
    io.i(kApp, "splToolsPos", a.splToolsPos, {3, 4});
    io.b(kApp, "ViewTabs", a.ViewTabs);
    io.b(kApp, "StartWithNewFile", a.StartWithNewFile);
    io.b(kApp, "OpenMaxed", a.OpenMaxed);
    io.b(kApp, "ShowLineNumbers", a.ShowLineNumbers);
    io.b(kApp, "RemoveExtentions", a.RemoveExtentions);
    io.b(kApp, "UndoAfterSave", a.UndoAfterSave);
    io.b(kApp, "MinimizeAfterLastFile", a.MinimizeAfterLastFile);
    io.b(kApp, "HighlightActiveLine", a.HighlightActiveLine);
    io.i(kApp, "HighlightActiveLineColor", a.HighlightActiveLineColor, Any);
    io.b(kApp, "WordWrap", a.WordWrap);
    io.i(kApp, "RServerDelay", a.RServerDelay, {0, 5000});
    io.t(kApp, "RguiPreferred", a.RguiPreferred, true);
    io.b(kApp, "Appearance", a.Appearance);
    if (startupOrder) {
        io.b(kApp, "RAsServer", a.RAsServer);
        io.b(kApp, "RPCPAlways", a.RPCPAlways);
    } else {
        io.b(kApp, "RPCPAlways", a.RPCPAlways);
        io.b(kApp, "RAsServer", a.RAsServer);
    }
    io.t(kApp, "TriggerRPCP", a.TriggerRPCP, true);
    io.b(kApp, "RResourcesVisible", a.RResourcesVisible);
    io.b(kApp, "KestRHotKeysActive", a.KestRHotKeysActive);
    io.b(kApp, "ConsoleThroughTmux", a.ConsoleThroughTmux);
    io.b(kApp, "FocusEditorAfterSend", a.FocusEditorAfterSend);
    io.b(kApp, "ConfirmRemoveAllObjects", a.ConfirmRemoveAllObjects);
    io.b(kApp, "ShowRFunctionWords", a.ShowRFunctionWords);
    io.t(kApp, "StartComment", a.StartComment);
    io.t(kApp, "EndComment", a.EndComment);
}

void editorSection(const IniIo& io, EditorSettings& e)
{
    io.i(kEditor, "GutterColor", e.GutterColor, Any);
    io.t(kEditor, "GutterFont", e.GutterFont);
    io.i(kEditor, "GutterFontSize", e.GutterFontSize, {6, 72});
    io.i(kEditor, "GutterFontColor", e.GutterFontColor, Any);
    io.i(kEditor, "GutterWidth", e.GutterWidth, {0, 300});
    io.i(kEditor, "GutterDigitCount", e.GutterDigitCount, {1, 10});
    io.b(kEditor, "GutterAutoSize", e.GutterAutoSize);
    io.b(kEditor, "GutterLeadingZeros", e.GutterLeadingZeros);
    io.b(kEditor, "GutterZeroStart", e.GutterZeroStart);
    io.b(kEditor, "GutterVisible", e.GutterVisible);
    io.b(kEditor, "HideSelection", e.HideSelection);
    io.i(kEditor, "ExtraLineSpacing", e.ExtraLineSpacing, {0, 64});
    io.i(kEditor, "RightEdge", e.RightEdge, {0, 1000});
    io.i(kEditor, "RightEdgeColor", e.RightEdgeColor, Any);
    io.b(kEditor, "WantTabs", e.WantTabs);
    io.i(kEditor, "InsertCaret", e.InsertCaret, {0, 3});
    io.i(kEditor, "OverwriteCaret", e.OverwriteCaret, {0, 3});
    io.i(kEditor, "SelectedColorBackground", e.SelectedColorBackground, Any);
    io.i(kEditor, "SelectedColorForeground", e.SelectedColorForeground, Any);
    io.i(kEditor, "TabWidth", e.TabWidth, {1, 64});
    // Neither inMemory nor toStore is applied here: apart from the mask, Options passes between
    // file and struct as it stands.
    io.bits(kEditor, "Options", e.Options, EditorOption::AllBits);
}

void searchSection(const IniIo& io, SearchSettings& s)
{
    io.b(kSearch, "SearchFromCaret", s.SearchFromCaret);
    io.b(kSearch, "SearchBackwards", s.SearchBackwards);
    io.b(kSearch, "SearchCaseSensitive", s.SearchCaseSensitive);
    io.b(kSearch, "SearchSelectionOnly", s.SearchSelectionOnly);
    io.b(kSearch, "SearchTextAtCaret", s.SearchTextAtCaret);
    io.b(kSearch, "SearchWholeWords", s.SearchWholeWords);
    io.b(kSearch, "SearchRegex", s.SearchRegex);
    io.b(kSearch, "RememberSearchList", s.RememberSearchList);
    // This number also limits the search text history, both when readSettings loads it and when
    // closeTimeWrite stores it.
    io.i(kSearch, "SearchListMax", s.SearchListMax, {0, 100});
    io.b(kSearch, "SearchOpenFiles", s.SearchOpenFiles);
    io.b(kSearch, "SearchDirectory", s.SearchDirectory);
    io.b(kSearch, "SearchInSub", s.SearchInSub);
}

void printSection(const IniIo& io, PrintSettings& p)
{
    io.b(kPrint, "FileName", p.FileName);
    io.b(kPrint, "LineNumber", p.LineNumber);
    io.b(kPrint, "PageNumber", p.PageNumber);
    io.b(kPrint, "Colors", p.Colors);
    io.b(kPrint, "SyntaxColor", p.SyntaxColor);
    io.b(kPrint, "WordWrap", p.WordWrap);
}

void webHostsSection(const IniIo& io, WebHostSettings& w)
{
    using W = WebHostSettings;
    // Each entry pairs a key with a pointer to its member, so the loop can reach the field in w
    // and the same field in defaults.
    static const std::pair<const char*, QString W::*> keys[] = {
        {"RSiteSearch", &W::RSiteSearch}, {"WebSearch", &W::WebSearch}, {"RProjectDomain", &W::RProjectDomain},
        {"RMailingArchive", &W::RMailingArchive}, {"RHelpCenter", &W::RHelpCenter},
        {"SNewsArchive", &W::SNewsArchive}, {"Cran", &W::Cran}, {"RProject", &W::RProject},
        {"Corvanta", &W::Corvanta}, {"Bioconductor", &W::Bioconductor}, {"RCommander", &W::RCommander},
        {"JStatSoft", &W::JStatSoft}, {"HyperStat", &W::HyperStat}, {"StatSoftTextbook", &W::StatSoftTextbook},
        {"RiceLab", &W::RiceLab}, {"StatJava", &W::StatJava}, {"Vestac", &W::Vestac},
        {"VirtualLabs", &W::VirtualLabs}, {"ProductSite", &W::ProductSite},
    };
    // A host left blank in the file would leave its menu items without a site: the default stays.
    const WebHostSettings defaults;
    for (const auto& [key, member] : keys) {
        io.t(kWebHosts, QString::fromLatin1(key), w.*member, true);
        // When writing, a blank host has already gone to the file at this point, and the default
        // reaches just the copy made by closeTimeWrite. The next read replaces the blank.
        if ((w.*member).isEmpty())
            w.*member = defaults.*member;
    }
}

// Updates ini in place: keys and sections that are not named here, the toolbar docks among them,
// stay as they were.
void closeTimeWrite(IniFile& ini, const KestSettings& constSettings, bool startupOrder)
{
    KestSettings s = constSettings; // the shared table takes references
    const IniIo io{IniIo::Write, nullptr, &ini};
    formSection(io, s.form);
    fontSection(io, s.font);
    appSection(io, s.app, startupOrder);
    io.b(kRToolbar, "Visible", s.RToolbarVisible);
    editorSection(io, s.editor);
    searchSection(io, s.search);
    printSection(io, s.print);
    webHostsSection(io, s.web);

    // Each list section is erased before it is written, because writeList overwrites numbered keys
    // but removes none: three entries written over five would leave the old "3" and "4" behind.
    // With RememberSearchList off, the erased history is not written again.
    ini.eraseSection("SearchTextHistory");
    if (s.search.RememberSearchList)
        writeList(ini, "SearchTextHistory", s.SearchTextHistory, s.search.SearchListMax);
    ini.eraseSection("SearchDirHistory");
    writeList(ini, "SearchDirHistory", s.SearchDirHistory);
    ini.eraseSection("SearchFileMaskHistory");
    writeList(ini, "SearchFileMaskHistory", s.SearchFileMaskHistory);

    // Both recent-file lists are cut to MaxFiles. With 0 nothing is written, and the erased
    // section stays away.
    ini.eraseSection("MRU");
    writeList(ini, "MRU", s.MRU, s.app.MaxFiles);
    ini.eraseSection("ProjectMRU");
    writeList(ini, "ProjectMRU", s.ProjectMRU, s.app.MaxFiles);

    // The keys are the fixed names HK0 to HK11 and empty texts are written too, so old values are
    // overwritten without erasing the section.
    for (int n = 0; n < HotKeyCount; ++n)
        ini.writeString(kHotKeys, QStringLiteral("HK%1").arg(n), s.hotKeys[n]);
}

} // namespace

// The stems are indexed by the value of bar, so their order must follow the BandBar enumerators.
// They are also part of key names in Kest.ini: changing one makes settings stored under the old
// name unreadable.
QString bandBarStem(BandBar bar)
{
    static const char* const stems[BandBarCount] = {"File", "Tools", "Search", "Settings", "Filter", "Macro"};
    return QString::fromLatin1(stems[static_cast<int>(bar)]);
}

// These three colours come from systemColorValue rather than from constants in the struct, and
// they are what a read falls back to when the file lacks the key.
EditorSettings::EditorSettings()
    : GutterColor(systemColorValue(SystemColor::ButtonFace))
    , SelectedColorBackground(systemColorValue(SystemColor::Highlight))
    , SelectedColorForeground(systemColorValue(SystemColor::HighlightText))
{
}

// Entries come in the order of the lines in the file; the numbers used as keys are not sorted. A
// negative max means no limit, 0 gives an empty list, and blank entries do not count towards it.
QStringList readList(const IniFile& ini, const QString& section, int max)
{
    QStringList entries;
    for (const QString& key : ini.keys(section)) {
        if (max >= 0 && entries.size() >= max)
            break;
        const QString v = ini.readString(section, key);
        if (!v.trimmed().isEmpty())
            entries << v;
    }
    return entries;
}

// Blank entries use up no number, so "a", "", "b" is stored as 0=a and 1=b. Old entries beyond the
// new ones remain unless the caller erases the section first.
void writeList(IniFile& ini, const QString& section, const QStringList& entries, int max)
{
    int n = 0;
    for (const QString& entry : entries) {
        if (max >= 0 && n >= max)
            break;
        if (entry.trimmed().isEmpty())
            continue;
        ini.writeString(section, QString::number(n++), entry);
    }
}

void readToolBarDock(const IniFile& ini, const QString& barName, ToolBarDock& dock)
{
    const QString section = "RToolbar" + barName;
    // Rev 2000 is the mark that writeToolBarDock sets. Without it dock is left entirely untouched,
    // present included, so the caller can tell that nothing was stored.
    if (ini.readInteger(section, "Rev", 0) != 2000)
        return;
    dock.present = true;
    // Visibility falls back to what dock already holds; the fields below are reset to empty or 0
    // when their key is missing.
    dock.visible = ini.readBool(section, "Visible", dock.visible);
    dock.dockedTo = ini.readString(section, "DockedTo");
    dock.lastDock = ini.readString(section, "LastDock");
    dock.dockRow = std::clamp(ini.readInteger(section, "DockRow", 0), 0, 100);
    dock.dockPos = std::clamp(ini.readInteger(section, "DockPos", 0), 0, 10000);
    dock.floatLeft = std::clamp(ini.readInteger(section, "FloatLeft", 0), -32000, 32000);
    dock.floatTop = std::clamp(ini.readInteger(section, "FloatTop", 0), -32000, 32000);
    dock.floatRightX = std::clamp(ini.readInteger(section, "FloatRightX", 0), 0, 10000);
}

// Writes the section whatever dock.present says, so the next readToolBarDock finds the mark and
// reports the bar as present.
void writeToolBarDock(IniFile& ini, const QString& barName, const ToolBarDock& dock)
{
    const QString section = "RToolbar" + barName;
    ini.writeInteger(section, "Rev", 2000);
    ini.writeBool(section, "Visible", dock.visible);
    ini.writeString(section, "DockedTo", dock.dockedTo);
    ini.writeString(section, "LastDock", dock.lastDock);
    ini.writeInteger(section, "DockRow", dock.dockRow);
    ini.writeInteger(section, "DockPos", dock.dockPos);
    ini.writeInteger(section, "FloatLeft", dock.floatLeft);
    ini.writeInteger(section, "FloatTop", dock.floatTop);
    ini.writeInteger(section, "FloatRightX", dock.floatRightX);
}

KestSettings readSettings(const IniFile& ini)
{
    KestSettings s;
    const IniIo io{IniIo::Read, &ini, nullptr};
    formSection(io, s.form);
    io.b(kRToolbar, "Visible", s.RToolbarVisible);
    readToolBarDock(ini, kRMainBar, s.rMainBar);
    readToolBarDock(ini, kProjectBar, s.projectBar);
    fontSection(io, s.font);
    appSection(io, s.app, false);
    editorSection(io, s.editor);
    searchSection(io, s.search);
    printSection(io, s.print);
    webHostsSection(io, s.web);
    for (int n = 0; n < HotKeyCount; ++n)
        s.hotKeys[n] = ini.readString(kHotKeys, QStringLiteral("HK%1").arg(n));
    // This has to come after searchSection, which reads both the switch and the limit. With the
    // switch off, a stored history is ignored.
    if (s.search.RememberSearchList)
        s.SearchTextHistory = readList(ini, "SearchTextHistory", std::max(0, s.search.SearchListMax));
    s.SearchDirHistory = readList(ini, "SearchDirHistory");
    s.SearchFileMaskHistory = readList(ini, "SearchFileMaskHistory");
    // MaxFiles is not applied to the two recent-file lists here; the cut happens when
    // closeTimeWrite stores them.
    s.MRU = readList(ini, "MRU");
    s.ProjectMRU = readList(ini, "ProjectMRU");
    return s;
}

// Pulls values set in memory into the ranges that reading enforces. The print and web sections are
// left out because they hold no numbers, and the lists are not shortened.
void clampSettings(KestSettings& s)
{
    const IniIo io{IniIo::Clamp};
    formSection(io, s.form);
    fontSection(io, s.font);
    appSection(io, s.app, false);
    editorSection(io, s.editor);
    searchSection(io, s.search);
}

void writeSettings(IniFile& ini, const KestSettings& settings)
{
    closeTimeWrite(ini, settings, false);
}

// Starts from an empty IniFile, so the result holds nothing but what is written here, in call
// order with the two docks in front. It has no path: the caller must use setPath or saveAs to
// store it.
IniFile startupRewrite(const KestSettings& settings)
{
    IniFile ini;
    writeToolBarDock(ini, kRMainBar, settings.rMainBar);
    writeToolBarDock(ini, kProjectBar, settings.projectBar);
    closeTimeWrite(ini, settings, true);
    return ini;
}

} // namespace kest
