// What the entry points answer a host thread that is not the renderer's, kept on the renderer's
// thread for it to read.
#pragma once

// Reads the texts once (the strings are loaded by now) and keeps the answers current at the start
// of every frame. Called on the renderer's thread once the game has started.
void startHostAnswers();
