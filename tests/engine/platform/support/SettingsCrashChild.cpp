// The process that the settings crash test kills: opens the store given on its command line and
// saves states firstState, firstState + 1, ... until it is killed. It writes one byte to standard
// output when its first save begins, so the parent can aim its kill at the saves.
//
// usage: gs-settings-crash-child STORE_FILE FIRST_STATE
#include "CrashStates.h"

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 64;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    if (!store.open(argv[1])) {
        return 2;
    }
    const char ready = 1;
    if (::write(STDOUT_FILENO, &ready, 1) != 1) {
        return 3;
    }
    for (auto n = static_cast<int32_t>(std::atol(argv[2]));; ++n) {
        platform_test::setCrashState(store, n);
        if (!store.flush()) {
            return 4;
        }
    }
}
