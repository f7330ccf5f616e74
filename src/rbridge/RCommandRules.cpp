// The enabling rules of the detection tick.
#include "rbridge/RCommandRules.h"

#include "rbridge/RConsoleTitles.h"

namespace kest {

// Maps the facts of one tick to the states to apply, touching no control and keeping nothing
// between calls. A found console blocks Initiate and allows Close, and a missing one does the
// reverse.
RCommandStates rCommandStates(const RConsoleFacts& facts)
{
    RCommandStates states;
    states.rMenusVisible = facts.resourcesVisible;
    states.toolBarShown = facts.resourcesVisible && facts.toolbarVisible;
    if (facts.consoleFound) {
        states.documentCommands = facts.documentOpen;
        states.sendFile = facts.documentOpen && facts.activeFileHasName;
        if (facts.resourcesVisible)
            states.consoleCommands = true;
        states.statusText = QString::fromLatin1(facts.hotKeysActive ? HotKeysActiveText : HotKeysInactiveText);
        states.clearAndHelp = !isSplusConsole(facts.consoleTitle);
        states.initiateEnabled = false;
        states.closeEnabled = true;
    } else {
        // With the R resources hidden these optionals stay empty, so losing the console leaves the
        // controls as they were.
        if (facts.resourcesVisible) {
            states.documentCommands = false;
            states.sendFile = false;
            states.consoleCommands = false;
        }
        states.initiateEnabled = true;
        states.closeEnabled = false;
    }
    return states;
}

} // namespace kest
