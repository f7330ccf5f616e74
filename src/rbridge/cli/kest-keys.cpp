// kest-keys SCRIPT: prints the events a key script stands for, one a line, then the result.
#include "rbridge/KeyScript.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kest-keys SCRIPT\n");
        return 2;
    }
    const kest::KeyScriptRun run = kest::parseKeyScript(argv[1]);
    for (const kest::KeyScriptEvent& event : run.events)
        std::printf("%s\n", kest::describeKeyScriptEvent(event).c_str());
    std::printf("result %s\n", run.succeeded() ? "true" : "false");
    return 0;
}
