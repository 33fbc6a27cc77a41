"""Sound effects and tunes, synthesised deterministically."""


def jobs(src):
    return []


def run(job):
    raise ValueError(job["id"])
