// A small scene the launcher shows until the game's first screen exists: water and sand colour
// layers, light rays drawn as lines, fish that swim and turn, a starfish that spins, and bubbles
// that rise through a clipped window. Its pictures are drawn in code, so it needs no assets.
#pragma once

namespace fw {
class Scene;
}

// Builds the demo scene over the director's visible area (auto-released).
fw::Scene* createDemoScene();
