#pragma once
// The start-up sequence: names the application, creates its windows and runs the loop.
// Returns the process exit code, 0 on every path.
int LauncherMain();
