// SearchSettings: the [Search Settings] section of Kest.ini as a value.
#pragma once

namespace kest {

struct SearchSettings {
    bool SearchFromCaret = false;
    bool SearchBackwards = false;
    bool SearchCaseSensitive = false;
    bool SearchSelectionOnly = false;
    bool SearchTextAtCaret = false;
    bool SearchWholeWords = false;
    bool SearchRegex = false;
    bool RememberSearchList = false;
    int SearchListMax = 6;
    bool SearchOpenFiles = true;
    bool SearchDirectory = false;
    bool SearchInSub = false;
    bool operator==(const SearchSettings&) const = default;
};

} // namespace kest
