#pragma once
#include "platform/vcl/Application.h"

// The launcher's id, icon and picture folder, which the tests give the application too.
TProgramSettings LauncherSettings();

// The start-up sequence: names the application, creates its windows and runs the loop.
// Returns the process exit code: 0 when the loop ran and ended, 1 after the error box of
// a start that failed.
int LauncherMain();
