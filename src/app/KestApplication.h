// The program entry sequence: hand over to a running instance, or start the editor.
#pragma once

namespace kest {

// Runs Kest-R with the process's arguments; returns the exit code.
int runKestR(int argc, char** argv);

} // namespace kest
