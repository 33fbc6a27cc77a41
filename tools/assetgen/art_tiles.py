"""The creature atlas the gameplay scene loads: every tile frame of the fourteen kinds."""
import tiles


def fish_atlas(g):
    return list(tiles.frames(g.src, g.scale).items())


PAINTERS = {"fish": fish_atlas}
