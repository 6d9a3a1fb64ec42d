// A pause inside a handler that has to wait, such as a save waiting out
// another program's hold on the file. The windows keep painting and
// answering the system meanwhile, so Windows never marks them "Not
// Responding"; the wait cursor shows; keys and clicks are dropped, so
// nothing the player does during the wait acts on the window.
#pragma once

void pauseKeepingWindowsAlive(unsigned milliseconds);

// True while such a pause runs.
[[nodiscard]] bool isPausing();
