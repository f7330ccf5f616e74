// PrintSettings: the [Print Settings] section of Kest.ini as a value.
#pragma once

namespace kest {

struct PrintSettings {
    bool FileName = false;
    bool LineNumber = false;
    bool PageNumber = false;
    bool Colors = false;
    bool SyntaxColor = false;
    bool WordWrap = false;
    bool operator==(const PrintSettings&) const = default;
};

} // namespace kest
