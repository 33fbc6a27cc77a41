// Entry functions of the fuzz targets. libFuzzer calls them from fuzz/<name>.cpp; the corpus
// regression test (tests/fuzz) feeds them every file of fuzz/corpus/<name>/. Each one aborts (through
// FUZZ_CHECK) when an invariant of the parsed result does not hold, so a finding is a real fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

// The key=value reader: the whole input as a file's text, and each of its lines on its own.
int fuzzKeyValue(const uint8_t* data, size_t size);

// The leaderboard scores string: mode type, records, and a merge into the current mode's list.
int fuzzScores(const uint8_t* data, size_t size);

// The XML property-list reader: rejected input says why; accepted input stays within the nesting
// limit, converts safely, and reads back unchanged after being written out again.
int fuzzPlist(const uint8_t* data, size_t size);

// The PVR.CCZ texture reader: decoded pictures have the size they claim; refusals say why.
int fuzzPvrCcz(const uint8_t* data, size_t size);

// The bitmap-font .fnt reader: an accepted font has metrics and its glyphs' pages, and laying out
// text with it (the input's own bytes as UTF-8) keeps every letter inside the text and the label.
int fuzzBMFont(const uint8_t* data, size_t size);

// The input-script reader: a rejected script names a line that exists; an accepted one has frames
// that never go down and replays into the input queue without loss.
int fuzzInputScript(const uint8_t* data, size_t size);

// Texture-atlas property lists: every frame accepted lies inside its texture and draws.
int fuzzAtlas(const uint8_t* data, size_t size);

// The PNG reader: a decoded picture has the size its header announced; the texture path agrees.
int fuzzPng(const uint8_t* data, size_t size);
